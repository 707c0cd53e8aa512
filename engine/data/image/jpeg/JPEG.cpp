#include "engine/data/image/jpeg/JPEG.h"
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <turbojpeg.h>
#include "engine/core/format/Format.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/image/jpeg/JPEGStream.h"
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

		// The one warning that leaves every pixel as the file holds it once the header values
		// the library falls back from are rewritten (see PrepareStream): zero padding between
		// the last scan and the end marker. Every other warning may mean coefficients were
		// lost: a truncated file, corrupt entropy data (which also shows as bytes left over
		// before the next marker).
		[[nodiscard]] bool IsZeroPaddingBeforeEnd(const std::string& message, const size_t zerosBeforeEnd)
		{
			unsigned long count = 0;
			unsigned int marker = 0;
			char end = 0;
			return std::sscanf(message.c_str(), "Corrupt JPEG data: %lu extraneous bytes before marker 0x%x%c", &count, &marker, &end) == 2
				&& marker == 0xD9 && count <= zerosBeforeEnd;
		}

		[[nodiscard]] String LibraryMessage(const Handle& handle)
		{
			return CharacterSet::WidenASCII(tjGetErrorStr2(handle.get()));
		}
	}

	Image Decode(IReader& reader)
	{
		constexpr const wchar_t* Name = L"jpegIO::Decode()";
		const Handle handle(tjInitDecompress());
		if (!handle)
		{
			detail::RefuseDamagedImage(Name, L"no decoder");
			return {};
		}
		const PreparedStream stream = PrepareStream(detail::ReadToEnd(reader));
		if (!stream.whole)
		{
			detail::RefuseDamagedImage(Name, L"cut short before its end marker");
			return {};
		}
		const Array<uint8>& bytes = stream.bytes;
		// A warning while reading the header still gives the sides. An error after a warning
		// still reads as a warning: the sides tell them apart.
		int width = 0, height = 0, subsampling = 0, colorspace = 0;
		if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling, &colorspace) != 0
			&& (tjGetErrorCode(handle.get()) == TJERR_FATAL || width < 1 || height < 1))
		{
			const String message = LibraryMessage(handle);
			// Valid files with a sampling layout the library cannot name are not damaged.
			if (message.find(L"Could not determine") != String::npos)
			{
				detail::RefuseUnsupportedImage(Name, message);
			}
			else
			{
				detail::RefuseDamagedImage(Name, message);
			}
			return {};
		}
		// Tables without a frame read as a header of no size.
		if (width < 1 || height < 1)
		{
			detail::RefuseDamagedImage(Name, L"no frame, " + ToString(int32{ width }) + L" x " + ToString(int32{ height }));
			return {};
		}
		if (width > Image::MaxSize || height > Image::MaxSize)
		{
			detail::RefuseUnsupportedImage(Name, ToString(int32{ width }) + L" x " + ToString(int32{ height }));
			return {};
		}
		Image image(width, height);
		// A fatal error, or a warning that may have lost coefficients, refuses the file: what
		// was decoded is not the picture. The library reports only its first warning, so the
		// first pass stops at it; after zero padding before the end, where nothing is left to
		// warn about, the second pass decodes the whole picture.
		// The scan limit keeps a small progressive file from costing seconds.
		for (const int flags : { TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS, TJFLAG_LIMITSCANS })
		{
			if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), image.dataAsUint8(),
					width, static_cast<int>(image.stride()), height, TJPF_RGBX, flags) == 0)
			{
				return image;
			}
			const bool fatal = tjGetErrorCode(handle.get()) == TJERR_FATAL;
			const std::string message = tjGetErrorStr2(handle.get());
			if (fatal && (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK))
			{
				detail::RefuseUnsupportedImage(Name, CharacterSet::WidenASCII(message));
				return {};
			}
			if (fatal || !IsZeroPaddingBeforeEnd(message, stream.zerosBeforeEnd))
			{
				detail::RefuseDamagedImage(Name, CharacterSet::WidenASCII(message));
				return {};
			}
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
