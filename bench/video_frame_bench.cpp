// Per-frame pixel work of the video writer (DIB and RGB32 packing) and of face
// detection (RGBA into its 3-channel matrix) for a 1280 x 720 frame, against the
// 16.7 ms that one frame lasts at 60 frames per second.
// Run by hand: brx_video_frame_bench.exe [repeats]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "engine/data/image/Image.h"
#include "engine/media/objectdetection/CObjectDetection.h"
#include "engine/media/videowriter/VideoWriter.h"

namespace
{
	template <class Function>
	void Measure(const char* name, const int repeats, Function&& function)
	{
		function();
		const auto start = std::chrono::steady_clock::now();
		for (int i = 0; i < repeats; ++i)
		{
			function();
		}
		const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / repeats;
		std::printf("%-34s %7.2f ms  (%5.1f %% of a 60 fps frame)\n", name, ms, ms * 100.0 / (1000.0 / 60.0));
	}
}

int main(int argc, char** argv)
{
	const int repeats = argc > 1 ? std::atoi(argv[1]) : 50;
	constexpr int w = 1280, h = 720;
	brx::Image frame(w, h);
	for (int y = 0; y < h; ++y)
	{
		for (int x = 0; x < w; ++x)
		{
			frame(x, y) = brx::Color(static_cast<brx::uint8>(x), static_cast<brx::uint8>(y), static_cast<brx::uint8>(x ^ y), 255);
		}
	}
	const int stride = brx::detail::VideoDIBStride(w);
	std::vector<brx::uint8> dib(static_cast<size_t>(stride) * h), words(static_cast<size_t>(w) * h * 4);
	Measure("writer: 24-bit DIB (AVI)", repeats, [&] { brx::detail::PackVideoDIB(frame, stride, dib.data()); });
	Measure("writer: RGB32 bottom-up (H.264)", repeats, [&] { brx::detail::PackVideoRGB32(frame, true, words.data()); });
	Measure("writer: RGB32 top-down (WMV)", repeats, [&] { brx::detail::PackVideoRGB32(frame, false, words.data()); });
	brx::CObjectDetection detection;
	Measure("detector: RGBA to 3-channel matrix", repeats, [&] { detection.copyImage(frame); });
	return 0;
}
