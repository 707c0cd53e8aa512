/*
 * Builds small ZIP archives byte by byte with zlib, writes them to a temporary folder, and checks
 * ZIPReader against them. The tests cover opening from a path, a resource path or a ByteArray read
 * from its current position, listing entries in archive order, extracting one entry or all of
 * them, and refusing entries whose names would leave the target folder. Each open replaces the
 * previous archive, and a failed open leaves the reader closed.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/data/zip/ZIPReader.h"
#include "engine/core/logger/Logger.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace FS = brx::FileSystem;
using brx::String;
using brx::ZIPReader;
using brx::test::FileExists;
using brx::test::ReadFileBytes;
using brx::test::WriteFileBytes;

namespace
{
	// An entry is stored as is when deflate is false, and compressed with method 8 otherwise. A
	// name ending in '/' marks a directory.
	struct Entry
	{
		std::string name;

		std::string data;

		bool deflate = true;
	};

	// ZIP fields are little-endian. For example, 0x1234 is written as 0x34 then 0x12.
	void Put16(std::string& out, const unsigned value)
	{
		out.push_back(static_cast<char>(value & 0xFF));
		out.push_back(static_cast<char>((value >> 8) & 0xFF));
	}

	void Put32(std::string& out, const unsigned long value)
	{
		Put16(out, static_cast<unsigned>(value & 0xFFFF));
		Put16(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
	}

	// windowBits of -15 produces raw deflate with no zlib header or trailer, which is the form a
	// ZIP entry holds. The buffer sized by deflateBound lets one Z_FINISH call produce all output.
	std::string RawDeflate(const std::string& data)
	{
		z_stream stream{};
		deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
		std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
		stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
		stream.avail_in = static_cast<uInt>(data.size());
		stream.next_out = reinterpret_cast<Bytef*>(out.data());
		stream.avail_out = static_cast<uInt>(out.size());
		deflate(&stream, Z_FINISH);
		out.resize(stream.total_out);
		deflateEnd(&stream);
		return out;
	}

	// A plain ZIP archive (no data descriptors, no Zip64), entries in the given order.
	std::string MakeZip(const std::vector<Entry>& entries)
	{
		std::string archive;
		std::string directory;
		for (const Entry& entry : entries)
		{
			// The CRC-32 is taken over the uncompressed data, as a reader checks it after
			// inflating.
			const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()));
			const std::string stored = entry.deflate ? RawDeflate(entry.data) : entry.data;
			const unsigned method = entry.deflate ? 8 : 0;
			// The start of this entry's local header. The central directory record points back to
			// it.
			const unsigned long offset = static_cast<unsigned long>(archive.size());

			// Local file header: signature, version needed, flags, method, time and date, CRC-32,
			// compressed and uncompressed sizes, name length and extra length, then the name and
			// the stored bytes.
			Put32(archive, 0x04034b50);
			Put16(archive, 20);
			Put16(archive, 0);
			Put16(archive, method);
			Put16(archive, 0);
			Put16(archive, 0x21);
			Put32(archive, crc);
			Put32(archive, static_cast<unsigned long>(stored.size()));
			Put32(archive, static_cast<unsigned long>(entry.data.size()));
			Put16(archive, static_cast<unsigned>(entry.name.size()));
			Put16(archive, 0);
			archive += entry.name;
			archive += stored;

			// The matching central directory record, with extra fields for version made by,
			// comment length, disk number, attributes and the local header's offset.
			Put32(directory, 0x02014b50);
			Put16(directory, 20);
			Put16(directory, 20);
			Put16(directory, 0);
			Put16(directory, method);
			Put16(directory, 0);
			Put16(directory, 0x21);
			Put32(directory, crc);
			Put32(directory, static_cast<unsigned long>(stored.size()));
			Put32(directory, static_cast<unsigned long>(entry.data.size()));
			Put16(directory, static_cast<unsigned>(entry.name.size()));
			Put16(directory, 0);
			Put16(directory, 0);
			Put16(directory, 0);
			Put16(directory, 0);
			// Names ending in '/' get the directory attribute bit in the external attributes.
			Put32(directory, (!entry.name.empty() && entry.name.back() == '/') ? 0x10 : 0);
			Put32(directory, offset);
			directory += entry.name;
		}

		// The directory follows the last entry's data. The end record gives its entry count, size
		// and offset, with no comment.
		const unsigned long directoryOffset = static_cast<unsigned long>(archive.size());
		archive += directory;
		Put32(archive, 0x06054b50);
		Put16(archive, 0);
		Put16(archive, 0);
		Put16(archive, static_cast<unsigned>(entries.size()));
		Put16(archive, static_cast<unsigned>(entries.size()));
		Put32(archive, static_cast<unsigned long>(directory.size()));
		Put32(archive, directoryOffset);
		Put16(archive, 0);
		return archive;
	}

	// Joins multiples of 7919 until the text reaches at least 200000 bytes, so the entry spans
	// many deflate blocks.
	std::string Large()
	{
		std::string data;
		for (int i = 0; data.size() < 200000; ++i)
		{
			data += std::to_string(i * 7919) + ",";
		}
		return data;
	}

	// Directory listings come in no fixed order, so they are sorted before comparing.
	std::vector<String> Sorted(brx::Array<String> paths)
	{
		std::sort(paths.begin(), paths.end());
		return std::vector<String>(paths.begin(), paths.end());
	}
}

class ZIPReaderTest : public testing::Test
{
protected:
	brx::test::TempFolder folder;

	// A directory entry, a stored entry, and two deflated entries in nested folders, one of them
	// large.
	const std::vector<Entry> entries = {
		{ "fonts/", "" },
		{ "readme.txt", "plain text, stored", false },
		{ "a/b.ttf", "font bytes" },
		{ "a/deep/large.bin", Large() },
	};

	// Uses folder, so folder must stay declared before it.
	String path = folder / L"fixture.zip";

	void SetUp() override
	{
		ASSERT_TRUE(WriteFileBytes(path, MakeZip(entries)));
	}
};

TEST_F(ZIPReaderTest, OpensFilesAndListsEntriesInOrder)
{
	ZIPReader zip(path);
	ASSERT_TRUE(zip.isOpened());
	EXPECT_EQ(zip.archiveName(), path);
	ASSERT_EQ(zip.entryCount(), 4u);
	EXPECT_EQ(zip.entryNames()[0], L"fonts/");
	EXPECT_EQ(zip.entryNames()[1], L"readme.txt");
	EXPECT_EQ(zip.entryNames()[2], L"a/b.ttf");
	EXPECT_EQ(zip.entryNames()[3], L"a/deep/large.bin");

	// After close, the count and the archive name are both reset.
	zip.close();
	EXPECT_FALSE(zip.isOpened());
	EXPECT_EQ(zip.entryCount(), 0u);
	EXPECT_TRUE(zip.archiveName().empty());
}

TEST_F(ZIPReaderTest, JapanesePathsOnBothSides)
{
	const String japanese = folder / L"\x30A2\x30FC\x30AB\x30A4\x30D6.zip";
	ASSERT_TRUE(WriteFileBytes(japanese, MakeZip(entries)));
	ZIPReader zip(japanese);
	ASSERT_TRUE(zip.isOpened());
	EXPECT_EQ(zip.entryCount(), 4u);
	EXPECT_TRUE(zip.extract(2, folder / L"\x5C55\x958B"));
	EXPECT_EQ(ReadFileBytes(folder / L"\x5C55\x958B/a/b.ttf"), "font bytes");
}

TEST_F(ZIPReaderTest, EmbeddedResourcesAndReadersOpenFromMemory)
{
	// A path made of '/' and a number opens an embedded resource. The test expects this one to
	// hold a three-entry archive, named "(ByteArray)".
	ZIPReader zip(L"/60002");
	ASSERT_TRUE(zip.isOpened());
	EXPECT_EQ(zip.archiveName(), L"(ByteArray)");
	ASSERT_EQ(zip.entryCount(), 3u);
	EXPECT_EQ(zip.entryNames()[0], L"sub/");
	EXPECT_EQ(zip.entryNames()[1], L"top.txt");
	EXPECT_EQ(zip.entryNames()[2], L"sub/inner.txt");

	// A second archive replaces the first.
	const std::string bytes = MakeZip({ { "only.txt", "x" } });
	const brx::ByteArray array(bytes.data(), static_cast<brx::int64>(bytes.size()));
	ASSERT_TRUE(zip.open(array));
	EXPECT_EQ(zip.archiveName(), L"(ByteArray)");
	ASSERT_EQ(zip.entryCount(), 1u);
	EXPECT_EQ(zip.entryNames()[0], L"only.txt");

	// Opening a file after a memory archive replaces both the entries and the name.
	ASSERT_TRUE(zip.open(path));
	EXPECT_EQ(zip.entryCount(), 4u);
	EXPECT_EQ(zip.archiveName(), path);
}

// The archive is what follows the reader's position: all of it, central directory included.
TEST_F(ZIPReaderTest, ReadersAreTakenFromTheirPosition)
{
	// The six prefix bytes shift every absolute position. Offsets inside the archive count from
	// its own start, so the reader must take setPos(6) as the archive's origin.
	const std::string bytes = "prefix" + MakeZip({ { "a.txt", "x" }, { "b.txt", "yz" } });
	brx::ByteArray array(bytes.data(), static_cast<brx::int64>(bytes.size()));
	ASSERT_TRUE(array.setPos(6));
	ZIPReader zip;
	ASSERT_TRUE(zip.open(array));
	ASSERT_EQ(zip.entryCount(), 2u);
	EXPECT_EQ(zip.entryNames()[1], L"b.txt");
}

TEST_F(ZIPReaderTest, WhatIsNoArchiveDoesNotOpen)
{
	ZIPReader zip(path);
	ASSERT_TRUE(zip.isOpened());
	const brx::ByteArray notZip("this is not a ZIP archive at all", 32);
	// The failed open also drops the archive opened before it, as the checks that follow show.
	EXPECT_FALSE(zip.open(notZip));
	EXPECT_FALSE(zip.isOpened());
	EXPECT_EQ(zip.entryCount(), 0u);

	EXPECT_FALSE(zip.open(folder / L"missing.zip"));
	EXPECT_FALSE(zip.open(L"/59999"));
	// A resource path that exists but holds no archive still fails to open.
	EXPECT_FALSE(zip.open(L"/60001")) << "a resource that holds no archive";
	EXPECT_FALSE(zip.open(brx::ByteArray()));
	// A closed reader refuses any extraction.
	EXPECT_FALSE(zip.extract(0, folder.path()));
	EXPECT_FALSE(zip.extractAll(folder.path()));
}

TEST_F(ZIPReaderTest, ExtractSingleEntries)
{
	ZIPReader zip(path);
	ASSERT_TRUE(zip.isOpened());

	// Extracting a directory entry creates that folder under the target.
	EXPECT_TRUE(zip.extract(0, folder / L"out"));
	EXPECT_TRUE(FS::IsDirectory(folder / L"out/fonts/"));

	// No trailing '/' on the folder: one is added, and missing folders are made.
	EXPECT_TRUE(zip.extract(2, folder / L"out"));
	EXPECT_EQ(ReadFileBytes(folder / L"out/a/b.ttf"), "font bytes");

	// A given name replaces the entry's own.
	EXPECT_TRUE(zip.extract(2, folder / L"dir/", L"x.ttf"));
	EXPECT_EQ(ReadFileBytes(folder / L"dir/x.ttf"), "font bytes");

	EXPECT_TRUE(zip.extract(3, folder / L"big"));
	EXPECT_EQ(ReadFileBytes(folder / L"big/a/deep/large.bin"), Large());

	// The valid indexes are 0 to 3. An index equal to the count is refused.
	EXPECT_FALSE(zip.extract(4, folder / L"out")) << "index equal to the count";
}

TEST_F(ZIPReaderTest, ExtractAllWritesEveryEntry)
{
	ZIPReader zip(path);
	ASSERT_TRUE(zip.extractAll(folder / L"new/target"));
	EXPECT_TRUE(FS::IsDirectory(folder / L"new/target/fonts"));
	EXPECT_EQ(ReadFileBytes(folder / L"new/target/readme.txt"), "plain text, stored");
	EXPECT_EQ(ReadFileBytes(folder / L"new/target/a/b.ttf"), "font bytes");
	EXPECT_EQ(ReadFileBytes(folder / L"new/target/a/deep/large.bin"), Large());
}

TEST_F(ZIPReaderTest, EntriesNeverLeaveTheTargetFolder)
{
	// The first eight names escape through parent steps, either slash kind, a rooted path or a
	// drive prefix. The last two stay inside, and "two..dots" shows that ".." within a name is
	// allowed.
	const std::vector<Entry> hostile = {
		{ "../evil1.txt", "evil" },
		{ "sub/../../evil2.txt", "evil" },
		{ "..\\evil3.txt", "evil" },
		{ "/evil4.txt", "evil" },
		{ "\\evil5.txt", "evil" },
		{ "C:/evil6.txt", "evil" },
		{ "C:evil7.txt", "evil" },
		{ "..", "evil" },
		{ "ok.txt", "fine" },
		{ "two..dots.txt", "fine" },
	};
	ASSERT_TRUE(WriteFileBytes(folder / L"hostile.zip", MakeZip(hostile)));

	ZIPReader zip(folder / L"hostile.zip");
	ASSERT_TRUE(zip.isOpened());
	ASSERT_EQ(zip.entryCount(), hostile.size());

	brx::test::LogCapture log;
	// The safe entries are still written even though the call reports failure.
	EXPECT_FALSE(zip.extractAll(folder / L"inner")) << "refused entries make the whole extraction fail";
	size_t refusals = 0;
	for (const auto& line : log.lines())
	{
		refusals += (line.level == brx::LogLevel::Fail) ? 1 : 0;
	}
	EXPECT_EQ(refusals, 8u) << "each refused entry is logged";
	// The temporary folder holds only the two archives and the target folder, so no entry was
	// written beside it.
	EXPECT_EQ(Sorted(FS::DirectoryContents(folder.path())), (std::vector<String>{ folder / L"fixture.zip", folder / L"hostile.zip", folder / L"inner/" }));
	EXPECT_EQ(Sorted(FS::DirectoryContents(folder / L"inner")), (std::vector<String>{ folder / L"inner/ok.txt", folder / L"inner/two..dots.txt" }));

	for (brx::uint32 index = 0; index < 8; ++index)
	{
		EXPECT_FALSE(zip.extract(index, folder / L"single")) << index;
	}
	// A replacement name is checked the same way as the entry's own name.
	EXPECT_FALSE(zip.extract(8, folder / L"single", L"../evil8.txt"));
	EXPECT_FALSE(FileExists(folder / L"evil8.txt"));
	EXPECT_TRUE(zip.extract(8, folder / L"single"));
	EXPECT_EQ(ReadFileBytes(folder / L"single/ok.txt"), "fine");
}
