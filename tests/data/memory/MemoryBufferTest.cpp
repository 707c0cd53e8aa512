/*
 * Tests ByteArray, a readable buffer with a position, and MemoryWriter, a growable buffer that
 * hands its storage to a ByteArray. They cover opening and closing, bounds on position, partial
 * and refused reads, sharing between copies, saving to disk, and overwriting versus growing on
 * write. Byte patterns from Counting make each read byte show its source offset.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <numeric>
#include <string>
#include "engine/data/memory/ByteArray.h"
#include "engine/data/memory/MemoryWriter.h"
#include "tests/support/TempFolder.h"

using brx::ByteArray;
using brx::MemoryWriter;
using brx::int64;
using brx::uint8;

namespace
{
	// Bytes 0, 1, 2, ... so that any byte shows where it came from.
	ByteArray Counting(const size_t size)
	{
		// uint8 wraps after 255, so the 70000-byte case repeats 0 to 255.
		brx::Array<uint8> bytes(size);
		std::iota(bytes.begin(), bytes.end(), uint8(0));
		return ByteArray(std::move(bytes));
	}

	std::string Bytes(const MemoryWriter& writer)
	{
		// The length is passed explicitly, so zero bytes inside the buffer are kept in the string.
		return std::string(reinterpret_cast<const char*>(writer.data()), static_cast<size_t>(writer.size()));
	}
}

TEST(ByteArrayTest, DefaultAndNullCreateAreNotOpened)
{
	ByteArray bytes;
	EXPECT_FALSE(bytes.isOpened());
	EXPECT_EQ(bytes.size(), 0);

	// A null source fails even with a nonzero size.
	EXPECT_FALSE(bytes.create(nullptr, 10));
	EXPECT_FALSE(bytes.isOpened());

	const char text[] = "abc";
	ASSERT_TRUE(bytes.create(text, 3));
	EXPECT_TRUE(bytes.isOpened());
	EXPECT_EQ(bytes.size(), 3);

	// A null pointer drops what was there.
	EXPECT_FALSE(bytes.create(nullptr, 3));
	EXPECT_FALSE(bytes.isOpened());
	EXPECT_EQ(bytes.size(), 0);

	// An empty buffer that was set is still opened.
	EXPECT_TRUE(bytes.create(brx::Array<uint8>()));
	EXPECT_TRUE(bytes.isOpened());
	bytes.release();
	EXPECT_FALSE(bytes.isOpened());
}

TEST(ByteArrayTest, VectorIsTakenOverWithoutCopy)
{
	brx::Array<uint8> vector(100, 7);
	const uint8* const storage = vector.data();
	const ByteArray bytes(std::move(vector));
	EXPECT_EQ(bytes.data(), storage);
	EXPECT_EQ(bytes.size(), 100);
	EXPECT_EQ(bytes.getPos(), 0);
}

TEST(ByteArrayTest, SetPosAcceptsOnlyZeroToSize)
{
	struct Case { int64 pos; bool accepted; };
	// Each case starts from position 10, so a refused call shows up as the position staying at 10.
	// The end, 50, is allowed; 51, negative positions and 2^40 are not.
	const Case cases[] = { { 0, true }, { 25, true }, { 50, true }, { 51, false }, { -1, false }, { int64(1) << 40, false } };

	for (const Case& c : cases)
	{
		ByteArray bytes = Counting(50);
		ASSERT_TRUE(bytes.setPos(10));
		EXPECT_EQ(bytes.setPos(c.pos), c.accepted) << c.pos;
		EXPECT_EQ(bytes.getPos(), c.accepted ? c.pos : 10) << c.pos;
	}

	ByteArray bytes = Counting(50);
	bytes.setPos(50);
	uint8 buffer[4];
	// A position equal to the size is valid but has nothing left to read.
	EXPECT_EQ(bytes.read(buffer, 4), 0);
}

TEST(ByteArrayTest, SkipIsNotClampedAndReadsOutsideGiveNothing)
{
	ByteArray bytes = Counting(50);
	const int64 far = (int64(1) << 33) + 5;
	// skip does not clamp: from 0 it moves to 2^33 + 5 and returns that position, far past the 50
	// bytes.
	EXPECT_EQ(bytes.skip(far), far);
	uint8 buffer[4];
	EXPECT_EQ(bytes.read(buffer, 4), 0);
	EXPECT_EQ(bytes.getPos(), far);

	// Going back by far + 10 from far lands on -10, a negative position that setPos would refuse.
	// Reads there copy nothing.
	EXPECT_EQ(bytes.skip(-far - 10), -10);
	EXPECT_EQ(bytes.read(buffer, 4), 0);
	EXPECT_EQ(bytes.lookahead(buffer, 4), 0);
}

TEST(ByteArrayTest, ReadsAndLookaheadsStopAtTheEnd)
{
	ByteArray bytes = Counting(50);
	uint8 buffer[100] = {};

	// Reading starts at offset 10, and only 50 - 10 = 40 of the 100 requested bytes exist. A
	// lookahead leaves the position at 0.
	EXPECT_EQ(bytes.lookahead(buffer, 10, 100), 40);
	EXPECT_EQ(buffer[0], 10);
	EXPECT_EQ(buffer[39], 49);
	EXPECT_EQ(bytes.getPos(), 0);

	std::memset(buffer, 0, sizeof(buffer));
	EXPECT_EQ(bytes.read(buffer, 10, 100), 40);
	EXPECT_EQ(buffer[0], 10);
	EXPECT_EQ(buffer[39], 49);
	// A read moves the position to offset plus bytes copied: 10 + 40 = 50.
	EXPECT_EQ(bytes.getPos(), 50);

	bytes.setPos(45);
	EXPECT_EQ(bytes.read(buffer, 10), 5);
	EXPECT_EQ(buffer[0], 45);
	EXPECT_EQ(bytes.getPos(), 50);

	// Bad arguments copy nothing and leave the position alone.
	bytes.setPos(5);
	// The cases are a null buffer, a negative size, a negative offset, and an offset at the very
	// end.
	EXPECT_EQ(bytes.read(nullptr, 0, 10), 0);
	EXPECT_EQ(bytes.lookahead(buffer, 0, -1), 0);
	EXPECT_EQ(bytes.lookahead(buffer, -1, 10), 0);
	EXPECT_EQ(bytes.lookahead(buffer, 50, 10), 0);
	EXPECT_EQ(bytes.getPos(), 5);
}

TEST(ByteArrayTest, TypedReadAndLookahead)
{
	const uint8 raw[] = { 0x78, 0x56, 0x34, 0x12, 0xAA };
	ByteArray bytes(raw, sizeof(raw));
	brx::uint32 value = 0;
	EXPECT_TRUE(bytes.lookahead(value));
	// The bytes 78 56 34 12 come back as 0x12345678, which is a little-endian load.
	EXPECT_EQ(value, 0x12345678u);
	EXPECT_EQ(bytes.getPos(), 0);
	EXPECT_TRUE(bytes.read(value));
	EXPECT_EQ(bytes.getPos(), 4);
	// Only one byte is left: a partial value is a failure.
	EXPECT_FALSE(bytes.read(value));
}

TEST(ByteArrayTest, CopiesShareAndMovesLeaveAnEmptyArray)
{
	ByteArray a = Counting(10);
	ByteArray copy = a;
	copy.setPos(7);
	// The copy shares the position with the original, so moving the copy moves a.
	EXPECT_EQ(a.getPos(), 7);

	ByteArray moved = std::move(a);
	EXPECT_EQ(moved.size(), 10);
	EXPECT_EQ(moved.getPos(), 7);
	// The moved-from array is empty and closed, yet create still works on it.
	EXPECT_FALSE(a.isOpened());
	EXPECT_EQ(a.size(), 0);
	EXPECT_TRUE(a.create("xy", 2));

	ByteArray target = Counting(3);
	target = std::move(moved);
	EXPECT_EQ(target.size(), 10);
	// The copy still sees all 10 bytes after a and moved gave theirs away, so the shared data
	// outlives them.
	EXPECT_EQ(copy.size(), 10);
}

TEST(ByteArrayTest, SaveWritesTheWholeContent)
{
	const brx::test::TempFolder folder;

	ByteArray empty(brx::Array<uint8>{});
	// Saving an empty but opened array still creates a zero-length file.
	ASSERT_TRUE(empty.save(folder / L"empty.bin"));
	EXPECT_TRUE(brx::test::FileExists(folder / L"empty.bin"));
	EXPECT_EQ(brx::test::ReadFileBytes(folder / L"empty.bin"), "");

	// Sizes below and above the writer's 64 KiB buffer.
	for (const size_t size : { size_t(3), size_t(70000) })
	{
		const ByteArray bytes = Counting(size);
		// The "sub" folder does not exist beforehand; save has to create it.
		const brx::String path = folder / (L"sub/" + std::to_wstring(size) + L".bin");
		ASSERT_TRUE(bytes.save(path));
		const std::string written = brx::test::ReadFileBytes(path);
		ASSERT_EQ(written.size(), size);
		EXPECT_EQ(std::memcmp(written.data(), bytes.data(), size), 0);
	}
}

TEST(MemoryWriterTest, AppendsAndOverwritesWithoutDroppingTheTail)
{
	MemoryWriter writer;
	EXPECT_TRUE(writer.isOpened());
	EXPECT_EQ(writer.write("0123456789", 10), 10u);
	EXPECT_EQ(writer.getPos(), 10);

	// A write in the middle replaces only its own range.
	ASSERT_TRUE(writer.setPos(2));
	EXPECT_EQ(writer.write("abcd", 4), 4u);
	EXPECT_EQ(writer.getPos(), 6);
	EXPECT_EQ(writer.size(), 10);
	EXPECT_EQ(Bytes(writer), "01abcd6789");

	// A write across the end grows the buffer.
	ASSERT_TRUE(writer.setPos(8));
	// Writing 4 bytes at 8 in a 10-byte buffer overwrites 2 bytes and appends 2, so the size
	// becomes 12.
	EXPECT_EQ(writer.write("XYZW", 4), 4u);
	EXPECT_EQ(Bytes(writer), "01abcd67XYZW");

	ASSERT_TRUE(writer.setPos(writer.size()));
	EXPECT_EQ(writer.write("!", 1), 1u);
	EXPECT_EQ(Bytes(writer), "01abcd67XYZW!");

	// The size is 13, so 13 is accepted and 14 is not. Neither refusal moves the position off 13.
	EXPECT_FALSE(writer.setPos(14));
	EXPECT_FALSE(writer.setPos(-1));
	EXPECT_EQ(writer.getPos(), 13);
	EXPECT_EQ(writer.write("x", 0), 0u);

	// 0x4241 is stored low byte first, as 'A' then 'B'.
	EXPECT_TRUE(writer.write(brx::uint16(0x4241)));
	EXPECT_EQ(Bytes(writer), "01abcd67XYZW!AB");
}

TEST(MemoryWriterTest, ToByteArrayHandsTheBufferOver)
{
	MemoryWriter writer;
	for (int i = 0; i < 1000; ++i)
	{
		// 1000 writes of a 4-byte int give 4000 bytes.
		writer.write(&i, sizeof(i));
	}
	const uint8* const storage = writer.data();

	ByteArray bytes = writer.toByteArray();
	EXPECT_TRUE(bytes.isOpened());
	EXPECT_EQ(bytes.size(), 4000);
	EXPECT_EQ(bytes.getPos(), 0);
	// The same storage pointer shows the buffer was handed over, not copied.
	EXPECT_EQ(bytes.data(), storage);
	int value = 0;
	// Offset 999 * 4 = 3996 holds the last int written.
	bytes.read(&value, 999 * 4, 4);
	EXPECT_EQ(value, 999);

	// The writer starts over, empty and usable.
	EXPECT_EQ(writer.size(), 0);
	EXPECT_EQ(writer.getPos(), 0);
	EXPECT_EQ(writer.write("q", 1), 1u);
	EXPECT_EQ(Bytes(writer), "q");
	// New writes go into fresh storage and leave the handed-over 4000 bytes alone.
	EXPECT_EQ(bytes.size(), 4000);
}
