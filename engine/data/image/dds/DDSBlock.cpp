/*
 * Packs and unpacks single 4 x 4 blocks of the BC1, BC2 and BC3 layouts, with little-endian fields
 * read and written byte by byte. Decoding builds a palette from two 5:6:5 colour endpoints or two
 * alpha endpoints and looks up each pixel's 2- or 3-bit index in it. Encoding picks endpoints from
 * the block's own pixels, gives each pixel the nearest entry, and orders the endpoints so the
 * decoder chooses the four-colour or eight-alpha mode. Colour and alpha parts are independent, so
 * a BC2 or BC3 block is the alpha function on one 8-byte half and the colour function on the
 * other.
 */
#include "engine/data/image/dds/DDSBlock.h"
#include <algorithm>
#include <cstring>
#include "engine/core/color/Color.h"

namespace brx::ddsIO
{
	namespace
	{
		struct RGB
		{
			int32 c[3] = {};
		};

		[[nodiscard]] uint16 ReadU16(const uint8* p) noexcept
		{
			return static_cast<uint16>(p[0] | (p[1] << 8));
		}

		void WriteU16(uint8* p, const uint16 value) noexcept
		{
			p[0] = static_cast<uint8>(value);
			p[1] = static_cast<uint8>(value >> 8);
		}

		[[nodiscard]] uint32 ReadU32(const uint8* p) noexcept
		{
			return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32>(p[3]) << 24);
		}

		void WriteU32(uint8* p, const uint32 value) noexcept
		{
			WriteU16(p, static_cast<uint16>(value));
			WriteU16(p + 2, static_cast<uint16>(value >> 16));
		}

		// Six little-endian bytes, with byte 5 shifted in first so it ends up highest: the 48 bits
		// that hold sixteen 3-bit alpha indices.
		[[nodiscard]] uint64 ReadU48(const uint8* p) noexcept
		{
			uint64 value = 0;
			for (int32 i = 5; i >= 0; --i)
			{
				value = (value << 8) | p[i];
			}
			return value;
		}

		// No bit replication: 0xFFFF gives (248, 252, 248).
		[[nodiscard]] RGB Expand565(const uint16 value) noexcept
		{
			return { { ((value >> 11) & 0x1F) * 8, ((value >> 5) & 0x3F) * 4, (value & 0x1F) * 8 } };
		}

		[[nodiscard]] int32 Channel(const Color& color, const int32 channel) noexcept
		{
			return channel == 0 ? color.r : (channel == 1 ? color.g : color.b);
		}

