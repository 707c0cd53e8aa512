/*
 * Tests MD5 digests of byte buffers, UTF-16 text, files and a resource, and the Base64 encoder,
 * all against fixed vectors. Digest hashes raw bytes and returns the lowercase hex text that the
 * cases compare.
 */
#include <gtest/gtest.h>
#include <string>
#include "engine/data/hash/Base64.h"
#include "engine/data/hash/MD5.h"
#include "tests/support/TempFolder.h"

using brx::String;

namespace
{
	String Digest(const std::string& bytes)
	{
		return brx::MD5::Encrypt(bytes.data(), bytes.size()).asString();
	}
}

TEST(MD5Test, RFC1321TestSuite)
{
	struct Case { std::string input; const wchar_t* digest; };
	const Case cases[] = {
		{ "", L"d41d8cd98f00b204e9800998ecf8427e" },
		{ "a", L"0cc175b9c0f1b6a831c399e269772661" },
		{ "abc", L"900150983cd24fb0d6963f7d28e17f72" },
		{ "message digest", L"f96b697d7cb7938d525a2f31aaf161d0" },
		{ "abcdefghijklmnopqrstuvwxyz", L"c3fcd3d76192e4007dfb496cca67e13b" },
		{ "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", L"d174ab98d277d9f5a5611c2c9f419d9f" },
		{ "12345678901234567890123456789012345678901234567890123456789012345678901234567890", L"57edf4a22be3c955ac49da2e2107b67a" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(Digest(c.input), c.digest) << c.input;
	}
}

TEST(MD5Test, BlockBoundaries)
{
	// Lengths around the 56-byte padding limit and the 64-byte block need one or two final blocks.
	struct Case { size_t length; const wchar_t* digest; };
	const Case cases[] = {
		{ 55, L"ef1772b6dff9a122358552954ad0df65" },
		{ 56, L"3b0c8ac703f828b04c6c197006d17218" },
		{ 64, L"014842d480b571495a4a0363793f7367" },
		{ 1000, L"cabe45dcc9ae5b66ba86600cca6b8ba8" },
	};
	for (const Case& c : cases)
	{
		// 55 bytes, plus the pad byte and 8 length bytes, fill exactly 64, which is one block. 56
		// bytes leave no room for the length and need a second block.
		EXPECT_EQ(Digest(std::string(c.length, 'a')), c.digest) << c.length;
	}
}

TEST(MD5Test, TextIsHashedAsUTF16CodeUnits)
{
	// String input is hashed as its 16-bit code units, low byte first, so L"abc" gives the digest
	// of these six bytes and not that of three ASCII bytes. An empty String gives the empty-input
	// digest.
	const std::string units("a\0b\0c\0", 6);
	EXPECT_EQ(brx::MD5::Encrypt(String(L"abc")), brx::MD5::Encrypt(units.data(), units.size()));
	EXPECT_NE(brx::MD5::Encrypt(String(L"abc")).asString(), L"900150983cd24fb0d6963f7d28e17f72");
	EXPECT_EQ(brx::MD5::Encrypt(String()).asString(), L"d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MD5Test, FilesAndResources)
{
	const brx::test::TempFolder folder;

	ASSERT_TRUE(brx::test::WriteFileBytes(folder / L"empty.bin", ""));
	EXPECT_EQ(brx::MD5::EncryptFromFile(folder / L"empty.bin").asString(), L"d41d8cd98f00b204e9800998ecf8427e");

	// Sizes at and just past the file buffer.
	for (const size_t size : { size_t(65536), size_t(65537), size_t(200000) })
	{
		std::string bytes(size, '\0');
		for (size_t i = 0; i < size; ++i)
		{
			// Each byte depends on both i and i >> 8, so a chunk read twice or skipped at a
			// 65536-byte buffer boundary changes the digest.
			bytes[i] = static_cast<char>(i * 31 + (i >> 8));
		}
		const String path = folder / (L"data" + std::to_wstring(size) + L".bin");
		ASSERT_TRUE(brx::test::WriteFileBytes(path, bytes));
		EXPECT_EQ(brx::MD5::EncryptFromFile(path).asString(), Digest(bytes)) << size;
	}

	// EncryptFromFile also reaches the test resource by this name, and the digest must equal that
	// of its known text.
	EXPECT_EQ(brx::MD5::EncryptFromFile(L"/60001").asString(), Digest("Brix test resource\n"));

	// A missing file gives a default MD5Value, which prints as 32 zeros rather than signalling an
	// error.
	const brx::MD5Value missing = brx::MD5::EncryptFromFile(folder / L"missing.bin");
	EXPECT_EQ(missing, brx::MD5Value());
	EXPECT_EQ(missing.asString(), String(32, L'0'));
}

TEST(Base64Test, KnownVectors)
{
	struct Case { std::string input; const wchar_t* text; };
	const Case cases[] = {
		{ "", L"" },
		{ "f", L"Zg==" },
		{ "fo", L"Zm8=" },
		{ "foo", L"Zm9v" },
		{ "foob", L"Zm9vYg==" },
		{ "fooba", L"Zm9vYmE=" },
		{ "foobar", L"Zm9vYmFy" },
		{ std::string("\x00\xFF\xFE\x3E\x3F", 5), L"AP/+Pj8=" },
	};
	for (const Case& c : cases)
	{
		// Both overloads must agree. Each 3 bytes become 4 characters, and a final 1 or 2 bytes
		// are padded with "==" or "=".
		EXPECT_EQ(brx::Base64::Encode(c.input.data(), c.input.size()), c.text) << c.input;
		EXPECT_EQ(brx::Base64::Encode(brx::ByteArray(c.input.data(), static_cast<brx::int64>(c.input.size()))), c.text) << c.input;
	}

	// No line breaks, however long.
	const std::string longInput(3000, 'x');
	const String longText = brx::Base64::Encode(longInput.data(), longInput.size());
	// 3000 bytes are 1000 groups of 3, so the output is exactly 4000 characters.
	EXPECT_EQ(longText.size(), 4000u);
	EXPECT_EQ(longText.find(L'\n'), String::npos);
	EXPECT_EQ(brx::Base64::Encode(brx::ByteArray()), L"");
}
