/*
 * Encodes bytes as standard Base64 text, three input bytes to four characters, with '=' padding on
 * the last group.
 */
#include "engine/data/hash/Base64.h"

namespace brx
{
	namespace Base64
	{
		String Encode(const ByteArray& bytes)
		{
			return Encode(bytes.data(), static_cast<size_t>(bytes.size()));
		}

		String Encode(const void* data, const size_t size)
		{
			static constexpr wchar_t Alphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

			// A null pointer or zero size gives an empty string.
			if (!data || size == 0)
			{
				return String();
			}

			const uint8* const src = static_cast<const uint8*>(data);
			// The string is pre-filled with '=' at its final length, so padding needs no extra
			// step; for example, 4 bytes give 8 characters, of which 6 are written and the last
			// two stay '='.
			String result(((size + 2) / 3) * 4, L'=');
			size_t out = 0;
			size_t i = 0;
			for (; i + 3 <= size; i += 3)
			{
				const uint8 b0 = src[i], b1 = src[i + 1], b2 = src[i + 2];
				result[out++] = Alphabet[b0 >> 2];
				result[out++] = Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
				result[out++] = Alphabet[((b1 & 0x0F) << 2) | (b2 >> 6)];
				result[out++] = Alphabet[b2 & 0x3F];
			}

			const size_t left = size - i;
			// One byte left gives two characters and keeps two '='; two bytes left give three and
			// keep one.
			if (left == 1)
			{
				const uint8 b0 = src[i];
				result[out++] = Alphabet[b0 >> 2];
				result[out++] = Alphabet[(b0 & 0x03) << 4];
			}
			else if (left == 2)
			{
				const uint8 b0 = src[i], b1 = src[i + 1];
				result[out++] = Alphabet[b0 >> 2];
				result[out++] = Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
				result[out++] = Alphabet[(b1 & 0x0F) << 2];
			}
			return result;
		}
	}
}
