/*
 * Checks that Serializer over a MemoryWriter creates its own shared writer and writes values in
 * cereal's binary layout. Scalars are written as raw native bytes, containers with a 64-bit count
 * first, nested structs field by field, and named values without their names. The writer outlives
 * the serializer through its shared pointer.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include "engine/data/serializer/Serializer.h"

using brx::MemoryWriter;
using brx::Serializer;

namespace
{
	struct Point
	{
		brx::int32 x = 0;
		brx::int32 y = 0;

		template <class Archive>
		void serialize(Archive& archive)
		{
			// The fields come out in this call's order, x then y.
			archive(x, y);
		}
	};

	template <class Type>
	std::string Raw(const Type& value)
	{
		// These are native object bytes, so the expected stream follows the host's byte order.
		return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
	}

	std::string Bytes(const MemoryWriter& writer)
	{
		return std::string(reinterpret_cast<const char*>(writer.data()), static_cast<size_t>(writer.size()));
	}
}

TEST(SerializerTest, StartsEmptyWithItsOwnMemoryWriter)
{
	Serializer<MemoryWriter> serializer;
	const std::shared_ptr<MemoryWriter> writer = serializer.getWriter();
	ASSERT_TRUE(writer);
	EXPECT_EQ(writer->size(), 0);
	// Each call returns the same writer, not a new one.
	EXPECT_EQ(serializer.getWriter(), writer);
}

TEST(SerializerTest, WritesRawBinaryLikeCerealsBinaryArchive)
{
	Serializer<MemoryWriter> serializer;
	const std::vector<brx::uint16> numbers{ 1, 2, 0xABCD };
	const std::string text = "hi";
	const Point point{ -1, 7 };
	// make_nvp adds a name, but only the value true reaches the bytes below.
	serializer(brx::int32(0x01020304), 2.5, numbers, text, point, cereal::make_nvp("flag", true));

	// Sizes of containers are 64-bit counts ahead of their elements.
	const std::string expected = Raw(brx::int32(0x01020304)) + Raw(2.5)
		+ Raw(brx::uint64(3)) + Raw(brx::uint16(1)) + Raw(brx::uint16(2)) + Raw(brx::uint16(0xABCD))
		+ Raw(brx::uint64(2)) + "hi"
		+ Raw(brx::int32(-1)) + Raw(brx::int32(7))
		+ Raw(true);
	EXPECT_EQ(Bytes(*serializer.getWriter()), expected);

	// The writer can outlive the serializer that made it.
	std::shared_ptr<MemoryWriter> kept = serializer.getWriter();
	// The shared pointer keeps the writer alive after the serializer is gone, so it can still hand
	// over its bytes.
	const brx::ByteArray bytes = kept->toByteArray();
	EXPECT_EQ(bytes.size(), static_cast<brx::int64>(expected.size()));
}
