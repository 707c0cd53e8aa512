/*
 * Computes SHA-1 over a whole buffer in a single call, plus HMAC-SHA1 built on it. SHA1 copies the
 * input into a vector, pads it to whole 64-byte blocks and processes the blocks in order. HMACSHA1
 * brings the key to one block and hashes twice.
 */
#include "engine/data/hash/SHA1.h"
#include <cstring>
#include <vector>

namespace brx::detail
{
	namespace
	{
		constexpr size_t BlockSize = 64;

		[[nodiscard]] constexpr uint32 RotateLeft(const uint32 value, const int bits) noexcept
		{
			return (value << bits) | (value >> (32 - bits));
		}
	}

	SHA1Digest SHA1(const void* data, const size_t size)
	{
		uint32 h[5] = { 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0 };
		// The message, the 0x80 marker, zeros to 56 mod 64, then the bit length big-endian.
		std::vector<uint8> message(static_cast<const uint8*>(data), static_cast<const uint8*>(data) + size);
		message.push_back(0x80);
		// Zeros run until the length fills the block exactly; 3 bytes become one 64-byte block,
		// while 56 bytes become 57 and then need two blocks, 128 bytes.
		while (message.size() % BlockSize != 56)
		{
			message.push_back(0);
		}
		const uint64 bits = static_cast<uint64>(size) * 8;
		for (int i = 7; i >= 0; --i)
		{
			message.push_back(static_cast<uint8>(bits >> (i * 8)));
		}
		for (size_t block = 0; block < message.size(); block += BlockSize)
		{
			uint32 w[80];
			for (int i = 0; i < 16; ++i)
			{
				const uint8* p = &message[block + i * 4];
				// The message words are read big-endian, unlike in MD5.
				w[i] = (uint32(p[0]) << 24) | (uint32(p[1]) << 16) | (uint32(p[2]) << 8) | uint32(p[3]);
			}
			for (int i = 16; i < 80; ++i)
			{
				w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
			}
			uint32 a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
			for (int i = 0; i < 80; ++i)
			{
				uint32 f, k;
				if (i < 20)
				{
					f = (b & c) | (~b & d);
					k = 0x5A827999;
				}
				else if (i < 40)
				{
					f = b ^ c ^ d;
					k = 0x6ED9EBA1;
				}
				else if (i < 60)
				{
					f = (b & c) | (b & d) | (c & d);
					k = 0x8F1BBCDC;
				}
				else
				{
					f = b ^ c ^ d;
					k = 0xCA62C1D6;
				}
				const uint32 t = RotateLeft(a, 5) + f + e + k + w[i];
				e = d;
				d = c;
				c = RotateLeft(b, 30);
				b = a;
				a = t;
			}
			h[0] += a;
			h[1] += b;
			h[2] += c;
			h[3] += d;
			h[4] += e;
		}
		SHA1Digest digest;
		for (int i = 0; i < 20; ++i)
		{
			// The digest is written as the five state words, each high byte first.
			digest[i] = static_cast<uint8>(h[i / 4] >> (24 - (i % 4) * 8));
		}
		return digest;
	}

	SHA1Digest HMACSHA1(const std::string& key, const std::string& message)
	{
		std::string blockKey = key;
		// A key longer than 64 bytes is replaced by its 20-byte digest, then zero-filled to 64.
		if (blockKey.size() > BlockSize)
		{
			const SHA1Digest hashed = SHA1(blockKey.data(), blockKey.size());
			blockKey.assign(reinterpret_cast<const char*>(hashed.data()), hashed.size());
		}
		blockKey.resize(BlockSize, '\0');
		std::string inner(BlockSize, '\0');
		std::string outer(BlockSize, '\0');
		for (size_t i = 0; i < BlockSize; ++i)
		{
			inner[i] = static_cast<char>(blockKey[i] ^ 0x36);
			outer[i] = static_cast<char>(blockKey[i] ^ 0x5C);
		}
		inner += message;
		// The inner hash covers the key XOR 0x36 followed by the message; the outer hash covers
		// the key XOR 0x5C followed by that inner digest.
		const SHA1Digest innerHash = SHA1(inner.data(), inner.size());
		outer.append(reinterpret_cast<const char*>(innerHash.data()), innerHash.size());
		return SHA1(outer.data(), outer.size());
	}
}
