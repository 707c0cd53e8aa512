/*
 * Checks that the bundled data libraries link and work: zlib compression, libzip writing and
 * reading an archive in memory, fmt formatting, cereal binary serialisation, the Boost tokenizer,
 * and tinyobjloader parsing an OBJ from a stream. Each test runs one round trip or parse and
 * compares the result with known values.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>
#include <zip.h>
#include <fmt/format.h>
#include <cereal/archives/binary.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include <boost/tokenizer.hpp>
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

namespace
{
	// cereal finds the serialize template. The same call order writes and reads name, values and
	// weight.
	struct Record
	{
		std::string name;
		std::vector<int> values;
		double weight = 0;

		template <class Archive>
		void serialize(Archive& archive)
		{
			archive(name, values, weight);
		}
	};

	// The same 24-byte sentence 200 times, 4800 bytes, which compresses well.
	std::string RepeatedText()
	{
		std::string text;
		for (int i = 0; i < 200; ++i)
		{
			text += "Kestrova runs and runs. ";
		}
		return text;
	}
}

TEST(DepsZlib, CompressesAndRestores)
{
	const std::string text = RepeatedText();
	// compressBound gives a buffer that compress always fits into. compress then rewrites
	// packedSize to the real length.
	uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
	std::vector<Bytef> packed(packedSize);
	ASSERT_EQ(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size())), Z_OK);
	// 4800 bytes must pack into fewer than 480.
	EXPECT_LT(packedSize, text.size() / 10);

	std::string restored(text.size(), '\0');
	uLongf restoredSize = static_cast<uLongf>(restored.size());
	ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(restored.data()), &restoredSize, packed.data(), packedSize), Z_OK);
	EXPECT_EQ(restored, text);
}

TEST(DepsLibzip, ReadsBackADeflatedArchiveBuiltInMemory)
{
	const std::string text = RepeatedText();
	zip_error_t error;
	zip_error_init(&error);

	// An empty writable buffer source that will receive the archive written by zip_close.
	zip_source_t* archiveSource = zip_source_buffer_create(nullptr, 0, 0, &error);
	ASSERT_NE(archiveSource, nullptr);
	// Without this extra reference, zip_close would free the source together with the archive, and
	// its bytes could not be read back.
	zip_source_keep(archiveSource);
	zip_t* writer = zip_open_from_source(archiveSource, ZIP_TRUNCATE, &error);
	ASSERT_NE(writer, nullptr);
	// The zero flag leaves text with the caller, and zip_close reads it then, so text must outlive
	// the writer.
	zip_source_t* fileSource = zip_source_buffer(writer, text.data(), text.size(), 0);
	const zip_int64_t index = zip_file_add(writer, "data/hello.txt", fileSource, ZIP_FL_ENC_UTF_8);
	ASSERT_GE(index, 0);
	ASSERT_EQ(zip_set_file_compression(writer, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9), 0);
	ASSERT_EQ(zip_close(writer), 0);

	ASSERT_EQ(zip_source_open(archiveSource), 0);
	// Seeking to the end and telling the position gives the archive's length for the buffer.
	ASSERT_EQ(zip_source_seek(archiveSource, 0, SEEK_END), 0);
	std::vector<char> bytes(static_cast<size_t>(zip_source_tell(archiveSource)));
	ASSERT_EQ(zip_source_seek(archiveSource, 0, SEEK_SET), 0);
	ASSERT_EQ(zip_source_read(archiveSource, bytes.data(), bytes.size()), static_cast<zip_int64_t>(bytes.size()));
	zip_source_close(archiveSource);
	zip_source_free(archiveSource);
	// 22 bytes is the size of an end-of-central-directory record with no comment. A local header
	// signature must open the file.
	ASSERT_GT(bytes.size(), 22u);
	EXPECT_EQ(std::memcmp(bytes.data(), "PK\x03\x04", 4), 0);

	zip_source_t* readSource = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
	ASSERT_NE(readSource, nullptr);
	zip_t* reader = zip_open_from_source(readSource, ZIP_RDONLY, &error);
	ASSERT_NE(reader, nullptr);
	zip_stat_t stat;
	ASSERT_EQ(zip_stat(reader, "data/hello.txt", 0, &stat), 0);
	EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
	EXPECT_EQ(stat.size, text.size());
	EXPECT_LT(stat.comp_size, text.size() / 10);

	zip_file_t* file = zip_fopen(reader, "data/hello.txt", 0);
	ASSERT_NE(file, nullptr);
	std::string restored(text.size(), '\0');
	EXPECT_EQ(zip_fread(file, restored.data(), restored.size()), static_cast<zip_int64_t>(text.size()));
	zip_fclose(file);
	EXPECT_EQ(restored, text);
	// A name not in the archive gives a null file handle.
	EXPECT_EQ(zip_fopen(reader, "missing.txt", 0), nullptr);
	zip_close(reader);
}

TEST(DepsFmt, FormatsHeaderOnly)
{
	// Right-aligned width 6 with two decimals gives "  3.14", and 255 in four uppercase hex digits
	// gives "00FF".
	EXPECT_EQ(fmt::format("{:>6.2f}|{}|{:04X}", 3.14159, "run", 255), "  3.14|run|00FF");
}

TEST(DepsCereal, BinaryArchiveRoundTrip)
{
	const Record original{ "runner", { 3, -1, 4, 1, -5 }, 0.625 };
	std::stringstream stream;
	{
		// The inner scopes end each archive before the same stream is read or checked.
		cereal::BinaryOutputArchive output(stream);
		output(original);
	}
	Record loaded;
	{
		cereal::BinaryInputArchive input(stream);
		input(loaded);
	}
	EXPECT_EQ(loaded.name, original.name);
	EXPECT_EQ(loaded.values, original.values);
	EXPECT_EQ(loaded.weight, original.weight);
}

TEST(DepsBoost, TokenizerHonoursQuotesAndEscapes)
{
	const std::string line = R"(a,"b,c",d\"e,)";
	boost::tokenizer<boost::escaped_list_separator<char>> tokens(line);
	const std::vector<std::string> fields(tokens.begin(), tokens.end());
	// The quotes keep "b,c" whole, the backslash keeps a literal quote, and the trailing comma
	// adds an empty last field.
	EXPECT_EQ(fields, (std::vector<std::string>{ "a", "b,c", "d\"e", "" }));
}

TEST(DepsTinyObjLoader, ParsesAnObjFromMemory)
{
	std::istringstream obj(
		"v 0 0 0\n"
		"v 1 0 0\n"
		"v 1 1 0\n"
		"v 0 1 0\n"
		"vt 0 0\n"
		"o quad\n"
		"f 1/1 2/1 3/1 4/1\n");
	tinyobj::attrib_t attrib;
	std::vector<tinyobj::shape_t> shapes;
	std::vector<tinyobj::material_t> materials;
	std::string warning, error;
	ASSERT_TRUE(tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, &obj)) << error;
	// Four vertices of three coordinates each.
	EXPECT_EQ(attrib.vertices.size(), 12u);
	ASSERT_EQ(shapes.size(), 1u);
	EXPECT_EQ(shapes[0].name, "quad");
	// The quad is split into two triangles.
	EXPECT_EQ(shapes[0].mesh.indices.size(), 6u);
}
