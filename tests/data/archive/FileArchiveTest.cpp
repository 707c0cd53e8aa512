/*
 * Tests FileArchive by building archive bytes in memory with the packer's directory writer and
 * opening them through an in-memory stream. Entries are loaded by name as ArchivedFileReader
 * objects that read only their entry's byte range. A lookup lower-cases the requested name. A name
 * that is not found gives an unopened reader and a logged message, while each kind of corrupt
 * archive makes open fail with its own message number, captured with LogCapture. Later tests open
 * archives from disk and from embedded resources, and check the packer that builds archives from a
 * folder tree, so the reading and writing sides are held to one layout.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "engine/data/archive/ArchiveFormat.h"
#include "engine/data/archive/FileArchive.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/data/memory/MemoryWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/packer/FolderPacker.h"

namespace
{
	using namespace brx;

	// One entry for PackArchive: the name exactly as it goes into the directory, and the raw bytes
	// stored for it.
	struct Entry
	{
		String name;
		std::string data;
	};

	// Archive bytes as the packer lays them out; names are stored as given.
	std::string PackArchive(const std::vector<Entry>& entries)
	{
		// Only names and sizes go to the directory writer; the bytes are appended afterwards in
		// the same order. PackArchive skips packer::PrepareArchiveEntries, which lets these tests
		// store capitals, duplicates and over-long names that the packer's preparation refuses.
		Array<packer::ArchiveEntryInfo> infos;
		for (const Entry& entry : entries)
		{
			infos.push_back({ entry.name, entry.data.size() });
		}
		MemoryWriter writer;
		// EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
		// that return void.
		EXPECT_TRUE(packer::WriteArchiveDirectory(writer, infos));
		for (const Entry& entry : entries)
		{
			writer.write(entry.data.data(), entry.data.size());
		}
		return std::string(reinterpret_cast<const char*>(writer.data()), static_cast<size_t>(writer.size()));
	}

	// Wraps archive bytes in a ByteArray and hands it out as the shared IReader that
	// FileArchive::open takes.
	std::shared_ptr<IReader> Stream(const std::string& bytes)
	{
		return std::make_shared<ByteArray>(bytes.data(), static_cast<int64>(bytes.size()));
	}

	// Reads from the reader's current position, so it gives the whole entry only on a reader that
	// has not moved yet. A zero or negative result leaves an empty string, and a short read
	// shrinks the string to what arrived.
	std::string ReadEntry(IReader& reader)
	{
		std::string bytes(static_cast<size_t>(reader.size()), '\0');
		const int64 got = reader.read(bytes.data(), reader.size());
		bytes.resize(static_cast<size_t>(got > 0 ? got : 0));
		return bytes;
	}

	// Offset of record i's fixed part, for archives whose names are all nameLength long.
	size_t RecordOffset(size_t index, size_t nameLength)
	{
		// Each record is a fixed part followed by its name at two bytes per character. Example:
		// RecordOffset(1, 2) is the header, one fixed part and 4 bytes, which is the start of the
		// second record when all names have two characters. RecordOffset(n, len) for an archive of
		// n records is the end of the directory.
		return sizeof(detail::ArchiveHeader) + index * (sizeof(detail::ArchiveRecord) + nameLength * 2);
	}

	// Copies the value's bytes over the string at offset, in host byte order; the caller keeps
	// offset plus the value's size inside the string.
	template <class Type>
	void Poke(std::string& bytes, size_t offset, Type value)
	{
		std::memcpy(bytes.data() + offset, &value, sizeof(value));
	}

	const std::vector<Entry> Sample = {
		{ L"a.txt", "alpha" },
		{ L"param/menuparam/titlemenu.csv", "1,2,3\r\n" },
		{ L"Upper.txt", "never found" },
	};

	TEST(FileArchive, EntriesReadBackByLowerCaseName)
	{
		test::LogCapture log;
		FileArchive archive;
		ASSERT_TRUE(archive.open(Stream(PackArchive(Sample))));

		ArchivedFileReader a = archive.load(L"a.txt");
		EXPECT_TRUE(a.isOpened());
		EXPECT_EQ(ReadEntry(a), "alpha");

		// The capitals in the request are folded away, so it matches the lower-case path stored in
		// Sample.
		ArchivedFileReader menu = archive.load(L"Param/MenuParam/TitleMenu.csv");
		// "1,2,3\r\n" is 7 bytes: the reader's size is the entry's size, not the archive's.
		EXPECT_EQ(menu.size(), 7);
		EXPECT_EQ(ReadEntry(menu), "1,2,3\r\n");
		// Successful loads log nothing.
		EXPECT_TRUE(log.lines().empty());

		// Requests are lower-cased, so a name stored with capitals is unreachable.
		log.setMessageText(38, L"#38 {}");
		// Message 38 now has a text with a placeholder. The expected line shows that the name is
		// filled in as it was requested, capitals kept.
		const ArchivedFileReader upper = archive.load(L"Upper.txt");
		EXPECT_FALSE(upper.isOpened());
		EXPECT_EQ(upper.size(), 0);
		EXPECT_EQ(log.texts(), std::vector<String>{ L"#38 Upper.txt" });
	}

	TEST(FileArchive, MissingEntryIsAnEmptyReader)
	{
		test::LogCapture log;
		FileArchive archive;
		ASSERT_TRUE(archive.open(Stream(PackArchive(Sample))));

		ArchivedFileReader missing = archive.load(L"nothing.png");
		char byte = 0;
		// An unopened reader reports size 0, reads nothing and refuses even setPos(0).
		EXPECT_FALSE(missing.isOpened());
		EXPECT_EQ(missing.size(), 0);
		EXPECT_EQ(missing.read(&byte, 1), 0);
		EXPECT_FALSE(missing.setPos(0));
		// The missing name is reported with message 38, as in the test above.
		EXPECT_TRUE(log.contains(L"#38"));
	}

	TEST(FileArchive, NeverOpenedArchiveLoadsSilently)
	{
		test::LogCapture log;
		const FileArchive archive;
		// An archive that was never opened has no directory to search, so load returns an unopened
		// reader without logging, unlike a missing name in an opened archive.
		ArchivedFileReader reader = archive.load(L"a.txt");
		char byte = 0;
		EXPECT_FALSE(archive.isOpened());
		EXPECT_FALSE(reader.isOpened());
		EXPECT_EQ(reader.read(&byte, 1), 0);
		EXPECT_TRUE(log.lines().empty());
	}

	TEST(FileArchive, FirstOfTwoEqualNamesWins)
	{
		FileArchive archive;
		// The raw directory writer keeps both records; the lookup takes the first match in
		// directory order.
		ASSERT_TRUE(archive.open(Stream(PackArchive({ { L"x", "first" }, { L"x", "second" } }))));
		ArchivedFileReader reader = archive.load(L"x");
		EXPECT_EQ(ReadEntry(reader), "first");
	}

	TEST(FileArchive, EmptyArchiveOpens)
	{
		FileArchive archive;
		// A directory with no records is a valid archive.
		EXPECT_TRUE(archive.open(Stream(PackArchive({}))));
	}

	// One corrupt archive for the parameterised test. The name becomes the test's suffix, so it
	// must be unique and a valid identifier. messageId is the only message number open may log.
	struct CorruptCase
	{
		const char* name;
		std::string bytes;
		uint32 messageId;
	};

	std::vector<CorruptCase> CorruptCases()
	{
		// Two two-character names, so RecordOffset(i, 2) locates each record.
		const std::string good = PackArchive({ { L"ab", "12" }, { L"cd", "34" } });

		std::string badMagic = good;
		// Changing byte 3 spoils the magic at the start, giving the WrongMagic case.
		badMagic[3] = 'B';

		std::string badVersion = good;
		// Writes 1 over the version field at offset 4.
		Poke<uint32>(badVersion, 4, 1);

		// One character over the limit. Only the reader's check stands against it here, since
		// PackArchive skips preparation.
		std::string longName = PackArchive({ { String(detail::ArchiveMaxNameLength + 1, L'n'), "x" } });

		// ShortHeader keeps 23 bytes, too few for the header. CutInsideDirectory keeps the first
		// record whole and 10 bytes of the second record's fixed part. That part is longer than 10
		// bytes, because EntriesPastTheEndAreCut pokes 8-byte fields at +8 and +16.
		return {
			{ "ShortHeader", good.substr(0, 23), 33 },
			{ "WrongMagic", badMagic, 34 },
			{ "VersionOne", badVersion, 35 },
			{ "CutInsideDirectory", good.substr(0, RecordOffset(1, 2) + 10), 36 },
			{ "NameOverLimit", longName, 37 },
		};
	}

	class FileArchiveCorrupt : public testing::TestWithParam<CorruptCase> {};

	TEST_P(FileArchiveCorrupt, FailsWithItsMessage)
	{
		test::LogCapture log;
		FileArchive archive;
		EXPECT_FALSE(archive.open(Stream(GetParam().bytes)));
		EXPECT_FALSE(archive.isOpened());
		// With no text set, LogCapture shows a message as '#' plus its number, so this checks for
		// exactly one message, of the expected number.
		EXPECT_EQ(log.texts(), std::vector<String>{ L"#" + std::to_wstring(GetParam().messageId) });
	}

	// The lambda names each instance after its case, for example
	// Archives/FileArchiveCorrupt.FailsWithItsMessage/WrongMagic.
	INSTANTIATE_TEST_SUITE_P(Archives, FileArchiveCorrupt, testing::ValuesIn(CorruptCases()),
		[](const testing::TestParamInfo<CorruptCase>& info) { return info.param.name; });

	TEST(FileArchive, LongestNameIsAccepted)
	{
		// Exactly the limit is accepted; one character more is the NameOverLimit case.
		const String name(detail::ArchiveMaxNameLength, L'n');
		FileArchive archive;
		ASSERT_TRUE(archive.open(Stream(PackArchive({ { name, "x" } }))));
		ArchivedFileReader reader = archive.load(name);
		EXPECT_EQ(ReadEntry(reader), "x");
	}

	TEST(FileArchive, FailedReopenLeavesItClosed)
	{
		FileArchive archive;
		ASSERT_TRUE(archive.open(Stream(PackArchive(Sample))));
		// Created after the first open, so it captures only what the failed reopen logs.
		test::LogCapture log;
		// Four bytes are shorter than a header, so the reopen fails with the ShortHeader message.
		// The archive that was open before is dropped, not kept.
		EXPECT_FALSE(archive.open(Stream("BRXA")));
		EXPECT_FALSE(archive.isOpened());
		EXPECT_FALSE(archive.load(L"a.txt").isOpened());
		EXPECT_EQ(log.texts(), std::vector<String>{ L"#33" });
	}

	TEST(FileArchive, EntriesPastTheEndAreCut)
	{
		// Four two-character names holding 10, 10, 10 and 1 bytes of data.
		std::string bytes = PackArchive({ { L"aa", "0123456789" }, { L"bb", "abcdefghij" }, { L"cc", "ABCDEFGHIJ" }, { L"dd", "z" } });
		// The end of four two-character records, where aa's data starts. Keeping 15 bytes of data
		// leaves aa's 10 bytes whole and the first 5 of bb.
		const size_t dataStart = RecordOffset(4, 2);
		// Cut in the middle of bb's data: cc lies wholly past the end.
		bytes.resize(dataStart + 15);
		// dd claims an offset and a size that overflow any signed position.
		Poke<uint64>(bytes, RecordOffset(3, 2) + 8, 0xFFFFFFFFFFFFFFF0ull);
		// The offset 0xFFFFFFFFFFFFFFF0 and the size 0xFFFFFFFFFFFFFFF8 are each above the int64
		// range, and their sum wraps past 2^64.
		Poke<uint64>(bytes, RecordOffset(3, 2) + 16, 0xFFFFFFFFFFFFFFF8ull);

		test::LogCapture log;
		FileArchive archive;
		// Open still succeeds: entries that reach past the data are cut one by one rather than
		// failing the whole archive.
		ASSERT_TRUE(archive.open(Stream(bytes)));

		ArchivedFileReader aa = archive.load(L"aa");
		EXPECT_EQ(ReadEntry(aa), "0123456789");

		ArchivedFileReader bb = archive.load(L"bb");
		// bb shrinks to the 5 bytes that exist.
		EXPECT_EQ(bb.size(), 5);
		EXPECT_EQ(ReadEntry(bb), "abcde");

		for (const wchar_t* name : { L"cc", L"dd" })
		{
			// cc starts past the end and dd's numbers overflow, so both become empty windows.
			// Size, read, positional read and lookahead each give 0.
			ArchivedFileReader reader = archive.load(name);
			char buffer[16] = {};
			EXPECT_EQ(reader.size(), 0) << name;
			EXPECT_EQ(reader.read(buffer, 16), 0) << name;
			EXPECT_EQ(reader.read(buffer, 0, 16), 0) << name;
			EXPECT_EQ(reader.lookahead(buffer, 16), 0) << name;
		}
		// Each cut entry is reported.
		EXPECT_EQ(log.lines().size(), 3u);
	}

	TEST(ArchivedFileReader, WindowOnTheEntry)
	{
		// Each byte equals its offset in the entry, so a value read shows where it came from. The
		// "before" entry puts this data at a nonzero archive offset, which proves that positions
		// are relative to the entry.
		std::string entry(100, '\0');
		for (size_t i = 0; i < entry.size(); ++i)
		{
			entry[i] = static_cast<char>(i);
		}
		FileArchive archive;
		ASSERT_TRUE(archive.open(Stream(PackArchive({ { L"before", "xyz" }, { L"data", entry } }))));
		ArchivedFileReader reader = archive.load(L"data");
		ASSERT_EQ(reader.size(), 100);

		char buffer[128] = {};
		// The plain read moves the position to 10.
		ASSERT_EQ(reader.read(buffer, 10), 10);
		EXPECT_EQ(buffer[9], 9);

		// A positional read does not move the position.
		EXPECT_EQ(reader.read(buffer, 0, 95), 95);
		EXPECT_EQ(buffer[94], 94);
		EXPECT_EQ(reader.getPos(), 10);
		// Offset 101 lies past the 100-byte entry, -1 lies before it, and a negative size asks for
		// nothing; each reads 0.
		EXPECT_EQ(reader.read(buffer, 101, 1), 0);
		EXPECT_EQ(reader.read(buffer, -1, 1), 0);
		EXPECT_EQ(reader.read(buffer, 0, -5), 0);

		// Reads at position 10 without moving it.
		EXPECT_EQ(reader.lookahead(buffer, 3), 3);
		EXPECT_EQ(buffer[0], 10);
		EXPECT_EQ(reader.getPos(), 10);

		ASSERT_TRUE(reader.setPos(90));
		// From 90 only 10 bytes remain, so a request for 100 gets 10 and ends at 100.
		EXPECT_EQ(reader.read(buffer, 100), 10);
		EXPECT_EQ(buffer[0], 90);
		EXPECT_EQ(reader.getPos(), 100);
		// The end itself is a valid position; one past it, and -1, are refused.
		EXPECT_TRUE(reader.setPos(100));
		EXPECT_FALSE(reader.setPos(101));
		EXPECT_FALSE(reader.setPos(-1));

		// skip returns the new position and clamps it to the window: 100 - 30 = 70, then 70 - 1000
		// stops at 0, then 0 + 1000 stops at 100.
		EXPECT_EQ(reader.skip(-30), 70);
		EXPECT_EQ(reader.skip(-1000), 0);
		EXPECT_EQ(reader.skip(1000), 100);
	}

	TEST(ArchivedFileReader, OutlivesItsArchive)
	{
		ArchivedFileReader reader;
		{
			FileArchive archive;
			ASSERT_TRUE(archive.open(Stream(PackArchive(Sample))));
			// The loaded reader is copied into one declared outside the archive's scope.
			reader = archive.load(L"a.txt");
		}
		// The read still works after the archive is destroyed, so the reader keeps its own hold on
		// the archive's data.
		EXPECT_EQ(ReadEntry(reader), "alpha");
	}

	TEST(FileArchive, OpensAFile)
	{
		const test::TempFolder folder;
		const String path = folder / L"assets.brxa";
		ASSERT_TRUE(test::WriteFileBytes(path, PackArchive(Sample)));

		// The path constructor opens the file at once.
		FileArchive archive(path);
		ASSERT_TRUE(archive.isOpened());
		ArchivedFileReader reader = archive.load(L"a.txt");
		EXPECT_EQ(ReadEntry(reader), "alpha");

		// Absorbs the message logged for the missing file.
		test::LogCapture log;
		EXPECT_FALSE(FileArchive(folder / L"missing.brxa").isOpened());
	}

	// The archives the build packs from resources/archives/ and from the generated
	// content hold every file of their folder under the folder's name, in lower case.
	TEST(FileArchive, PackedResourcesHoldTheirFolders)
	{
		const std::filesystem::path sourceRoot = std::filesystem::path(L"Z:" BRX_TEST_SOURCE_DIR) / L".." / L"resources" / L"archives";
		const std::filesystem::path contentRoot = std::filesystem::path(L"Z:" BRX_TEST_CONTENT_DIR);
		// Each embedded resource, with the root its folder lies in and the folder's name, which
		// also begins every entry name. The param folder comes from the source tree, the others
		// from the generated content.
		const struct
		{
			const wchar_t* resource;
			std::filesystem::path root;
			const wchar_t* folderName;
		} archives[] = {
			{ L"/1000", contentRoot, L"Font" },
			{ L"/1010", contentRoot, L"Sound" },
			{ L"/1020", sourceRoot, L"param" },
			{ L"/1030", contentRoot, L"Texture" },
		};
		// "/64080" is packed from images drawn at build time; its own test checks them.

		for (const auto& [resource, root, folderName] : archives)
		{
			SCOPED_TRACE(testing::Message() << String(resource).narrow());
			// A path of '/' followed by a number names an embedded resource.
			FileArchive archive(resource);
			ASSERT_TRUE(archive.isOpened());

			size_t count = 0;
			for (const auto& item : std::filesystem::recursive_directory_iterator(root / folderName))
			{
				if (!item.is_regular_file())
				{
					continue;
				}
				// The expected entry name: the folder name, a slash, then the path below the
				// folder with forward slashes.
				const String relative = String(folderName) + L"/"
					+ String(std::filesystem::relative(item.path(), root / folderName).generic_wstring());

				// Upper-casing the request shows that lookups fold case, which is why the packed
				// names must be lower case.
				ArchivedFileReader reader = archive.load(relative.uppercased());
				EXPECT_TRUE(reader.isOpened()) << relative.narrow();
				EXPECT_EQ(ReadEntry(reader), test::ReadFileBytes(String(item.path().wstring()))) << relative.narrow();
				++count;
			}
			// Keeps a missing or empty folder from passing with no checks at all.
			EXPECT_GT(count, 0u);
		}
	}
}

namespace
{
	using namespace brx;

	TEST(Packer, PacksAFolderTreeUnderItsName)
	{
		const test::TempFolder folder;
		// Mixed case, nested folders, a binary file holding a zero byte, and an empty file.
		const std::pair<const wchar_t*, std::string> files[] = {
			{ L"Pack/Readme.TXT", "read me" },
			{ L"Pack/Sub/Deep/A.bin", std::string("\0\1\2", 3) },
			{ L"Pack/sub2/b.csv", "1,2\r\n" },
			{ L"Pack/empty.dat", "" },
		};
		for (const auto& [name, bytes] : files)
		{
			ASSERT_TRUE(test::WriteFileBytes(folder / name, bytes));
		}

		String error;
		// No out folder exists yet, so success here includes creating it.
		ASSERT_TRUE(packer::PackFolder(folder / L"Pack", folder / L"out/pack.brxa", error)) << error.narrow();

		FileArchive archive(folder / L"out/pack.brxa");
		ASSERT_TRUE(archive.isOpened());
		for (const auto& [name, bytes] : files)
		{
			// Loads by the original mixed-case names, which start with the packed folder's name
			// "Pack/".
			ArchivedFileReader reader = archive.load(name);
			EXPECT_TRUE(reader.isOpened()) << String(name).narrow();
			EXPECT_EQ(ReadEntry(reader), bytes) << String(name).narrow();
		}

		// Stored in lower case, sorted, data right behind the directory.
		const std::string packed = test::ReadFileBytes(folder / L"out/pack.brxa");
		// RecordOffset(0, 0) is the header's size, so the first name starts right after record 0's
		// fixed part. 14 is the length of "pack/empty.dat". In lower case that name sorts first:
		// after "pack/", 'e' comes before 'r' and 's'.
		const String firstName(reinterpret_cast<const wchar_t*>(packed.data() + RecordOffset(0, 0) + sizeof(detail::ArchiveRecord)), 14);
		EXPECT_EQ(firstName, L"pack/empty.dat");
	}

	TEST(Packer, RefusesWhatItCannotPack)
	{
		const test::TempFolder folder;
		String error;
		// A missing source folder fails with an error text and leaves no output file.
		EXPECT_FALSE(packer::PackFolder(folder / L"missing", folder / L"x.brxa", error));
		EXPECT_FALSE(error.isEmpty());
		EXPECT_FALSE(test::FileExists(folder / L"x.brxa"));

		const String tooLong(detail::ArchiveMaxNameLength + 1, L'n');
		// A repeated name, an empty name, and a name one character over the limit; preparation
		// must refuse each set.
		const std::vector<std::vector<String>> badSets = {
			{ L"a", L"b", L"a" },
			{ L"x", L"" },
			{ tooLong },
		};
		for (const std::vector<String>& names : badSets)
		{
			Array<packer::ArchiveEntryInfo> entries;
			for (const String& name : names)
			{
				entries.push_back({ name, 0 });
			}
			String badName;
			// badName is streamed out only to show the refused name when the expectation fails.
			EXPECT_FALSE(packer::PrepareArchiveEntries(entries, badName)) << badName.narrow();
		}
	}
}
