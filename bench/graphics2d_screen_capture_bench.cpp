// The capture step after a present, against the 16.7 ms of one frame of a 60 fps recording:
// first the first screenshot of a fresh process, with no warm-up of ours (each size in a
// process of its own: its frame against the plain frames before it, and the resident memory
// before the shot and after its file is written); then, warmed up, with nothing asked (which
// must cost nothing), the back buffer's read-back and copy, a frame kept in memory, and what
// a saved screenshot adds to each of the frames after it is asked for (the worst of them is
// the hitch a player sees), at 960 x 540 and 1920 x 1080.
// Needs an X display. Run by hand: wine brx_graphics2d_screen_capture_bench.exe [repeats]
// (the fresh processes run as: ... first WIDTH HEIGHT)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <future>
#include <vector>
#include <windows.h>
#include <psapi.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/core/time/Time.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/screencapture/ScreenCapture.h"
#include "engine/graphics2d/swapchain/Core11SwapChain.h"

namespace
{
	constexpr double FrameMs = 1000.0 / 60.0;

	double Median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		return values[values.size() / 2];
	}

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
		return Median(times);
	}

	void Print(const char* name, const double ms)
	{
		std::printf("  %-36s %9.4f ms  (%6.2f %% of a 60 fps frame)\n", name, ms, ms * 100.0 / FrameMs);
	}

	// The process's resident memory (its working set) in MB.
	double ResidentMB()
	{
		PROCESS_MEMORY_COUNTERS counters = {};
		counters.cb = sizeof(counters);
		if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters)))
		{
			return -1.0;
		}
		return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
	}

	// The first screenshot of this process at that size, through the swap chain's own present
	// as the game runs it: its frame and the frames after it against the plain frames before.
	int FirstShot(const brx::Size size)
	{
		using namespace brx;
		IBrixGraphics* const graphics = BrixEngine::GetGraphics();
		if (!graphics->resizeBuffers(size))
		{
			std::printf("%dx%d: the buffers could not be resized\n", size.x, size.y);
			return 1;
		}
		const auto frame = [&]
		{
			const uint64 begin = Time::GetNanosec();
			graphics->clear();
			graphics->render();
			graphics->present();
			return static_cast<double>(Time::GetNanosec() - begin) / 1e6;
		};
		std::vector<double> plain;
		for (int i = 0; i < 30; ++i)
		{
			const double ms = frame();
			if (i >= 10)
			{
				plain.push_back(ms);
			}
		}
		const double before = ResidentMB();
		wchar_t temp[MAX_PATH] = {};
		::GetTempPathW(MAX_PATH, temp);
		const String path = String(temp) + L"brx_capture_bench_first.png";
		const std::shared_future<bool> written = ScreenCapture::SaveCurrentFrame(path);
		double after[4];
		for (double& ms : after)
		{
			ms = frame();
		}
		const double whileWriting = ResidentMB();
		int frames = 0;
		while (written.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
		{
			frame();
			++frames;
		}
		for (int i = 0; i < 10; ++i)
		{
			frame();
		}
		const double afterWritten = ResidentMB();
		const double plainMs = Median(plain);
		std::printf("%d x %d, first screenshot of a fresh process (%s)\n", size.x, size.y, written.get() ? "written" : "NOT WRITTEN");
		Print("plain frame (median of 20)", plainMs);
		for (int k = 0; k < 4; ++k)
		{
			std::printf("  frame %d after asking: %9.4f ms, %+9.4f ms against a plain frame\n", k, after[k], after[k] - plainMs);
		}
		std::printf("  frames until the file was written: %d\n", frames);
		std::printf("  resident memory: %.1f MB before, %.1f MB while writing, %.1f MB after (%+.1f MB)\n",
			before, whileWriting, afterWritten, afterWritten - before);
		::DeleteFileW(path.c_str());
		return 0;
	}

	// Runs this program again for the first shot at that size, in a fresh process.
	void RunFresh(const brx::Size size)
	{
		wchar_t self[MAX_PATH] = {};
		::GetModuleFileNameW(nullptr, self, MAX_PATH);
		std::wstring command = L"\"" + std::wstring(self) + L"\" first " + std::to_wstring(size.x) + L" " + std::to_wstring(size.y);
		STARTUPINFOW startup = {};
		startup.cb = sizeof(startup);
		PROCESS_INFORMATION process = {};
		std::fflush(stdout);
		if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
		{
			std::printf("the fresh process could not be started\n");
			return;
		}
		::WaitForSingleObject(process.hProcess, INFINITE);
		::CloseHandle(process.hThread);
		::CloseHandle(process.hProcess);
	}
}

