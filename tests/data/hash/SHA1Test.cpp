/*
 * Tests SHA-1 and HMAC-SHA1 from brx::detail against fixed digests, with each 20-byte result
 * printed as lowercase hex through Hex for comparison.
 */
#include <gtest/gtest.h>
#include <string>
#include "engine/data/hash/SHA1.h"

using namespace brx;

namespace
{
	[[nodiscard]] std::string Hex(const detail::SHA1Digest& digest)
	{
		static constexpr char Digits[] = "0123456789abcdef";
		std::string text;
		for (const uint8 b : digest)
		{
			// The high nibble comes first, so byte 0xda becomes "da".
			text += Digits[b >> 4];
			text += Digits[b & 15];
		}
		return text;
	}
}

TEST(SHA1, KnownDigestsAcrossBlockBoundaries)
{
	struct Case
	{
		std::string message;
		const char* digest;
	};
	for (const Case& c : {
			 // The cases cover the empty message, a single block, a 56-byte message whose padding
			 // spills into a second block, and a million bytes spanning many blocks.
			 Case{ "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
			 Case{ "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
			 Case{ "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
			 Case{ std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f" },
		 })
	{
		EXPECT_EQ(Hex(detail::SHA1(c.message.data(), c.message.size())), c.digest) << c.message.size();
	}
}

TEST(SHA1, HMACVectorsIncludingKeysLongerThanABlock)
{
	struct Case
	{
		std::string key;
		std::string message;
		const char* digest;
	};
	for (const Case& c : {
			 // The 80-byte keys exceed the 64-byte block, so HMACSHA1 must hash the key first; the
			 // last case also has data longer than one block.
			 Case{ std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00" },
			 Case{ "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79" },
			 Case{ std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First", "aa4ae5e15272d00e95705637ce8a3b55ed402112" },
			 Case{ std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data", "e8e99d0f45237d786d6bbaa7965c7808bbff1a91" },
		 })
	{
		EXPECT_EQ(Hex(detail::HMACSHA1(c.key, c.message)), c.digest) << c.message;
	}
}
