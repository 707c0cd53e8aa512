#include "engine/data/image/gif/GIFCodec.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/gdiplus/IBrixGDIPlus.h"
#include "engine/data/image/Image.h"
#include "engine/data/image/gif/GIFWriter.h"

namespace brx::gifIO
{
	Image Decode(IReader& reader)
	{
		IBrixGDIPlus* gdiplus = detail::CurrentGDIPlus();
		return gdiplus ? gdiplus->decode(reader) : Image();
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
