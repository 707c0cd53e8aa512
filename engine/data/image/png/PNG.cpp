#include "engine/data/image/png/PNG.h"
#include <string>
#include <png.h>
#include "engine/core/text/CharacterSet.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::pngIO
{
	namespace
	{
		constexpr double ScreenGamma = 2.2;

		// Decompressed ancillary data (a colour profile) above this size fails the decode.
		constexpr png_alloc_size_t MaxChunkBytes = 8 * 1024 * 1024;

		constexpr png_uint_32 MaxAncillaryChunks = 1000;

		// Ancillary chunks that cannot change the decoded pixels. They are skipped as they
		// stream past: text, metadata and palettes suggested for other screens would
		// otherwise be inflated and held until the decode ends, whatever their size.
		// gAMA, sRGB and iCCP stay, since each can set the gamma the pixels are corrected by.
		constexpr png_byte UnusedChunks[] = {
			'b', 'K', 'G', 'D', '\0', 'c', 'H', 'R', 'M', '\0', 'e', 'X', 'I', 'f', '\0', 'h', 'I', 'S', 'T', '\0',
			'i', 'T', 'X', 't', '\0', 'o', 'F', 'F', 's', '\0', 'p', 'C', 'A', 'L', '\0', 'p', 'H', 'Y', 's', '\0',
			's', 'B', 'I', 'T', '\0', 's', 'C', 'A', 'L', '\0', 's', 'P', 'L', 'T', '\0', 't', 'E', 'X', 't', '\0',
			't', 'I', 'M', 'E', '\0', 'z', 'T', 'X', 't', '\0',
		};

		// What a decode met, for the reason of a refusal.
		struct Report
		{
			std::string error;

			std::string lastWarning;
		};

		// libpng's errors end in a long jump back to the setjmp of the caller; its own printing is kept quiet.
		void OnError(png_structp png, png_const_charp message)
		{
			if (auto* report = static_cast<Report*>(png_get_error_ptr(png)); report && report->error.empty())
			{
				report->error = message ? message : "";
			}
			png_longjmp(png, 1);
		}

		// Benign problems (an sRGB profile known to be wrong, a chunk out of place) leave the
		// picture intact and do not stop the decode.
		void OnWarning(png_structp png, png_const_charp message)
		{
			if (auto* report = static_cast<Report*>(png_get_error_ptr(png)))
			{
				report->lastWarning = message ? message : "";
			}
		}

		void ReadData(png_structp png, png_bytep data, const png_size_t size)
		{
			auto* reader = static_cast<IReader*>(png_get_io_ptr(png));
			if (reader->read(data, static_cast<int64>(size)) != static_cast<int64>(size))
			{
				png_error(png, "truncated");
			}
		}

		struct WriteTarget
		{
			IWriter* writer;

			bool complete = true;
		};

		void WriteData(png_structp png, png_bytep data, const png_size_t size)
		{
			auto* target = static_cast<WriteTarget*>(png_get_io_ptr(png));
			target->complete = detail::WriteAll(*target->writer, data, size) && target->complete;
		}

		void FlushData(png_structp) {}

		void RequestTransformations(png_structp png, png_infop info)
		{
			const png_byte colorType = png_get_color_type(png, info);
			const png_byte bitDepth = png_get_bit_depth(png, info);
			const bool hasTRNS = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
			if (colorType == PNG_COLOR_TYPE_PALETTE)
			{
				png_set_palette_to_rgb(png);
			}
			if (hasTRNS)
			{
				png_set_tRNS_to_alpha(png);
			}
			if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
			{
				png_set_expand_gray_1_2_4_to_8(png);
			}
			if (bitDepth == 16)
			{
				png_set_strip_16(png);
			}
			if (bitDepth < 8)
			{
				png_set_packing(png);
			}
			if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
			{
				png_set_gray_to_rgb(png);
			}
			if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTRNS)
			{
				png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
			}
			double fileGamma = 0.0;
			if (png_get_gAMA(png, info, &fileGamma))
			{
				png_set_gamma(png, ScreenGamma, fileGamma);
			}
		}

		// Holds no object with a destructor of its own: libpng's errors jump out of it.
		bool ReadImage(png_structp png, png_infop info, IReader& reader, Image& image, Array<png_bytep>& rows)
		{
			if (setjmp(png_jmpbuf(png)))
			{
				return false;
			}
			png_set_read_fn(png, &reader, ReadData);
			// The library's own side limit is far above the engine's.
			png_set_user_limits(png, Image::MaxSize, Image::MaxSize);
			png_set_chunk_malloc_max(png, MaxChunkBytes);
			png_set_chunk_cache_max(png, MaxAncillaryChunks);
			png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, UnusedChunks, static_cast<int>(sizeof(UnusedChunks) / 5));
			png_read_info(png, info);
			RequestTransformations(png, info);
			png_read_update_info(png, info);
			const png_uint_32 width = png_get_image_width(png, info);
			const png_uint_32 height = png_get_image_height(png, info);
			if (width > Image::MaxSize || height > Image::MaxSize || png_get_rowbytes(png, info) != width * sizeof(Color))
			{
				png_error(png, "unexpected row size after transformations");
			}
			if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
			{
				image.resize(static_cast<int32>(width), static_cast<int32>(height));
				rows.resize(height);
				for (png_uint_32 y = 0; y < height; ++y)
				{
					rows[y] = reinterpret_cast<png_bytep>(image[y]);
				}
				png_read_image(png, rows.data());
			}
			else
			{
				// The first row decodes before the whole image is allocated, so a header with
				// no pixel data behind it costs one row of memory, not the picture it claims.
				image.resize(static_cast<int32>(width), 1);
				png_read_row(png, reinterpret_cast<png_bytep>(image[0]), nullptr);
				image.resize(static_cast<int32>(width), static_cast<int32>(height));
				for (png_uint_32 y = 1; y < height; ++y)
				{
					png_read_row(png, reinterpret_cast<png_bytep>(image[y]), nullptr);
				}
			}
			png_read_end(png, nullptr);
			return true;
		}

		bool WriteImage(png_structp png, png_infop info, const Image& image, const int32 filterMask, WriteTarget& target, Array<png_bytep>& rows)
		{
			if (setjmp(png_jmpbuf(png)))
			{
				return false;
			}
			png_set_write_fn(png, &target, WriteData, FlushData);
			png_set_IHDR(png, info, image.width(), image.height(), 8, PNG_COLOR_TYPE_RGBA,
				PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
			png_set_filter(png, PNG_FILTER_TYPE_BASE, filterMask);
			png_write_info(png, info);
			png_write_image(png, rows.data());
			png_write_end(png, nullptr);
			return true;
		}
	}

	Image Decode(IReader& reader)
	{
		Report report;
		png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &report, OnError, OnWarning);
		if (!png)
		{
			detail::RefuseDamagedImage(L"pngIO::Decode()", L"no decoder");
			return {};
		}
		png_infop info = png_create_info_struct(png);
		if (!info)
		{
			png_destroy_read_struct(&png, nullptr, nullptr);
			detail::RefuseDamagedImage(L"pngIO::Decode()", L"no decoder");
			return {};
		}
		Image image;
		Array<png_bytep> rows;
		const bool decoded = ReadImage(png, info, reader, image, rows);
		png_destroy_read_struct(&png, &info, nullptr);
		if (!decoded)
		{
			// A side over the engine's limit shows as a warning before the header's error.
			const bool overLimit = report.lastWarning.find("exceeds user limit") != std::string::npos;
			const String reason = CharacterSet::WidenASCII(overLimit ? report.lastWarning : report.error);
			if (overLimit)
			{
				detail::RefuseUnsupportedImage(L"pngIO::Decode()", reason);
			}
			else
			{
				detail::RefuseDamagedImage(L"pngIO::Decode()", reason);
			}
			return {};
		}
		return image;
	}

	bool Encode(const Image& image, IWriter& writer, const int32 filterMask)
	{
		if (image.isEmpty())
		{
			return false;
		}
		png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
		if (!png)
		{
			return false;
		}
		png_infop info = png_create_info_struct(png);
		if (!info)
		{
			png_destroy_write_struct(&png, nullptr);
			return false;
		}
		Array<png_bytep> rows(image.height());
		for (int32 y = 0; y < image.height(); ++y)
		{
			rows[y] = const_cast<png_bytep>(reinterpret_cast<const png_byte*>(image[y]));
		}
		WriteTarget target{ &writer };
		const bool written = WriteImage(png, info, image, filterMask, target, rows);
		png_destroy_write_struct(&png, &info);
		return written && target.complete;
	}
}
