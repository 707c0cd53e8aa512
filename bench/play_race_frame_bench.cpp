// CPU time of one in-game frame, world update and drawing queued, without the present: a
// race on a sample stage with a runner held to the right. Needs an X display.
// Run by hand: wine brx_play_race_frame_bench.exe [stage folder] [frames]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>
#include "bench/RaceSetup.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/core/time/Time.h"
#include "engine/graphics2d/renderer2d/IBrixRenderer2D.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/TextureManager.h"
#include "game/play/GameScene.h"
#include "game/play/StageData.h"

int main(int argc, char** argv)
{
	const std::string folder = (argc > 1) ? argv[1] : "../content/Stage/04_Loop/";
	const int frames = (argc > 2) ? std::atoi(argv[2]) : 3000;
	using namespace brx;

	::SetEnvironmentVariableW(L"BRX_TEST_MODE", L"1");
	BrixEngine engine;
	if (!bench::PrepareRace(folder))
	{
		return 1;
	}
	GameScene scene;
	// Held right with a jump every second: the runner keeps moving, landing and raising dust.
	uint32 frame = 0;
	scene.controls = [&frame] {
		RaceControls c;
		c.run.right = true;
		c.run.jump = frame % 60 == 0;
		return c;
	};
	if (!scene.enter())
	{
		std::printf("the race did not start\n");
		return 1;
	}
	std::vector<double> times;
	for (frame = 1; frame <= static_cast<uint32>(frames); ++frame)
	{
		const uint64 begin = Time::GetNanosec();
		scene.frame(frame);
		times.push_back(static_cast<double>(Time::GetNanosec() - begin) / 1000.0);
		BrixEngine::GetRenderer2D()->discard();
	}
	std::sort(times.begin(), times.end());
	std::printf("%s: %d frames, walls %zu, slopes %zu\n", folder.c_str(), frames, StageData::Instance().mapObjects.walls.size(),
		StageData::Instance().mapObjects.slopes.size());
	std::printf("in-game frame CPU us: median %.1f, 90th %.1f, max %.1f\n", times[times.size() / 2], times[times.size() * 9 / 10], times.back());
	AssetArchives::Instance().release();
	return 0;
}
