// The capture step after a present, against the 16.7 ms of one frame of a 60 fps recording:
// with nothing asked (which must cost nothing), the back buffer's read-back and copy, a
// frame kept in memory, and a frame saved as PNG (on the frame, and the writing apart from
// it), at 960 x 540 and 1920 x 1080.
// Needs an X display. Run by hand: wine brx_graphics2d_screen_capture_bench.exe [repeats]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/core/time/Time.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/swapchain/Core11SwapChain.h"

namespace
{
	constexpr double FrameMs = 1000.0 / 60.0;

	// Median milliseconds of the body over the repeats, after one warm-up call.
	template <class Body>
	double MedianMs(const int repeats, Body body)
	{
		body();
		std::vector<double> times;
		for (int i = 0; i < repeats; ++i)
		{
			const brx::uint64 begin = brx::Time::GetNanosec();
			body();
			times.push_back(static_cast<double>(brx::Time::GetNanosec() - begin) / 1e6);
		}
		std::sort(times.begin(), times.end());
		return times[times.size() / 2];
	}

	void Print(const char* name, const double ms)
	{
		std::printf("  %-36s %9.4f ms  (%6.2f %% of a 60 fps frame)\n", name, ms, ms * 100.0 / FrameMs);
	}
}

int main(int argc, char** argv)
{
	const int repeats = (argc > 1) ? std::max(1, std::atoi(argv[1])) : 20;
	using namespace brx;

	::SetEnvironmentVariableW(L"BRX_TEST_MODE", L"1");
	BrixEngine engine;
	if (!BrixEngine::GetSystem()->init())
	{
		std::printf("engine start-up failed (no X display?)\n");
		return 1;
	}
	IBrixGraphics* const graphics = BrixEngine::GetGraphics();
	Core11SwapChain& swapChain = *graphics->getSwapChain();
	FrameCapture& capture = swapChain.getCapture();
	wchar_t temp[MAX_PATH] = {};
	::GetTempPathW(MAX_PATH, temp);
	const String path = String(temp) + L"brx_capture_bench.png";

	for (const Size size : { Size(960, 540), Size(1920, 1080) })
	{
		if (!graphics->resizeBuffers(size))
		{
			std::printf("%dx%d: the buffers could not be resized\n", size.x, size.y);
			continue;
		}
		graphics->clear();
		graphics->render();
		std::printf("%d x %d, median of %d\n", size.x, size.y, repeats);

		int32 grabs = 0;
		const FrameCapture::Grab counting = [&](Image& image) { ++grabs; return swapChain.captureScreen(image); };
		const FrameCapture::Grab reading = [&](Image& image) { return swapChain.captureScreen(image); };
		const CaptureKeys noKeys;

		// Nothing pending: the per-frame price of having the capture at all.
		constexpr int Idle = 100000;
		const uint64 begin = Time::GetNanosec();
		for (int i = 0; i < Idle; ++i)
		{
			capture.step(noKeys, size, counting);
		}
		const double idleMs = static_cast<double>(Time::GetNanosec() - begin) / 1e6 / Idle;
		Print("nothing pending", idleMs);
		std::printf("  %-36s %9d\n", "back-buffer copies with nothing pending", grabs);

		Image image;
		Print("read-back and copy", MedianMs(repeats, [&] { swapChain.captureScreen(image); }));
		Print("frame in memory (step)", MedianMs(repeats, [&] { capture.requestCurrentFrame(); capture.step(noKeys, size, reading); }));
		// The frame pays for the read-back; the PNG is encoded and written apart from it. Each
		// write is let finish before the next frame, as screenshots come seconds apart, and a
		// frame read back just before stands for the game's frames, which never let the
		// device go idle as the wait does.
		std::vector<double> saveFrames;
		std::vector<double> writes;
		for (int i = 0; i <= repeats; ++i)
		{
			capture.requestCurrentFrame();
			capture.step(noKeys, size, reading);
			const uint64 begin = Time::GetNanosec();
			capture.saveCurrentFrame(path);
			capture.step(noKeys, size, reading);
			const uint64 stepped = Time::GetNanosec();
			capture.finishSaves();
			if (i > 0)
			{
				saveFrames.push_back(static_cast<double>(stepped - begin) / 1e6);
				writes.push_back(static_cast<double>(Time::GetNanosec() - stepped) / 1e6);
			}
		}
		std::sort(saveFrames.begin(), saveFrames.end());
		std::sort(writes.begin(), writes.end());
		Print("frame saved as PNG (step)", saveFrames[saveFrames.size() / 2]);
		Print("PNG encoded and written (worker)", writes[writes.size() / 2]);
	}
	::DeleteFileW(path.c_str());
	return 0;
}
