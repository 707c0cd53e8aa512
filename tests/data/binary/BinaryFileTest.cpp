/*
 * Tests BinaryReader on files and on embedded resources named by '/' and a number, and
 * BinaryWriter with its truncate and append modes and its write buffer. The reader tests pin how
 * the position moves. Plain and positional reads advance it and lookaheads do not; skips on files
 * may pass the end, while skips on resources stop at both ends. Copies of a reader or writer share
 * one open file and one position. Writer tests read the size on disk while the writer is still
 * open, to see which bytes are only buffered and that failed writes report failure.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <string>
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/memory/ByteArray.h"
#include "tests/support/TempFolder.h"

using brx::BinaryReader;
using brx::BinaryWriter;
using brx::OpenMode;
using brx::String;
using brx::int64;
using brx::uint8;

namespace
{
	// The embedded fixture resources/testdata/sample.txt.
	const String SampleResource = L"/60001";
	// Must match the resource's bytes exactly; its length is the expected resource size.
	const std::string SampleText = "Brix test resource\n";

	// Letters a to z stepped by 7 modulo 26: a, h, o, v, c and so on. Because 7 and 26 share no
	// factor, every letter appears in each run of 26 bytes.
	std::string Pattern(const size_t size)
	{
		std::string bytes(size, '\0');
		for (size_t i = 0; i < size; ++i)
		{
			bytes[i] = static_cast<char>('a' + (i * 7) % 26);
		}
		return bytes;
	}

	// The size the file system reports, or -1 if the query fails, so a missing file is told apart
	// from an empty one.
	int64 SizeOnDisk(const String& path)
	{
		std::error_code error;
		const auto size = std::filesystem::file_size(std::filesystem::path(std::wstring(path)), error);
		return error ? -1 : static_cast<int64>(size);
	}

	// Keeps only as many bytes as the read returned.
	std::string Read(BinaryReader& reader, const int64 size)
	{
		std::string bytes(static_cast<size_t>(size), '\0');
		bytes.resize(static_cast<size_t>(reader.read(bytes.data(), size)));
		return bytes;
	}

	// A file handle the system lets us open but never lets us write to; skipped where absent.
	const String FailingFile = L"Z:/dev/full";
}

// Each test gets a fresh folder holding "0123456789", so each byte's digit is its offset.
class BinaryReaderFileTest : public testing::Test
{
protected:
	brx::test::TempFolder folder;

	// Members are initialised in declaration order, so folder exists before path is built from it.
	// Swapping the two declarations would build path from an unconstructed folder.
	String path = folder / L"data.bin";

	void SetUp() override
	{
		ASSERT_TRUE(brx::test::WriteFileBytes(path, "0123456789"));
	}
};

TEST_F(BinaryReaderFileTest, ReadsMoveAndLookaheadsDoNot)
{
	BinaryReader reader(path);
	ASSERT_TRUE(reader.isOpened());
	EXPECT_EQ(reader.size(), 10);
	EXPECT_EQ(reader.path(), path);
	EXPECT_FALSE(reader.isResource());

	char buffer[16] = {};
	// lookahead reads from the current position without moving it.
	EXPECT_EQ(reader.lookahead(buffer, 4), 4);
	EXPECT_EQ(std::string(buffer, 4), "0123");
	EXPECT_EQ(reader.getPos(), 0);
	EXPECT_EQ(Read(reader, 4), "0123");
	EXPECT_EQ(reader.getPos(), 4);

	// A lookahead with an offset reads from 8, and only 2 of the 16 bytes asked for remain.
	EXPECT_EQ(reader.lookahead(buffer, 8, 16), 2);
	EXPECT_EQ(std::string(buffer, 2), "89");
	EXPECT_EQ(reader.getPos(), 4);

	// Unlike ArchivedFileReader, a positional read here moves the position to just past the bytes
	// read: 6 + 4 = 10.
	EXPECT_EQ(reader.read(buffer, 6, 16), 4);
	EXPECT_EQ(std::string(buffer, 4), "6789");
	EXPECT_EQ(reader.getPos(), 10);
	// At the end, nothing is left to read.
	EXPECT_EQ(reader.read(buffer, 4), 0);

	EXPECT_TRUE(reader.setPos(10));
	// A refused setPos leaves the position at 10.
	EXPECT_FALSE(reader.setPos(11));
	EXPECT_FALSE(reader.setPos(-1));
	EXPECT_EQ(reader.getPos(), 10);
}

TEST_F(BinaryReaderFileTest, SkipMayPassTheEndButNotTheStart)
{
	BinaryReader reader(path);
	// skip returns the new position: 3, then 103, past the 10-byte end, which a file allows.
	EXPECT_EQ(reader.skip(3), 3);
	EXPECT_EQ(reader.skip(100), 103);
	// 103 - 200 would be negative, so that skip is refused and the position stays at 103; -100
	// then lands at 3.
	EXPECT_EQ(reader.skip(-200), 103);
	EXPECT_EQ(reader.skip(-100), 3);
}

TEST_F(BinaryReaderFileTest, ReadAllAndReadByteArray)
{
	BinaryReader reader(path);
	{
		// readAll gives the whole file and leaves the position at its end.
		const brx::ByteArray all = reader.readAll();
		ASSERT_TRUE(all.isOpened());
		EXPECT_EQ(all.size(), 10);
		EXPECT_EQ(std::string(reinterpret_cast<const char*>(all.data()), 10), "0123456789");
		EXPECT_EQ(reader.getPos(), 10);
	}

	// The positional readByteArray is cut to the 3 bytes after offset 7, and the position stays at
	// 10.
	const brx::ByteArray tail = reader.readByteArray(7, 100);
	EXPECT_TRUE(tail.isOpened());
	EXPECT_EQ(tail.size(), 3);
	EXPECT_EQ(reader.getPos(), 10);

	const brx::ByteArray beyond = reader.readByteArray(20, 5);
	// Starting past the end gives an opened, empty array. A negative offset gives an unopened
	// array, and a negative size gives size 0.
	EXPECT_TRUE(beyond.isOpened());
	EXPECT_EQ(beyond.size(), 0);

	EXPECT_FALSE(reader.readByteArray(-1, 5).isOpened());
	EXPECT_EQ(reader.readByteArray(2, -5).size(), 0);
}

// The size is taken when the file opens; a file cut short since gives the bytes still
// there, so a caller's size check can see it, never zero padding.
TEST_F(BinaryReaderFileTest, ReadAllOfAFileCutShortGivesWhatWasRead)
{
	BinaryReader reader(path);
	ASSERT_EQ(reader.size(), 10);
	// The file shrinks to 4 bytes while the reader still holds size 10.
	std::filesystem::resize_file(std::filesystem::path(std::wstring(path)), 4);
	const brx::ByteArray all = reader.readAll();
	ASSERT_TRUE(all.isOpened());
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(all.data()), static_cast<size_t>(all.size())), "0123");
	// From offset 2, only "23" remain.
	EXPECT_EQ(reader.readByteArray(2, 5).size(), 2);
}

TEST_F(BinaryReaderFileTest, CopiesShareOneFileAndCloseWithTheLast)
{
	BinaryReader copy;
	{
		BinaryReader reader(path);
		// After the assignment both readers share the file and one position, so the skip on reader
		// also moves copy.
		copy = reader;
		reader.skip(5);
	}
	// The copy keeps the file open after reader is destroyed.
	EXPECT_TRUE(copy.isOpened());
	EXPECT_EQ(copy.getPos(), 5);
	EXPECT_EQ(Read(copy, 2), "56");

	// close also resets the size to 0 and clears the path.
	copy.close();
	EXPECT_FALSE(copy.isOpened());
	EXPECT_EQ(copy.size(), 0);
	EXPECT_TRUE(copy.path().empty());

	// Reopening an open reader switches files.
	ASSERT_TRUE(brx::test::WriteFileBytes(folder / L"other.bin", "xyz"));
	BinaryReader reader(path);
	// Opening while already open switches to the second file and takes its size.
	ASSERT_TRUE(reader.open(folder / L"other.bin"));
	EXPECT_EQ(reader.size(), 3);
	EXPECT_EQ(Read(reader, 3), "xyz");
}

TEST(BinaryReaderTest, MissingFilesAndResourcesLeaveItClosed)
{
	const brx::test::TempFolder folder;
	// A missing file, a resource number with no resource, a resource path that is not a number,
	// and an empty path.
	for (const String& path : { folder / L"missing.bin", String(L"/59999"), String(L"/abc"), String() })
	{
		BinaryReader reader(path);
		EXPECT_FALSE(reader.isOpened()) << path.narrow();
		EXPECT_EQ(reader.size(), 0);
		char buffer[4];
		// Each closed reader reads nothing, and its readAll gives an unopened array.
		EXPECT_EQ(reader.read(buffer, 4), 0);
		EXPECT_FALSE(reader.readAll().isOpened());
	}
}

TEST(BinaryReaderTest, EmbeddedResourceIsReadInPlace)
{
	BinaryReader reader(SampleResource);
	ASSERT_TRUE(reader.isOpened());
	EXPECT_TRUE(reader.isResource());
	EXPECT_EQ(reader.path(), SampleResource);
	const int64 size = static_cast<int64>(SampleText.size());
	EXPECT_EQ(reader.size(), size);

	char buffer[64] = {};
	EXPECT_EQ(reader.lookahead(buffer, 4), 4);
	EXPECT_EQ(reader.getPos(), 0);
	EXPECT_EQ(Read(reader, 4), "Brix");
	// Reads bytes 5 to 8, "test" in "Brix test".
	EXPECT_EQ(reader.lookahead(buffer, 5, 4), 4);
	EXPECT_EQ(std::string(buffer, 4), "test");
	EXPECT_EQ(reader.getPos(), 4);

	// Skips on a resource stop at its ends.
	EXPECT_EQ(reader.skip(int64(1) << 40), size);
	// The clamped skip left the position at the end, so nothing is read.
	EXPECT_EQ(reader.read(buffer, 4), 0);
	// The backward skip stops at 0.
	EXPECT_EQ(reader.skip(-(int64(1) << 40)), 0);

	// A positional read near the end gets the 3 remaining bytes and moves the position to the end.
	EXPECT_EQ(reader.read(buffer, size - 3, 64), 3);
	EXPECT_EQ(reader.getPos(), size);
	EXPECT_EQ(reader.read(buffer, -1, 4), 0);

	// readAll gives the whole resource even though the position is at its end.
	const brx::ByteArray all = reader.readAll();
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(all.data()), static_cast<size_t>(all.size())), SampleText);
	EXPECT_EQ(reader.getPos(), size);
}

TEST(BinaryReaderTest, SizesAndPositionsBeyondFourGiB)
{
	const brx::test::TempFolder folder;
	const String path = folder / L"big.bin";
	// 5 GiB plus 3 bytes is 5,368,709,123, beyond the 4,294,967,296 positions that 32 bits can
	// address.
	const int64 hole = (int64(5) << 30) + 3;
	{
		// A sparse file: the system stores only the marker at its end.
		ASSERT_TRUE(brx::test::WriteFileBytes(path, ""));
		std::error_code error;
		// Extends the empty file to the hole's size; where the file system cannot do that, the
		// test is skipped.
		std::filesystem::resize_file(std::filesystem::path(std::wstring(path)), static_cast<std::uintmax_t>(hole), error);
		if (error)
		{
			GTEST_SKIP() << "no sparse file of 5 GiB here";
		}
	}
	{
		// Append opens at the existing end, position hole.
		BinaryWriter writer(path, OpenMode::Append);
		ASSERT_TRUE(writer.isOpened());
		EXPECT_EQ(writer.getPos(), hole);
		ASSERT_TRUE(writer.write("MARK", 4) == 4u);
		EXPECT_EQ(writer.size(), hole + 4);
		EXPECT_TRUE(writer.setPos(hole - 1));
		EXPECT_EQ(writer.getPos(), hole - 1);
	}

	BinaryReader reader(path);
	ASSERT_TRUE(reader.isOpened());
	// The reader sees the hole plus the 4 bytes of "MARK".
	EXPECT_EQ(reader.size(), hole + 4);
	EXPECT_TRUE(reader.setPos(hole));
	EXPECT_EQ(reader.getPos(), hole);
	// Asks for 10 bytes and gets the 4 that exist.
	EXPECT_EQ(Read(reader, 10), "MARK");

	char buffer[4] = {};
	// From hole + 1, three bytes remain.
	EXPECT_EQ(reader.lookahead(buffer, hole + 1, 4), 3);
	EXPECT_EQ(std::string(buffer, 3), "ARK");
	// From hole + 4, skipping back by hole + 4 - 16 lands at 16.
	EXPECT_EQ(reader.skip(-(hole + 4) + 16), 16);

	const brx::ByteArray tail = reader.readByteArray(hole + 2, 100);
	// From hole + 2, two bytes remain.
	EXPECT_EQ(tail.size(), 2);
}

TEST(BinaryWriterTest, TruncAppendAndMissingFolders)
{
	const brx::test::TempFolder folder;
	const String path = folder / L"one/two/file.bin";

	{
		// Neither one nor one/two exists before this open.
		BinaryWriter writer(path);
		ASSERT_TRUE(writer.isOpened()) << "both missing folders are created";
		EXPECT_EQ(writer.path(), path);
		EXPECT_EQ(writer.write(Pattern(100).data(), 100), 100u);
	}
	// The writer's destructor at the end of the block puts the bytes on disk.
	EXPECT_EQ(SizeOnDisk(path), 100);

	{
		BinaryWriter writer(path, OpenMode::Append);
		// Append opens at the existing end, 100.
		EXPECT_EQ(writer.getPos(), 100);
		EXPECT_EQ(writer.write("tail", 4), 4u);
	}
	EXPECT_EQ(brx::test::ReadFileBytes(path), Pattern(100) + "tail");

	{
		BinaryWriter writer(path, OpenMode::Trunc);
		EXPECT_EQ(writer.size(), 0) << "the file is emptied on open";
		EXPECT_EQ(writer.write("new", 3), 3u);
		// Overwrite inside what was written.
		EXPECT_TRUE(writer.setPos(1));
		// With 3 bytes written, 1 lies inside the file but 4 lies past its end, so 4 is refused.
		EXPECT_FALSE(writer.setPos(4));
		// Overwrites the 'e' at offset 1.
		EXPECT_EQ(writer.write("E", 1), 1u);
	}
	EXPECT_EQ(brx::test::ReadFileBytes(path), "nEw");

	// Any value other than Append acts as Trunc.
	{
		BinaryWriter writer(path, static_cast<OpenMode>(7));
		EXPECT_EQ(writer.size(), 0);
	}

	BinaryWriter closed;
	EXPECT_FALSE(closed.isOpened());
	// A closed writer writes nothing and returns 0.
	EXPECT_EQ(closed.write("x", 1), 0u);
	EXPECT_FALSE(BinaryWriter(L"/60001").isOpened()) << "resource paths are read-only";
	EXPECT_FALSE(BinaryWriter(folder.path()).isOpened()) << "a folder is no file";
}

TEST(BinaryWriterTest, SmallWritesWaitInTheBufferLargeOnesDoNot)
{
	const brx::test::TempFolder folder;
	const std::string chunk = Pattern(10000);

	{
		const String path = folder / L"small.bin";
		BinaryWriter writer(path);
		for (int i = 0; i < 10; ++i)
		{
			ASSERT_EQ(writer.write(chunk.data(), chunk.size()), chunk.size());
		}
		// After 100000 bytes, part is still in the buffer, so the disk holds less.
		EXPECT_LT(SizeOnDisk(path), 100000);
		// size() counts the buffered bytes, and the next line shows the file holding all 100000
		// afterwards, so size() writes the buffer out.
		EXPECT_EQ(writer.size(), 100000);
		EXPECT_EQ(SizeOnDisk(path), 100000);
	}
	{
		const String path = folder / L"destroyed.bin";
		{
			BinaryWriter writer(path);
			// copy shares writer's file and buffer.
			BinaryWriter copy = writer;
			writer.write(chunk.data(), 100);
			// Replacing writer drops its share without writing the 100 bytes out, because copy
			// still holds the file.
			writer = BinaryWriter();
			EXPECT_EQ(SizeOnDisk(path), 0) << "the copy still holds the file";
		}
		// Destroying the last holder writes the 100 bytes.
		EXPECT_EQ(SizeOnDisk(path), 100);
	}
	{
		const String path = folder / L"large.bin";
		BinaryWriter writer(path);
		writer.write("abc", 3);
		const std::string large = Pattern(70000);
		// 70000 bytes are more than the writer buffers, so "abc" is written first and then the
		// large block goes straight to the file.
		EXPECT_EQ(writer.write(large.data(), large.size()), large.size());
		EXPECT_EQ(SizeOnDisk(path), 70003) << "a large write reaches the file at once, after the buffered bytes";
		// close reports success only after every byte has reached the file.
		EXPECT_TRUE(writer.close());
		EXPECT_EQ(brx::test::ReadFileBytes(path), "abc" + large);
	}
}

TEST(BinaryWriterTest, FailedWritesAreNeverReportedAsSuccess)
{
	BinaryWriter writer(FailingFile);
	if (!writer.isOpened())
	{
		GTEST_SKIP() << "no always-full device here";
	}

	// Small writes are only buffered; the failure shows at the flush.
	EXPECT_EQ(writer.write("abc", 3), 3u);
	// The 3 buffered bytes cannot be written, so flush reports failure.
	EXPECT_FALSE(writer.flush());

	// A write that needs the buffer emptied first fails with it.
	const std::string chunk = Pattern(65534);
	EXPECT_EQ(writer.write(chunk.data(), chunk.size()), 0u);

	const std::string large = Pattern(70000);
	// The large write goes straight to the device, fails and returns 0.
	EXPECT_EQ(writer.write(large.data(), large.size()), 0u);
	EXPECT_FALSE(writer.close());

	// ByteArray::save also reports the failed write.
	EXPECT_FALSE(brx::ByteArray("abc", 3).save(FailingFile));
}
