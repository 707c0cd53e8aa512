/*
 * Computes MD5 digests of a memory block, of a wide string's raw bytes and of a file read in 64
 * KiB chunks, and formats a digest as lower-case hex. MD5Context gathers input into 64-byte
 * blocks, runs transform on each full block and keeps the message length in bits as two 32-bit
 * words. finish pads the message, appends the length, writes the state out low byte first and then
 * zeroes the context. Each context is used for exactly one finish.
 */
#include "engine/data/hash/MD5.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include "engine/core/logger/Logger.h"
#include "engine/data/binary/BinaryReader.h"

namespace brx
{
	namespace
	{
		constexpr uint32 MessageMD5OpenFailed = 31;

		constexpr int64 FileChunkSize = 65536;

		class MD5Context
		{
		public:
			void update(const void* data, size_t size)
			{
				const uint8* input = static_cast<const uint8*>(data);
				// The bytes already buffered equal the bit count divided by 8, modulo 64; after 70
				// bytes the count is 560, 560>>3 is 70 and 70&63 is 6.
				const size_t used = static_cast<size_t>((m_count[0] >> 3) & 0x3F);

				// The bit count is kept as two words; the low one carries into the high one.
				const uint32 bitsLow = static_cast<uint32>(size << 3);
				m_count[0] += bitsLow;
				if (m_count[0] < bitsLow)
				{
					++m_count[1];
				}
				// Adds the bits of size*8 that do not fit in the low word.
				m_count[1] += static_cast<uint32>(static_cast<uint64>(size) >> 29);

				size_t i = 0;
				const size_t room = 64 - used;
				// When the input can fill the buffer, the buffer is completed and transformed
				// first, whole blocks are then taken straight from the input, and the rest is
				// buffered; with 6 used and 100 new bytes, 58 complete the block and the remaining
				// 42 are buffered.
				if (size >= room)
				{
					std::memcpy(m_buffer + used, input, room);
					transform(m_buffer);
					for (i = room; i + 64 <= size; i += 64)
					{
						transform(input + i);
					}
					std::memcpy(m_buffer, input + i, size - i);
				}
				else
				{
					std::memcpy(m_buffer + used, input, size);
				}
			}

			MD5Value finish()
			{
				uint8 bits[8];
				// The length is captured before padding, because the padding updates below also
				// advance the count.
				encode(bits, m_count, 2);

				static const uint8 padding[64] = { 0x80 };
				const size_t used = static_cast<size_t>((m_count[0] >> 3) & 0x3F);
				// The padding is a 0x80 byte followed by zeros, so the buffer ends at 56 and
				// leaves 8 bytes for the length; with 60 used, 60 bytes are added to reach 56 in
				// the next block, and with exactly 56 used a whole 64 are added.
				const size_t padLength = (used < 56) ? (56 - used) : (120 - used);
				update(padding, padLength);
				update(bits, 8);

				MD5Value result;
				encode(result.value.data(), m_state, 4);

				// Nothing of the input stays behind in memory.
				std::memset(m_state, 0, sizeof(m_state));
				std::memset(m_count, 0, sizeof(m_count));
				std::memset(m_buffer, 0, sizeof(m_buffer));
				return result;
			}

		private:
			uint32 m_state[4] = { 0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u };

			uint32 m_count[2] = { 0, 0 };

			uint8 m_buffer[64] = {};

			// Writes each word low byte first.
			static void encode(uint8* out, const uint32* in, size_t words)
			{
				for (size_t i = 0; i < words; ++i)
				{
					out[i * 4 + 0] = static_cast<uint8>(in[i]);
					out[i * 4 + 1] = static_cast<uint8>(in[i] >> 8);
					out[i * 4 + 2] = static_cast<uint8>(in[i] >> 16);
					out[i * 4 + 3] = static_cast<uint8>(in[i] >> 24);
				}
			}

			static constexpr uint32 rotate(uint32 x, uint32 n) { return (x << n) | (x >> (32 - n)); }

			void transform(const uint8* block)
			{
				static constexpr uint32 T[64] = {
					0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
					0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
					0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
					0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
					0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
					0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
					0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
					0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
				};
				static constexpr uint32 S[4][4] = { { 7, 12, 17, 22 }, { 5, 9, 14, 20 }, { 4, 11, 16, 23 }, { 6, 10, 15, 21 } };

				uint32 x[16];
				for (int i = 0; i < 16; ++i)
				{
					x[i] = static_cast<uint32>(block[i * 4]) | (static_cast<uint32>(block[i * 4 + 1]) << 8)
						| (static_cast<uint32>(block[i * 4 + 2]) << 16) | (static_cast<uint32>(block[i * 4 + 3]) << 24);
				}

				uint32 a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
				for (int i = 0; i < 64; ++i)
				{
					// Each group of 16 steps uses its own mixing function and its own order of the
					// message words.
					const int round = i / 16;
					uint32 f;
					int k;
					switch (round)
					{
					case 0: f = (b & c) | (~b & d); k = i; break;
					case 1: f = (b & d) | (c & ~d); k = (5 * i + 1) % 16; break;
					case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;
					default: f = c ^ (b | ~d); k = (7 * i) % 16; break;
					}
					const uint32 next = b + rotate(a + f + x[k] + T[i], S[round][i % 4]);
					a = d;
					d = c;
					c = b;
					b = next;
				}

				m_state[0] += a;
				m_state[1] += b;
				m_state[2] += c;
				m_state[3] += d;
				std::memset(x, 0, sizeof(x));
			}
		};
	}

	String MD5Value::asString() const
	{
		static constexpr wchar_t Digits[] = L"0123456789abcdef";
		String text;
		text.reserve(32);
		for (const uint8 byte : value)
		{
			// Writes the high nibble first, so byte 0x3a becomes "3a".
			text.push_back(Digits[byte >> 4]);
			text.push_back(Digits[byte & 0x0F]);
		}
		return text;
	}

	namespace MD5
	{
		MD5Value Encrypt(const void* data, const size_t size)
		{
			MD5Context context;
			// A null pointer or zero size hashes the empty message, which is still padded.
			if (data && size)
			{
				context.update(data, size);
			}
			return context.finish();
		}

		MD5Value Encrypt(const String& text)
		{
			// UTF-16 units are stored low byte first on the target, so memory order is the wire order.
			return Encrypt(text.data(), text.size() * sizeof(wchar_t));
		}

		MD5Value EncryptFromFile(const String& path)
		{
			BinaryReader reader(path);
			if (!reader.isOpened())
			{
				// Logs the path under a message ID and returns the default value.
				detail::LogMessageById(LogLevel::Fail, MessageMD5OpenFailed, path);
				return MD5Value();
			}

			MD5Context context;
			const auto buffer = std::make_unique<uint8[]>(FileChunkSize);
			int64 left = reader.size();
			while (left > 0)
			{
				// Each read asks for at most one chunk and never more than the bytes still
				// expected.
				const int64 got = reader.read(buffer.get(), std::min(left, FileChunkSize));
				// A file that shrinks while it is read ends the loop with what was read.
				if (got <= 0)
				{
					break;
				}
				context.update(buffer.get(), static_cast<size_t>(got));
				left -= got;
			}
			return context.finish();
		}
	}
}
