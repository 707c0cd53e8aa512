// The frame loop's pacing: the period between frames (median, 99th percentile, extremes)
// and the CPU it costs, first for the pacer alone, then for the game's race scene run
// through the real frame loop (present and pacing), where the race timer's advance is
// compared with the wall clock. Needs an X display for the second part.
// Run by hand: wine brx_frame_pacing_bench.exe [frames] [stage folder]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>
#include <windows.h>
#include "bench/RaceSetup.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/FramePacer.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/core/system/System.h"
#include "engine/core/time/Time.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/TextureManager.h"
#include "game/play/GameScene.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"

namespace
{
	using brx::uint64;

	// CPU time (user and kernel) of the calling thread, in nanoseconds.
	uint64 ThreadCpuNanosec()
	{
		FILETIME created, exited, kernel, user;
		if (!::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user))
		{
			return 0;
		}
		const auto ns = [](const FILETIME& t) { return ((static_cast<uint64>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 100; };
		return ns(kernel) + ns(user);
	}

	// Periods in ms; cpu in ms over the same span.
	void Report(const char* name, std::vector<double> periods, const double cpu)
	{
		const double wall = std::accumulate(periods.begin(), periods.end(), 0.0);
		std::sort(periods.begin(), periods.end());
		const size_t n = periods.size();
		std::printf("%s: %zu frames, period ms: median %.3f, 99th %.3f, 1st %.3f, min %.3f, max %.3f; %.2f fps; CPU %.1f%% of a core\n",
			name, n, periods[n / 2], periods[std::min(n - 1, n * 99 / 100)], periods[n / 100], periods.front(), periods.back(),
			1000.0 * n / wall, 100.0 * cpu / wall);
	}

	// The pacer with nothing else in the frame: what waiting costs.
	void PacerAlone(const int frames)
	{
		brx::FramePacer pacer;
		std::printf("waitable timer: %s\n", pacer.highResolution() ? "high resolution" : "plain, 1 ms system period");
		std::vector<double> periods;
		pacer.pace();
		uint64 last = brx::Time::GetNanosec();
		const uint64 cpu0 = ThreadCpuNanosec();
		for (int i = 0; i < frames; ++i)
		{
			pacer.pace();
			const uint64 now = brx::Time::GetNanosec();
			periods.push_back(static_cast<double>(now - last) / 1e6);
			last = now;
		}
		Report("pacer alone", periods, static_cast<double>(ThreadCpuNanosec() - cpu0) / 1e6);
	}

	// The race on a sample stage through System::Update, which renders, presents and paces.
	int RaceLoop(const int frames, const std::string& folder)
	{
		using namespace brx;
		::SetEnvironmentVariableW(L"BRX_TEST_MODE", L"1");
		BrixEngine engine;
		if (!bench::PrepareRace(folder))
		{
			return 1;
		}
		int exitCode = 0;
		{
			GameScene scene;
			scene.controls = [] {
				RaceControls c;
				c.run.right = true;
				return c;
			};
			if (!scene.enter())
			{
				std::printf("the race did not start\n");
				AssetArchives::Instance().release();
				return 1;
			}
			const Player& player = Player::Instance();
			std::vector<double> periods;
			uint32 frame = 0;
			// Until the countdown is over; the timer then runs.
			while (player.raceState < 2 && frame < 1000 && System::Update())
			{
				scene.frame(++frame);
			}
			const double timer0 = scene.hud.timer.totalTime;
			const uint64 start = Time::GetNanosec();
			uint64 last = start;
			const uint64 cpu0 = ThreadCpuNanosec();
			for (int i = 0; i < frames && player.raceState == 2 && System::Update(); ++i)
			{
				scene.frame(++frame);
				const uint64 now = Time::GetNanosec();
				periods.push_back(static_cast<double>(now - last) / 1e6);
				last = now;
			}
			const double cpu = static_cast<double>(ThreadCpuNanosec() - cpu0) / 1e6;
			if (periods.size() < 10)
			{
				std::printf("the race ended too soon\n");
				exitCode = 1;
			}
			else
			{
				Report("race frame loop", periods, cpu);
				const double wallSeconds = static_cast<double>(last - start) / 1e9;
				const double timerSeconds = (scene.hud.timer.totalTime - timer0) / 1000.0;
				std::printf("race timer: %.3f s over %.3f s of wall time, %.2f steps a second\n", timerSeconds, wallSeconds, timerSeconds * 60.0 / wallSeconds);
			}
		}
		AssetArchives::Instance().release();
		return exitCode;
	}
}

int main(int argc, char** argv)
{
	const int frames = (argc > 1) ? std::atoi(argv[1]) : 1200;
	const std::string folder = (argc > 2) ? argv[2] : "../content/Stage/01_Runway/";
	PacerAlone(frames);
	return RaceLoop(frames, folder);
}
