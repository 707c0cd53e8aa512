// Image decoding and scaling through the engine beside the same work done with the
// libraries directly, so the engine's own overhead shows: PNG decode (libpng),
// JPEG decode (TurboJPEG) and scaling (OpenCV). MB/s counts decoded RGBA bytes
// (for scaling, source bytes). Run by hand: brx_image_codec_bench.exe [side] [repeats]
#include <png.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <opencv2/imgproc.hpp>
#include <turbojpeg.h>
#include "engine/data/image/Image.h"
#include "engine/data/image/jpeg/JPEG.h"
#include "engine/data/image/png/PNG.h"
#include "engine/data/memory/ByteArray.h"

namespace
{
	// The clock covers all repeats at once; the first column is the mean time per repeat, the
	// second counts megabytes per call times repeats over the total: 16 MB, 5 repeats in 0.5 s
	// prints 100 ms and 160 MB/s.
	template <class Function>
	void Measure(const char* name, const double megabytes, const int repeats, Function&& function)
	{
		const auto start = std::chrono::steady_clock::now();
		for (int i = 0; i < repeats; ++i)
		{
			function();
		}
		const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		std::printf("%-36s %8.1f ms %10.1f MB/s\n", name, seconds * 1000.0 / repeats, megabytes * repeats / seconds);
	}

	// Photograph-like content: smooth gradients with some texture, so both codecs work realistically.
	brx::Image MakePicture(const int side)
	{
		brx::Image image(side, side);
		for (int y = 0; y < side; ++y)
		{
			for (int x = 0; x < side; ++x)
			{
				// Red ramps with x and green with y, from 0 to at most 254 since x and y stay
				// below side; blue, (x ^ y) & 0x3F, adds a fine pattern from 0 to 63 on top.
				image(x, y) = brx::Color(static_cast<brx::uint8>(x * 255 / side), static_cast<brx::uint8>(y * 255 / side),
					static_cast<brx::uint8>((x ^ y) & 0x3F), 255);
			}
		}
		return image;
	}

	// libpng with the engine's transformations, reading straight from memory.
	struct MemorySource
	{
		const brx::uint8* data;

		size_t pos;
	};

	// libpng's read callback: copies the next size bytes from the source's position and moves the
	// position on.
	void ReadMemory(png_structp png, png_bytep out, png_size_t size)
	{
		auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
		std::copy_n(source->data + source->pos, size, out);
		source->pos += size;
	}

	void DecodePNGDirectly(const brx::ByteArray& file, std::vector<brx::uint8>& pixels)
	{
		png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
		png_infop info = png_create_info_struct(png);
		// libpng jumps back here on a read error; the structures are freed and pixels keeps
		// whatever it held by then.
		if (setjmp(png_jmpbuf(png)))
		{
			png_destroy_read_struct(&png, &info, nullptr);
			return;
		}
		// The source lives on this stack frame, which outlasts every read libpng makes before the
		// structures are destroyed.
		MemorySource source{ file.data(), 0 };
		png_set_read_fn(png, &source, ReadMemory);
		png_read_info(png, info);
		png_read_update_info(png, info);
		const png_uint_32 width = png_get_image_width(png, info);
		const png_uint_32 height = png_get_image_height(png, info);
		// Four bytes per pixel in one buffer; each row pointer below points into it, row y
		// starting at y * width * 4.
		pixels.resize(static_cast<size_t>(width) * height * 4);
		std::vector<png_bytep> rows(height);
		for (png_uint_32 y = 0; y < height; ++y)
		{
			rows[y] = pixels.data() + static_cast<size_t>(y) * width * 4;
		}
		png_read_image(png, rows.data());
		png_read_end(png, nullptr);
		png_destroy_read_struct(&png, &info, nullptr);
	}
}

