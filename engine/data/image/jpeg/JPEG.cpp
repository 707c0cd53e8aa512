#include "engine/data/image/jpeg/JPEG.h"
#include <algorithm>
#include <memory>
#include <turbojpeg.h>
#include "engine/core/text/CharacterSet.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::jpegIO
{
	namespace
	{
		struct HandleDeleter
		{
			void operator()(void* handle) const noexcept { tjDestroy(handle); }
		};

		using Handle = std::unique_ptr<void, HandleDeleter>;

		struct BufferDeleter
		{
			void operator()(unsigned char* buffer) const noexcept { tjFree(buffer); }
		};

		using Buffer = std::unique_ptr<unsigned char, BufferDeleter>;
	}

	Image Decode(IReader& reader)
	{
		const Array<uint8> data = detail::ReadToEnd(reader);
		const Handle handle(tjInitDecompress());
		if (!handle)
		{
			return {};
		}
		int width = 0, height = 0, subsampling = 0, colorspace = 0;
		if (tjDecompressHeader3(handle.get(), data.data(), static_cast<unsigned long>(data.size()), &width, &height, &subsampling, &colorspace) != 0
			|| width < 1 || width > Image::MaxSize || height < 1 || height > Image::MaxSize)
		{
			return {};
		}
		Image image(width, height);
		// A damaged file (a bad table, data cut short) stops the decode; what was decoded
		// until then is not the picture and is not returned as one. The scan limit keeps a
		// small progressive file from costing seconds.
		if (tjDecompress2(handle.get(), data.data(), static_cast<unsigned long>(data.size()), image.dataAsUint8(),
				width, static_cast<int>(image.stride()), height, TJPF_RGBX, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0)
		{
			detail::LogDamagedImage(L"jpegIO::Decode()", CharacterSet::WidenASCII(tjGetErrorStr2(handle.get())));
			return {};
		}
		return image;
	}

	bool Encode(const Image& image, IWriter& writer, const int32 quality)
	{
		if (image.isEmpty())
		{
			return false;
		}
		const int width = image.width();
		const int height = image.height();
		unsigned long size = tjBufSize(width, height, TJSAMP_420);
		Buffer buffer(tjAlloc(static_cast<int>(size)));
		const Handle handle(tjInitCompress());
		if (!buffer || !handle)
		{
			return false;
		}
		unsigned char* output = buffer.get();
		const int result = tjCompress2(handle.get(), image.dataAsUint8(), width, static_cast<int>(image.stride()), height,
			TJPF_RGBX, &output, &size, TJSAMP_420, std::clamp(quality, 0, 100), TJFLAG_NOREALLOC);
		if (result != 0)
		{
			return false;
		}
		return detail::WriteAll(writer, output, size);
	}
}
