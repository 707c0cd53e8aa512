#include "engine/data/image/tiff/TIFF.h"
#include <algorithm>
#include <mutex>
#include <tiffio.h>
#include "engine/data/gdiplus/IBrixGDIPlus.h"
#include "engine/data/io/IReader.h"

namespace brx::tiffIO
{
	namespace
	{
		// The engine keeps the library's messages out of its output.
		void SilenceLibrary()
		{
			static std::once_flag once;
			std::call_once(once, [] {
				TIFFSetErrorHandler(nullptr);
				TIFFSetWarningHandler(nullptr);
			});
		}

		struct Source
		{
			IReader* reader;

			toff_t size;
		};

		tmsize_t Read(thandle_t handle, void* buffer, const tmsize_t size)
		{
			auto* source = static_cast<Source*>(handle);
			const int64 left = std::max<int64>(0, source->reader->size() - source->reader->getPos());
			return static_cast<tmsize_t>(source->reader->read(buffer, std::min<int64>(size, left)));
		}

		tmsize_t Write(thandle_t, void*, tmsize_t)
		{
			return 0;
		}

		toff_t Seek(thandle_t handle, const toff_t offset, const int whence)
		{
			IReader& reader = *static_cast<Source*>(handle)->reader;
			int64 base = 0;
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
		const std::unique_ptr<::TIFF, TIFFCloser> tiff(TIFFClientOpen("", "r", &source, Read, Write, Seek, Close, Size, Map, Unmap));
		if (!tiff)
		{
			return {};
		}
		uint32_t width = 0, height = 0;
		uint16_t planar = 0, samples = 0;
		TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
		TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
		TIFFGetField(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
		TIFFGetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
		if (width < 1 || width > Image::MaxSize || height < 1 || height > Image::MaxSize)
		{
			return {};
		}
		Image image(static_cast<int32>(width), static_cast<int32>(height));
		const bool interleaved = (planar == PLANARCONFIG_CONTIG) && (samples == 3 || samples == 4);
		const bool separate = (planar == PLANARCONFIG_SEPARATE) && (samples == 3);
		if (!interleaved && !separate)
		{
			return image;
		}
		// 8 bits a sample are assumed; the buffer is sized for that even when the file's lines are shorter.
		const size_t lineSize = std::max<size_t>(static_cast<size_t>(std::max<tmsize_t>(0, TIFFScanlineSize(tiff.get()))),
			static_cast<size_t>(width) * (separate ? 1 : samples));
		Array<uint8> buffer(lineSize * (separate ? 3 : 1));
		for (uint32_t y = 0; y < height; ++y)
		{
			Color* dst = image[y];
			if (interleaved)
			{
				TIFFReadScanline(tiff.get(), buffer.data(), y, 0);
				for (uint32_t x = 0; x < width; ++x)
				{
					const uint8* p = buffer.data() + static_cast<size_t>(x) * samples;
					dst[x] = Color(p[0], p[1], p[2], samples == 4 ? p[3] : 255);
				}
			}
			else
			{
				for (uint16_t s = 0; s < 3; ++s)
				{
					TIFFReadScanline(tiff.get(), buffer.data() + s * lineSize, y, s);
				}
				for (uint32_t x = 0; x < width; ++x)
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
