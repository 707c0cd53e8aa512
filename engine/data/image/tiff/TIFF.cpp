/*
 * Decodes 8-bit RGB and RGBA TIFF with libtiff reading from an engine IReader, and encodes through
 * the GDI+ component. Decode routes the library's I/O through the callbacks below, which all share
 * one Source holding the reader and its size. It opens with a cap on single allocations and checks
 * size, tiling and sample layout. It then reads scan line by scan line into one buffer and
 * converts each line into the image. SilenceLibrary runs before the open, so the library's
 * handlers are off for the whole process.
 */
#include "engine/data/image/tiff/TIFF.h"
#include <algorithm>
#include <mutex>
#include <tiffio.h>
#include "engine/core/format/Format.h"
#include "engine/data/gdiplus/IBrixGDIPlus.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"

namespace brx::tiffIO
{
	namespace
	{
		// 64 MiB, passed at open as the largest single allocation the library may make.
		constexpr tmsize_t MaxLibraryAllocation = 64 * 1024 * 1024;

		// The engine keeps the library's messages out of its output.
		void SilenceLibrary()
		{
			static std::once_flag once;
			std::call_once(once, [] {
				TIFFSetErrorHandler(nullptr);
				TIFFSetWarningHandler(nullptr);
			});
		}

		// The client handle shared by the callbacks; size is taken once at open and is what Size
		// answers.
		struct Source
		{
			IReader* reader;

			toff_t size;
		};

		tmsize_t Read(thandle_t handle, void* buffer, const tmsize_t size)
		{
			auto* source = static_cast<Source*>(handle);
			// Reads are clamped to what is left, so a request past the end returns fewer bytes; a
			// position beyond the size gives zero.
			const int64 left = std::max<int64>(0, source->reader->size() - source->reader->getPos());
			return static_cast<tmsize_t>(source->reader->read(buffer, std::min<int64>(size, left)));
		}

		// The file is opened read-only, so writing reports no bytes taken.
		tmsize_t Write(thandle_t, void*, tmsize_t)
		{
			return 0;
		}

		toff_t Seek(thandle_t handle, const toff_t offset, const int whence)
		{
			IReader& reader = *static_cast<Source*>(handle)->reader;
			int64 base = 0;
			// SEEK_SET keeps a base of 0; the position actually reached is returned, and -1 tells
			// the library the seek failed.
			if (whence == SEEK_CUR)
			{
				base = reader.getPos();
			}
			else if (whence == SEEK_END)
			{
				base = reader.size();
			}
			if (!reader.setPos(base + static_cast<int64>(offset)))
			{
				return static_cast<toff_t>(-1);
			}
			return static_cast<toff_t>(reader.getPos());
		}

		int Close(thandle_t handle)
		{
			static_cast<Source*>(handle)->reader = nullptr;
			return 0;
		}

		toff_t Size(thandle_t handle)
		{
			return static_cast<Source*>(handle)->size;
		}

		// Reporting no mapping makes the library read through Read.
		int Map(thandle_t, void**, toff_t*)
		{
			return 0;
		}

		void Unmap(thandle_t, void*, toff_t) {}

		struct TIFFCloser
		{
			void operator()(::TIFF* tiff) const noexcept { TIFFClose(tiff); }
		};
	}

	Image Decode(IReader& reader)
	{
		SilenceLibrary();
		Source source{ &reader, static_cast<toff_t>(reader.size()) };
		// No single allocation of the library's may exceed what one strip of the largest
		// image could need; a header claiming more fails instead of allocating it.
		constexpr const wchar_t* Name = L"tiffIO::Decode()";
		TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
		if (!options)
		{
			detail::RefuseDamagedImage(Name, L"no decoder");
			return {};
		}
		TIFFOpenOptionsSetMaxSingleMemAlloc(options, MaxLibraryAllocation);
		const std::unique_ptr<::TIFF, TIFFCloser> tiff(TIFFClientOpenExt("", "r", &source, Read, Write, Seek, Close, Size, Map, Unmap, options));
		// The options are freed right after the open, the only call that receives them.
		TIFFOpenOptionsFree(options);
		if (!tiff)
		{
			detail::RefuseDamagedImage(Name, L"no readable directory");
			return {};
		}
		uint32_t width = 0, height = 0;
		uint16_t planar = 0, samples = 0, bits = 0;
		// Width and length stay 0 when the tag is absent, which the size check then refuses.
		TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
		TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
		TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
		TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
		TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
		if (width < 1 || height < 1)
		{
			detail::RefuseDamagedImage(Name, ToString(width) + L" x " + ToString(height));
			return {};
		}
		if (width > Image::MaxSize || height > Image::MaxSize)
		{
			detail::RefuseUnsupportedImage(Name, ToString(width) + L" x " + ToString(height));
			return {};
		}
		// Tiles are valid, but the scan-line reads cannot take them.
		if (TIFFIsTiled(tiff.get()))
		{
			detail::RefuseUnsupportedImage(Name, L"tiled");
			return {};
		}
		// Accepted layouts: interleaved RGB or RGBA, or RGB as three separate planes; anything
		// else, or samples other than 8 bits, is refused.
		const bool interleaved = (planar == PLANARCONFIG_CONTIG) && (samples == 3 || samples == 4);
		const bool separate = (planar == PLANARCONFIG_SEPARATE) && (samples == 3);
		if ((!interleaved && !separate) || bits != 8)
		{
			detail::RefuseUnsupportedImage(Name, ToString(uint32{ samples }) + L" x " + ToString(uint32{ bits }) + L" bit");
			return {};
		}
		// Each line's space covers both what the library says a scan line takes and what the loop
		// indexes: a 100-pixel RGBA line needs 400 bytes, a separate plane 100; a negative size
		// from the library counts as 0.
		const size_t lineSize = std::max<size_t>(static_cast<size_t>(std::max<tmsize_t>(0, TIFFScanlineSize(tiff.get()))),
			static_cast<size_t>(width) * (separate ? 1 : samples));
		Array<uint8> buffer(lineSize * (separate ? 3 : 1));
		Image image;
		for (uint32_t y = 0; y < height; ++y)
		{
			bool read = true;
			if (interleaved)
			{
				read = TIFFReadScanline(tiff.get(), buffer.data(), y, 0) >= 0;
			}
			else
			{
				for (uint16_t s = 0; s < 3 && read; ++s)
				{
					// Plane s goes to its own part of the buffer, starting at s * lineSize.
					read = TIFFReadScanline(tiff.get(), buffer.data() + s * lineSize, y, s) >= 0;
				}
			}
			if (!read)
			{
				detail::RefuseDamagedImage(Name, L"line " + ToString(y));
				return {};
			}
			// The whole image is allocated once the first line has decoded: a header alone
			// costs no more than one line.
			if (y == 0)
			{
				image.resize(static_cast<int32>(width), static_cast<int32>(height));
			}
			Color* dst = image[y];
			for (uint32_t x = 0; x < width; ++x)
			{
				if (interleaved)
				{
					const uint8* p = buffer.data() + static_cast<size_t>(x) * samples;
					dst[x] = Color(p[0], p[1], p[2], samples == 4 ? p[3] : 255);
				}
				else
				{
					dst[x] = Color(buffer[x], buffer[lineSize + x], buffer[2 * lineSize + x], 255);
				}
			}
		}
		return image;
	}

	bool Encode(const Image& image, const String& path)
	{
		IBrixGDIPlus* gdiplus = detail::CurrentGDIPlus();
		return gdiplus && gdiplus->saveTIFF(path, image);
	}
}