		[[nodiscard]] uint16 Quantize565(const RGB& color) noexcept
		{
			// Truncates each channel to its top 5, 6 and 5 bits: (255, 128, 7) gives red 31, green
			// 32, blue 0.
			return static_cast<uint16>(((color.c[0] & 0xF8) << 8) | ((color.c[1] & 0xFC) << 3) | (color.c[2] >> 3));
		}
	}

	void DecodeColorBlock(const uint8* block, Color* pixels)
	{
		const uint16 color0 = ReadU16(block);
		const uint16 color1 = ReadU16(block + 2);
		RGB palette[4] = { Expand565(color0), Expand565(color1) };
		for (int32 c = 0; c < 3; ++c)
		{
			const int32 c0 = palette[0].c[c];
			const int32 c1 = palette[1].c[c];
			// color0 > color1 selects four colours with two thirds-points; otherwise there are
			// three colours and entry 3 stays zero. With c0 = 248 and c1 = 0, the four-colour
			// entries are 248, 0, 165 and 83.
			if (color0 > color1)
			{
				palette[2].c[c] = (2 * c0 + c1 + 1) / 3;
				palette[3].c[c] = (c0 + 2 * c1 + 1) / 3;
			}
			else
			{
				palette[2].c[c] = (c0 + c1 + 1) / 2;
			}
		}

		const uint32 indices = ReadU32(block + 4);
		for (int32 k = 0; k < 16; ++k)
		{
			// Pixel k's index is in bits 2k and 2k + 1, with pixel 0 lowest; alpha is left to the
			// caller or an alpha decoder.
			const RGB& entry = palette[(indices >> (2 * k)) & 3];
			pixels[k].r = static_cast<uint8>(entry.c[0]);
			pixels[k].g = static_cast<uint8>(entry.c[1]);
			pixels[k].b = static_cast<uint8>(entry.c[2]);
		}
	}

	void DecodeExplicitAlpha(const uint8* block, Color* pixels)
	{
		for (int32 k = 0; k < 16; ++k)
		{
			// Even k takes the low nibble of byte k / 2 and odd k the high one; multiplying by 17
			// maps 15 to 255.
			const uint8 nibble = (block[k / 2] >> (4 * (k % 2))) & 0xF;
			pixels[k].a = static_cast<uint8>(nibble * 17);
		}
	}

	void DecodeInterpolatedAlpha(const uint8* block, Color* pixels)
	{
		const int32 alpha0 = block[0];
		const int32 alpha1 = block[1];
		int32 values[8] = { alpha0, alpha1 };
		// With alpha0 = 255 and alpha1 = 0, the eight values are 255, 0, 218, 182, 145, 109, 72,
		// 36; otherwise there are six values between the endpoints plus a fixed 0 and 255.
		if (alpha0 > alpha1)
		{
			for (int32 i = 2; i < 8; ++i)
			{
				values[i] = ((8 - i) * alpha0 + (i - 1) * alpha1) / 7;
			}
		}
		else
		{
			for (int32 i = 2; i < 6; ++i)
			{
				values[i] = ((6 - i) * alpha0 + (i - 1) * alpha1) / 5;
			}
			values[6] = 0;
			values[7] = 255;
		}

		const uint64 indices = ReadU48(block + 2);
		for (int32 k = 0; k < 16; ++k)
		{
			pixels[k].a = static_cast<uint8>(values[(indices >> (3 * k)) & 7]);
		}
	}

	void EncodeColorBlock(const Color* pixels, uint8* block)
	{
		int32 minimum[3] = { 255, 255, 255 };
		int32 maximum[3] = { 0, 0, 0 };
		for (int32 k = 0; k < 16; ++k)
		{
			for (int32 c = 0; c < 3; ++c)
			{
				minimum[c] = std::min(minimum[c], Channel(pixels[k], c));
				maximum[c] = std::max(maximum[c], Channel(pixels[k], c));
			}
		}

		// The channel with the widest range becomes the principal axis; the strict > keeps the
		// lower channel on ties, so a flat block keeps red.
		int32 principal = 0;
		for (int32 c = 1; c < 3; ++c)
		{
			if (maximum[c] - minimum[c] > maximum[principal] - minimum[principal])
			{
				principal = c;
			}
		}

		RGB endpoint0;
		RGB endpoint1;
		endpoint0.c[principal] = maximum[principal];
		endpoint1.c[principal] = minimum[principal];

		int32 sx = 0;
		int32 sxx = 0;
		for (int32 k = 0; k < 16; ++k)
		{
			const int32 x = Channel(pixels[k], principal);
			sx += x;
			sxx += x * x;
		}

		// Each other channel is fitted by least squares as a line in the principal channel over
		// the 16 pixels, value = (a + b·x) / d, then evaluated at both principal endpoints and
		// clamped to 0..255. d is zero only when the principal channel is flat, and then every
		// channel is flat and takes the branch below.
		for (int32 q = 0; q < 3; ++q)
		{
			if (q == principal)
			{
				continue;
			}
			if (minimum[q] == maximum[q])
			{
				endpoint0.c[q] = endpoint1.c[q] = minimum[q];
				continue;
			}
			int32 sy = 0;
			int32 sxy = 0;
			for (int32 k = 0; k < 16; ++k)
			{
				sy += Channel(pixels[k], q);
				sxy += Channel(pixels[k], principal) * Channel(pixels[k], q);
			}
			// The products pass 32 bits for bright blocks; the line itself fits.
			const int64 d = 16LL * sxx - static_cast<int64>(sx) * sx;
			const int64 b = 16LL * sxy - static_cast<int64>(sx) * sy;
			const int64 a = static_cast<int64>(sy) * sxx - static_cast<int64>(sxy) * sx;
			endpoint0.c[q] = static_cast<int32>(std::clamp<int64>((a + b * endpoint0.c[principal]) / d, 0, 255));
			endpoint1.c[q] = static_cast<int32>(std::clamp<int64>((a + b * endpoint1.c[principal]) / d, 0, 255));
		}

		RGB palette[4] = { endpoint0, endpoint1 };
		for (int32 c = 0; c < 3; ++c)
		{
			palette[2].c[c] = (2 * endpoint0.c[c] + endpoint1.c[c]) / 3;
			palette[3].c[c] = (endpoint0.c[c] + 2 * endpoint1.c[c]) / 3;
		}

		uint32 indices = 0;
		for (int32 k = 0; k < 16; ++k)
		{
			int32 best = 0;
			int32 bestDistance = 0x7FFFFFFF;
			for (int32 i = 0; i < 4; ++i)
			{
				int32 distance = 0;
				for (int32 c = 0; c < 3; ++c)
				{
					const int32 delta = Channel(pixels[k], c) - palette[i].c[c];
					distance += delta * delta;
				}
				if (distance < bestDistance)
				{
					best = i;
					bestDistance = distance;
				}
			}
			indices |= static_cast<uint32>(best) << (2 * k);
		}

		uint16 color0 = Quantize565(endpoint0);
		uint16 color1 = Quantize565(endpoint1);
		// Equal 5:6:5 values would decode in the three-colour mode; setting the lowest green bit
		// in one and clearing it in the other makes color0 exceed color1 by that bit.
		if (color0 == color1)
		{
			// Keeps the block in the four-colour mode.
			color0 |= 0x20;
			color1 &= static_cast<uint16>(~0x20);
		}
		else if (color0 < color1)
		{
			// Swapping the endpoints exchanges 0 with 1 and 2 with 3 in every index; XOR with 01
			// in each 2-bit field does exactly that.
			std::swap(color0, color1);
			indices ^= 0x55555555u;
		}
		WriteU16(block, color0);
		WriteU16(block + 2, color1);
		WriteU32(block + 4, indices);
	}

	void EncodeExplicitAlpha(const Color* pixels, uint8* block)
	{
		std::memset(block, 0, 8);
		const float scale = 1.0f / 17.0f;
		for (int32 k = 0; k < 16; ++k)
		{
			// Nearest of the 16 steps: alpha 128 gives 128 / 17 + 0.5 = 8.03, so 8.
			const int32 value = std::clamp(static_cast<int32>(pixels[k].a * scale + 0.5f), 0, 15);
			block[k / 2] |= static_cast<uint8>(value << (4 * (k % 2)));
		}
	}

	void EncodeInterpolatedAlpha(const Color* pixels, uint8* block)
	{
		int32 maximum = 0;
		int32 minimum = 255;
		for (int32 k = 0; k < 16; ++k)
		{
			maximum = std::max<int32>(maximum, pixels[k].a);
			minimum = std::min<int32>(minimum, pixels[k].a);
		}
		// alpha0 > alpha1 selects the eight-value mode.
		if (maximum == minimum)
		{
			// All 255 becomes max 255, min 254; any other flat value v becomes max v + 1, min v,
			// so range below is never zero.
			if (maximum < 255)
			{
				++maximum;
			}
			else
			{
				minimum = 254;
			}
		}

		// Maps a step counted up from the minimum to its index: step 0 is alpha1 (index 1), step 7
		// is alpha0 (index 0), and any other index i decodes to step 8 - i.
		static constexpr uint8 IndexOfStep[8] = { 1, 7, 6, 5, 4, 3, 2, 0 };
		const int32 range = maximum - minimum;
		uint64 indices = 0;
		for (int32 k = 0; k < 16; ++k)
		{
			// Rounded step in 0..7. With min 0 and max 255, alpha 128 gives (896 + 127) / 255 = 4,
			// so index 4, which decodes to 145.
			const int32 step = ((pixels[k].a - minimum) * 7 + range / 2) / range;
			indices |= static_cast<uint64>(IndexOfStep[step]) << (3 * k);
		}

		// The maximum goes first so the decoder sees alpha0 > alpha1; the 48 index bits follow,
		// low byte first.
		block[0] = static_cast<uint8>(maximum);
		block[1] = static_cast<uint8>(minimum);
		for (int32 i = 0; i < 6; ++i)
		{
			block[2 + i] = static_cast<uint8>(indices >> (8 * i));
		}
	}
}