int main(int argc, char** argv)
{
	using namespace brx;
	const bool first = argc > 3 && std::strcmp(argv[1], "first") == 0;
	if (!first)
	{
		for (const Size size : { Size(960, 540), Size(1920, 1080) })
		{
			RunFresh(size);
		}
	}
	const int repeats = (argc > 1 && !first) ? std::max(1, std::atoi(argv[1])) : 20;

	::SetEnvironmentVariableW(L"BRX_TEST_MODE", L"1");
	BrixEngine engine;
	if (!BrixEngine::GetSystem()->init())
	{
		std::printf("engine start-up failed (no X display?)\n");
		return 1;
	}
	if (first)
	{
		return FirstShot(Size(std::atoi(argv[2]), std::atoi(argv[3])));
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
		// Frames after a screenshot is asked for, against the same frames without one, in
		// alternating rounds: whichever frames carry the screenshot's work (its copy, its
		// read-back, handing it to the writer) show it at their offset from the asking frame.
		// A frame is present() taken apart: the capture step, timed alone (what the frame
		// thread pays for the capture), and Present; the whole frame (clear, render, step,
		// Present) is timed
		// too, as the GPU's and the writer's share of the machine show only there. Each round
		// starts once the last file is written, as screenshots come seconds apart.
		constexpr int Offsets = 6;
		std::vector<double> shotSteps[Offsets];
		std::vector<double> plainSteps[Offsets];
		std::vector<double> shotFrames[Offsets];
		std::vector<double> plainFrames[Offsets];
		std::vector<double> latencies;
		IDXGISwapChain* const dxgiSwapChain = swapChain.getSwapChain();
		double stepMs = 0.0;
		const auto frame = [&]
		{
			const uint64 begin = Time::GetNanosec();
			graphics->clear();
			graphics->render();
			const uint64 stepBegin = Time::GetNanosec();
			capture.step(noKeys, size, reading);
			stepMs = static_cast<double>(Time::GetNanosec() - stepBegin) / 1e6;
			dxgiSwapChain->Present(1, 0);
			return static_cast<double>(Time::GetNanosec() - begin) / 1e6;
		};
		for (int i = 0; i < 2 * (repeats + 1); ++i)
		{
			const bool shot = (i % 2) == 0;
			for (int warm = 0; warm < 3; ++warm)
			{
				frame();
			}
			std::shared_future<bool> written;
			const uint64 asked = Time::GetNanosec();
			if (shot)
			{
				written = capture.saveCurrentFrame(path);
			}
			double frames[Offsets];
			double steps[Offsets];
			for (int k = 0; k < Offsets; ++k)
			{
				frames[k] = frame();
				steps[k] = stepMs;
			}
			// Frames go on until the file is there, as in the game.
			while (shot && written.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
			{
				frame();
			}
			const uint64 done = Time::GetNanosec();
			capture.finishSaves();
			if (i < 2)
			{
				continue;
			}
			for (int k = 0; k < Offsets; ++k)
			{
				(shot ? shotSteps : plainSteps)[k].push_back(steps[k]);
				(shot ? shotFrames : plainFrames)[k].push_back(frames[k]);
			}
			if (shot)
			{
				latencies.push_back(static_cast<double>(done - asked) / 1e6);
			}
		}
		double worstStep = -1e9;
		double worstFrame = -1e9;
		for (int k = 0; k < Offsets; ++k)
		{
			const double stepExtra = Median(shotSteps[k]) - Median(plainSteps[k]);
			const double frameExtra = Median(shotFrames[k]) - Median(plainFrames[k]);
			worstStep = std::max(worstStep, stepExtra);
			worstFrame = std::max(worstFrame, frameExtra);
			std::printf("  frame %d after asking: step %+8.4f ms (worst %8.4f), whole frame %8.4f ms vs %8.4f ms without: %+8.4f ms\n",
				k, stepExtra, *std::max_element(shotSteps[k].begin(), shotSteps[k].end()), Median(shotFrames[k]), Median(plainFrames[k]), frameExtra);
		}
		Print("worst step extra of a shot's frames", worstStep);
		Print("worst whole-frame extra", worstFrame);
		Print("asked to file written (frames go on)", Median(latencies));
	}
	::DeleteFileW(path.c_str());
	return 0;
}
