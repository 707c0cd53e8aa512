#include "engine/data/image/tga/TGA.h"
#include <cstring>
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::tgaIO
{
	namespace
	{
		constexpr size_t HeaderSize = 18;

		constexpr uint8 TopDown = 0x20;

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
			return {};
		}
		const uint8 bitCount = header[16];
		if (bitCount == 8 || bitCount == 16)
		{
			return {};
		}
		if (header[0] != 0)
		{
			reader.setPos(reader.getPos() + header[0]);
		}
		const int32 width = GetUint16(header + 12);
		const int32 height = GetUint16(header + 14);
		// The header's sides reach 65535: checked before anything is allocated for them.
		if (width > Image::MaxSize || height > Image::MaxSize)
		{
			return {};
		}
		const size_t pixelBytes = bitCount / 8;
		Array<uint8> pixels(static_cast<size_t>(width) * height * pixelBytes);
		reader.read(pixels.data(), static_cast<int64>(pixels.size()));
		Image image(width, height);
		if (bitCount != 24 && bitCount != 32)
		{
			return image;
		}
		const bool topDown = (header[17] & TopDown) != 0;
		const uint8* src = pixels.data();
		for (int32 row = 0; row < height; ++row)
		{
			Color* dst = image[topDown ? row : height - 1 - row];
			for (int32 x = 0; x < width; ++x, src += pixelBytes)
			{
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
		bgra.swapRB();
		return detail::WriteAll(writer, header, HeaderSize) && detail::WriteAll(writer, bgra.data(), bgra.size_bytes());
	}
}