int main(int argc, char** argv)
{
	const int side = (argc > 1) ? std::atoi(argv[1]) : 2048;
	const int repeats = (argc > 2) ? std::atoi(argv[2]) : 5;
	const brx::Image picture = MakePicture(side);
	// Decoded RGBA bytes in MiB: 2048 x 2048 x 4 bytes gives 16.
	const double megabytes = static_cast<double>(picture.size_bytes()) / (1 << 20);
	std::printf("%d x %d RGBA, %.1f MB, %d repeats\n", side, side, megabytes, repeats);

	// Both files are encoded once before any timing, so only decoding is measured.
	brx::ByteArray png = picture.encodePNG(brx::pngIO::AllFilters);
	brx::ByteArray jpeg = picture.encodeJPEG(90);
	std::printf("PNG %lld bytes, JPEG %lld bytes\n", static_cast<long long>(png.size()), static_cast<long long>(jpeg.size()));

	Measure("PNG decode, engine", megabytes, repeats, [&]
	{
		// Rewinds the array each repeat so the decoder starts from its first byte again.
		png.setPos(0);
		const brx::Image image = brx::pngIO::Decode(png);
		if (image.size() != picture.size())
		{
			std::printf("  decode failed\n");
		}
	});
	// The direct paths allocate their output afresh each time too, as a decoded Image must.
	Measure("PNG decode, libpng directly", megabytes, repeats, [&]
	{
		std::vector<brx::uint8> pixels;
		DecodePNGDirectly(png, pixels);
	});

	Measure("JPEG decode, engine", megabytes, repeats, [&]
	{
		jpeg.setPos(0);
		const brx::Image image = brx::jpegIO::Decode(jpeg);
		if (image.size() != picture.size())
		{
			std::printf("  decode failed\n");
		}
	});
	Measure("JPEG decode, TurboJPEG directly", megabytes, repeats, [&]
	{
		// The handle is made and destroyed inside the timed call, so its cost counts as the
		// engine's setup does.
		tjhandle handle = tjInitDecompress();
		std::vector<brx::uint8> pixels(picture.size_bytes());
		// A pitch of side * 4 with TJPF_RGBX writes four bytes per pixel, the same layout and size
		// as the RGBA buffer.
		if (tjDecompress2(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), pixels.data(), side, side * 4, side, TJPF_RGBX, 0) != 0)
		{
			std::printf("  decode failed\n");
		}
		tjDestroy(handle);
	});

	const int half = side / 2;
	// For scaling, megabytes still counts the source picture's bytes, not the output's.
	Measure("Scale to half (Area), engine", megabytes, repeats, [&]
	{
		const brx::Image small = picture.scaled(half, half, brx::Interpolation::Area);
	});
	Measure("Scale to half (Area), OpenCV", megabytes, repeats, [&]
	{
		// The Mat wraps the picture's pixels without a copy; the cast is only for the Mat
		// constructor, and resize only reads from it.
		const cv::Mat from(side, side, CV_8UC4, const_cast<brx::uint8*>(picture.dataAsUint8()));
		cv::Mat to(half, half, CV_8UC4);
		cv::resize(from, to, to.size(), 0.0, 0.0, cv::INTER_AREA);
	});
	// target stays alive across repeats, while the OpenCV version makes its output Mat afresh on
	// each.
	brx::Image target;
	Measure("Scale x1.5 (Lanczos) into target, engine", megabytes, repeats, [&]
	{
		// Scales to 1.5 times the side: 2048 becomes 3072.
		picture.scaleTo(target, side * 3 / 2, side * 3 / 2, brx::Interpolation::Lanczos);
	});
	Measure("Scale x1.5 (Lanczos), OpenCV", megabytes, repeats, [&]
	{
		const cv::Mat from(side, side, CV_8UC4, const_cast<brx::uint8*>(picture.dataAsUint8()));
		cv::Mat to(side * 3 / 2, side * 3 / 2, CV_8UC4);
		cv::resize(from, to, to.size(), 0.0, 0.0, cv::INTER_LANCZOS4);
	});
	return 0;
}
