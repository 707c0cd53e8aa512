#include "engine/data/image/bmp/BMP.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "engine/core/format/Format.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::bmpIO
{
	namespace
	{
		constexpr size_t HeaderSize = 54;

		constexpr size_t PaletteSize = 1024;

		// Rows are read this many at a time.
		constexpr int32 RowGroup = 4;

		template <class Type>
		[[nodiscard]] Type Get(const uint8* bytes, const size_t offset) noexcept
		{
			Type value;
			std::memcpy(&value, bytes + offset, sizeof(Type));
			return value;
		}

		template <class Type>
		void Put(uint8* bytes, const size_t offset, const Type value) noexcept
		{
			std::memcpy(bytes + offset, &value, sizeof(Type));
		}

		[[nodiscard]] constexpr uint32 RowBytes(const uint32 width, const uint32 bitCount) noexcept
		{
			return ((width * bitCount + 31) / 32) * 4;
		}
	}

	Image Decode(IReader& reader)
	{
		constexpr const wchar_t* Name = L"bmpIO::Decode()";
		// Offsets in the header count from the file's first byte.
		const int64 origin = reader.getPos();
		uint8 header[HeaderSize];
		if (reader.read(header, static_cast<int64>(HeaderSize)) != static_cast<int64>(HeaderSize))
		{
			detail::RefuseDamagedImage(Name, L"header");
			return {};
		}
		// The other header versions (core, V2 to V5) are valid files this decoder does not read.
		const uint32 infoSize = Get<uint32>(header, 14);
		if (infoSize != 40)
		{
			const bool known = infoSize == 12 || infoSize == 16 || infoSize == 52 || infoSize == 56 || infoSize == 64 || infoSize == 108 || infoSize == 124;
			(known ? detail::RefuseUnsupportedImage : detail::RefuseDamagedImage)(Name, L"info header of " + ToString(infoSize) + L" bytes");
			return {};
		}
		if (const uint32 compression = Get<uint32>(header, 30); compression != 0)
		{
			(compression <= 6 ? detail::RefuseUnsupportedImage : detail::RefuseDamagedImage)(Name, L"compression " + ToString(compression));
			return {};
		}
		const int32 width = Get<int32>(header, 18);
		const int32 heightField = Get<int32>(header, 22);
		const int64 height = std::llabs(static_cast<int64>(heightField));
		if (width < 1 || height < 1)
		{
			detail::RefuseDamagedImage(Name, ToString(width) + L" x " + ToString(heightField));
			return {};
		}
		if (width > Image::MaxSize || height > Image::MaxSize)
		{
			detail::RefuseUnsupportedImage(Name, ToString(width) + L" x " + ToString(heightField));
			return {};
		}
		const bool bottomUp = heightField > 0;
		const uint16 bitCount = Get<uint16>(header, 28);
		if (bitCount != 8 && bitCount != 24 && bitCount != 32)
		{
			detail::RefuseUnsupportedImage(Name, ToString(uint32{ bitCount }) + L" bit");
			return {};
		}
		// The palette is always 256 entries right after the header, whatever the colours
		// used say. An offset past the header that stops short of them tells a shorter
		// palette, whose entries and pixels would be misread.
		const uint32 pixelOffset = Get<uint32>(header, 10);
		if (bitCount == 8 && pixelOffset > HeaderSize && pixelOffset < HeaderSize + PaletteSize)
		{
			detail::RefuseUnsupportedImage(Name, L"8 bit with " + ToString((pixelOffset - static_cast<uint32>(HeaderSize)) / 4) + L" palette entries");
			return {};
		}
		// The pixels start where the header says when that leaves a gap after the header and
		// palette. An offset up to the header's end (0 where a writer left it unset, 54 where
		// it forgot the palette, or any other) says nothing about them: they follow both.
		const int64 paletteBytes = (bitCount == 8) ? static_cast<int64>(PaletteSize) : 0;
		const int64 pixelStart = std::max(static_cast<int64>(HeaderSize) + paletteBytes, static_cast<int64>(pixelOffset));
		// Every row must be there (the last row's padding may be cut) before the header's
		// sides cost any memory.
		const int64 lastRowBytes = (static_cast<int64>(width) * bitCount + 7) / 8;
		if (reader.size() - origin - pixelStart < static_cast<int64>(RowBytes(width, bitCount)) * (height - 1) + lastRowBytes)
		{
			detail::RefuseDamagedImage(Name, L"pixel data");
			return {};
		}
		Image image(width, static_cast<int32>(height));
		uint8 palette[PaletteSize] = {};
		if (bitCount == 8)
		{
			reader.read(palette, static_cast<int64>(PaletteSize));
		}
		reader.setPos(origin + pixelStart);
		const uint32 rowBytes = RowBytes(width, bitCount);
		const uint32 pixelBytes = bitCount / 8;
		Array<uint8> rows(static_cast<size_t>(rowBytes) * RowGroup);
		for (int32 first = 0; first < height; first += RowGroup)
		{
			const int32 count = std::min<int32>(RowGroup, static_cast<int32>(height) - first);
			// Only the last row's padding may be missing (checked above); it stays zero.
			std::fill(rows.begin(), rows.end(), uint8{ 0 });
			reader.read(rows.data(), static_cast<int64>(rowBytes) * count);
			for (int32 k = 0; k < count; ++k)
			{
				const int32 fileRow = first + k;
				const int32 y = bottomUp ? static_cast<int32>(height) - 1 - fileRow : fileRow;
				const uint8* src = rows.data() + static_cast<size_t>(k) * rowBytes;
				Color* dst = image[y];
				for (int32 x = 0; x < width; ++x)
				{
					if (bitCount == 8)
					{
						const uint8* entry = palette + src[x] * 4;
						dst[x] = Color(entry[2], entry[1], entry[0], 255);
					}
					else
					{
						const uint8* p = src + static_cast<size_t>(x) * pixelBytes;
						dst[x] = Color(p[2], p[1], p[0], 255);
					}
				}
			}
		}
		return image;
	}

	bool Encode(const Image& image, IWriter& writer)
	{
		const uint32 width = image.width();
		const uint32 height = image.height();
		const uint32 rowBytes = RowBytes(width, 24);
		uint8 header[HeaderSize] = {};
		header[0] = 'B';
		header[1] = 'M';
		Put<uint32>(header, 2, static_cast<uint32>(HeaderSize + static_cast<size_t>(height) * rowBytes));
		Put<uint32>(header, 10, static_cast<uint32>(HeaderSize));
		Put<uint32>(header, 14, 40);
		Put<int32>(header, 18, static_cast<int32>(width));
		Put<int32>(header, 22, static_cast<int32>(height));
		Put<uint16>(header, 26, 1);
		Put<uint16>(header, 28, 24);
		Put<uint32>(header, 34, height * rowBytes);
		bool complete = detail::WriteAll(writer, header, HeaderSize);
		Array<uint8> row(rowBytes);
		for (uint32 i = 0; i < height; ++i)
		{
			const Color* src = image[height - 1 - i];
			for (uint32 x = 0; x < width; ++x)
			{
				row[x * 3 + 0] = src[x].b;
				row[x * 3 + 1] = src[x].g;
				row[x * 3 + 2] = src[x].r;
			}
			complete = detail::WriteAll(writer, row.data(), row.size()) && complete;
		}
		return complete;
	}
}
