#include "engine/data/image/gif/GIFCodec.h"
#include <algorithm>
#include <cstring>
#include "engine/core/format/Format.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/gdiplus/IBrixGDIPlus.h"
#include "engine/data/image/Image.h"
#include "engine/data/image/gif/GIFWriter.h"

namespace brx::gifIO
{
	namespace
	{
		[[nodiscard]] uint32 GetUint16(const uint8* bytes) noexcept
		{
			return bytes[0] | (bytes[1] << 8);
		}

		// The position after the data sub-blocks starting at pos; size when they run past the end.
		[[nodiscard]] size_t SkipSubBlocks(const uint8* data, const size_t size, size_t pos) noexcept
		{
			while (pos < size && data[pos] != 0)
			{
				pos += 1 + static_cast<size_t>(data[pos]);
			}
			return std::min(pos + 1, size);
		}
	}

	bool ReadLayout(const uint8* data, const size_t size, Layout& layout)
	{
		constexpr size_t ScreenEnd = 13;
		if (size < ScreenEnd || std::memcmp(data, "GIF", 3) != 0)
		{
			detail::RefuseDamagedImage(L"gifIO", L"no GIF header");
			return false;
		}
		layout = { GetUint16(data + 6), GetUint16(data + 8), 0 };
		if (layout.screenWidth > Image::MaxSize || layout.screenHeight > Image::MaxSize)
		{
			detail::RefuseUnsupportedImage(L"gifIO", L"screen " + ToString(layout.screenWidth) + L" x " + ToString(layout.screenHeight));
			return false;
		}
		const bool globalColors = (data[10] & 0x80) != 0;
		size_t pos = ScreenEnd + (globalColors ? 3u << ((data[10] & 7) + 1) : 0);
		while (pos < size && data[pos] != 0x3B)
		{
			if (data[pos] == 0x21 && pos + 2 < size)
			{
				pos = SkipSubBlocks(data, size, pos + 2);
			}
			else if (data[pos] == 0x2C && pos + 9 < size)
			{
				const uint8* descriptor = data + pos + 1;
				const uint32 frame = layout.frames++;
				const uint32 width = GetUint16(descriptor + 4);
				const uint32 height = GetUint16(descriptor + 6);
				if (width > Image::MaxSize || height > Image::MaxSize)
				{
					detail::RefuseUnsupportedImage(L"gifIO", L"frame " + ToString(frame) + L": " + ToString(width) + L" x " + ToString(height));
					return false;
				}
				// The platform decoder faults on a frame with no colours to index: refused here.
				const bool localColors = (descriptor[8] & 0x80) != 0;
				if (!globalColors && !localColors)
				{
					detail::RefuseUnsupportedImage(L"gifIO", L"frame " + ToString(frame) + L" has no colour table");
					return false;
				}
				pos += 10 + (localColors ? 3u << ((descriptor[8] & 7) + 1) : 0);
				// The LZW code size, then the image data.
				pos = SkipSubBlocks(data, size, pos + 1);
			}
			else
			{
				// What follows is not read as frames; the platform library judges it.
				break;
			}
		}
		return true;
	}

	Image Decode(IReader& reader)
	{
		// The platform library makes a picture of the whole logical screen: a screen or a
		// frame the engine could not hold is refused before it is decoded.
		const int64 size = detail::BytesLeft(reader);
		Array<uint8> data(static_cast<size_t>(size));
		Layout layout;
		if (size <= 0 || reader.lookahead(data.data(), size) != size)
		{
			detail::RefuseDamagedImage(L"gifIO::Decode()", L"no data");
			return Image();
		}
		if (!ReadLayout(data.data(), data.size(), layout))
		{
			return Image();
		}
		Array<uint8>().swap(data);
		IBrixGDIPlus* gdiplus = detail::CurrentGDIPlus();
		if (!gdiplus)
		{
			detail::RefuseUnsupportedImage(L"gifIO::Decode()", L"no GDI+ component");
			return Image();
		}
		return gdiplus->decode(reader);
	}

	bool Save(const Image& image, const String& path, const bool useGDIPlus)
	{
		if (image.isEmpty())
		{
			return false;
		}
		if (useGDIPlus)
		{
			IBrixGDIPlus* gdiplus = detail::CurrentGDIPlus();
			return gdiplus && gdiplus->saveGIF(path, image);
		}

		BinaryWriter writer(path, OpenMode::Trunc);
		if (!writer.isOpened())
		{
			return false;
		}
		GIFWriterState state;
		state.output = &writer;
		const uint32 width = static_cast<uint32>(image.width());
		const uint32 height = static_cast<uint32>(image.height());
		bool written = BeginFile(state, width, height, 0);
		written = WriteFrame(state, image.dataAsUint8(), width, height, 0, 1, 8, false) && written;
		written = EndFile(state) && written;
		// The last bytes reach the file only here.
		return writer.close() && written;
	}
}
