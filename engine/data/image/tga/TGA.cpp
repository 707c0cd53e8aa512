/*
 * Reads and writes uncompressed true-colour TGA through the engine's reader and writer interfaces.
 * Decode takes the 18-byte header, refuses unsupported types and sizes, and checks that the stream
 * holds every byte the header promises. It then skips the ID field and colour map and converts one
 * BGR or BGRA row at a time into RGBA, flipping bottom-up files. Encode always writes a 32-bit
 * top-down file by swapping red and blue in a copy of the image.
 */
#include "engine/data/image/tga/TGA.h"
#include <cstring>
#include "engine/core/format/Format.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::tgaIO
{
	namespace
	{
		constexpr size_t HeaderSize = 18;

		constexpr uint8 TopDown = 0x20;

		constexpr uint8 UncompressedTrueColor = 2;

		// Little-endian: the bytes 0x80 then 0x02 give 0x0280, which is 640.
		[[nodiscard]] uint16 GetUint16(const uint8* bytes) noexcept
		{
			return static_cast<uint16>(bytes[0] | (bytes[1] << 8));
		}
	}

	Image Decode(IReader& reader)
	{
		uint8 header[HeaderSize];
		if (reader.read(header, static_cast<int64>(HeaderSize)) != static_cast<int64>(HeaderSize))
		{
			detail::RefuseDamagedImage(L"tgaIO::Decode()", L"header");
			return {};
		}
		const uint8 bitCount = header[16];
		// Everything is checked before anything is allocated: the sides reach 65535 and the
		// depth 255, and a header alone must not cost more than its own bytes. Colour-mapped,
		// grey and run-length files are valid; only uncompressed true colour is read.
		if (header[2] != UncompressedTrueColor || (bitCount != 24 && bitCount != 32))
		{
			detail::RefuseUnsupportedImage(L"tgaIO::Decode()", L"type " + ToString(uint32{ header[2] }) + L", " + ToString(uint32{ bitCount }) + L" bit");
			return {};
		}
		const int32 width = GetUint16(header + 12);
		const int32 height = GetUint16(header + 14);
		if (width < 1 || width > Image::MaxSize || height < 1 || height > Image::MaxSize)
		{
			const bool empty = width < 1 || height < 1;
			(empty ? detail::RefuseDamagedImage : detail::RefuseUnsupportedImage)(L"tgaIO::Decode()", ToString(width) + L" x " + ToString(height));
			return {};
		}
		// The ID field and any colour map (unused by true-colour pixels) come before the pixels.
		const int64 mapBytes = (header[1] != 0) ? static_cast<int64>(GetUint16(header + 5)) * ((header[7] + 7) / 8) : 0;
		const size_t pixelBytes = bitCount / 8;
		const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
		// Byte 0 is the ID length, skipped along with the colour map before the pixels; bytes 5-6
		// give the map's entry count and byte 7 its entry size in bits, rounded up to bytes, so
		// 256 entries of 24 bits take 768 bytes. A 640-pixel 32-bit row is 2560 bytes, so 480 rows
		// need 1228800 bytes more.
		if (detail::BytesLeft(reader) < header[0] + mapBytes + static_cast<int64>(rowBytes) * height)
		{
			detail::RefuseDamagedImage(L"tgaIO::Decode()", L"pixel data");
			return {};
		}
		reader.setPos(reader.getPos() + header[0] + mapBytes);
		Image image(width, height);
		Array<uint8> row(rowBytes);
		const bool topDown = (header[17] & TopDown) != 0;
		for (int32 y = 0; y < height; ++y)
		{
			if (reader.read(row.data(), static_cast<int64>(rowBytes)) != static_cast<int64>(rowBytes))
			{
				detail::RefuseDamagedImage(L"tgaIO::Decode()", L"pixel data");
				return {};
			}
			const uint8* src = row.data();
			// Bottom-up files store the last row first: with height 480, file row 0 lands in image
			// row 479.
			Color* dst = image[topDown ? y : height - 1 - y];
			for (int32 x = 0; x < width; ++x, src += pixelBytes)
			{
				// Pixels are stored blue, green, red, then alpha for 32 bits; 24-bit pixels become
				// opaque.
				dst[x] = Color(src[2], src[1], src[0], bitCount == 32 ? src[3] : 255);
			}
		}
		return image;
	}

	bool Encode(const Image& image, IWriter& writer)
	{
		const int32 width = image.width();
		const int32 height = image.height();
		uint8 header[HeaderSize] = {};
		header[2] = 2;
		header[12] = static_cast<uint8>(width);
		header[13] = static_cast<uint8>(width >> 8);
		header[14] = static_cast<uint8>(height);
		header[15] = static_cast<uint8>(height >> 8);
		header[16] = 32;
		header[17] = TopDown;
		Image bgra = image;
		// The copy is swapped so its bytes come out in the file's blue-green-red-alpha order while
		// the caller's image stays untouched.
		bgra.swapRB();
		return detail::WriteAll(writer, header, HeaderSize) && detail::WriteAll(writer, bgra.data(), bgra.size_bytes());
	}
}
