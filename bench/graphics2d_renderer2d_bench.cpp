// CPU time per sprite of the 2D renderer: submitting N textured sprites and N rectangles
// (the draw calls) and flushing them (vertex upload, mapping, draw submission), for N
// from 1,000 to 100,000 per frame. Needs an X display.
// Run by hand: wine brx_graphics2d_renderer2d_bench.exe [frames] [sprite side in pixels]
// With a software GPU, large sprites make the flush wait for the rasteriser once the
// GPU ring wraps; a side of 1 shows the CPU's own share.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/core/time/Time.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/renderer2d/IBrixRenderer2D.h"

namespace
{
	[[nodiscard]] double Median(std::vector<double> values)
	{
		std::sort(values.begin(), values.end());
		return values[values.size() / 2];
	}
}

int main(int argc, char** argv)
{
	const int frames = (argc > 1) ? std::atoi(argv[1]) : 30;
	const float side = (argc > 2) ? static_cast<float>(std::atof(argv[2])) : 32.0f;
	using namespace brx;

	::SetEnvironmentVariableW(L"BRX_TEST_MODE", L"1");
	BrixEngine engine;
	if (!BrixEngine::GetSystem()->init())
	{
		std::printf("engine start-up failed (no X display?)\n");
		return 1;
	}
	IBrixGraphics* const graphics = BrixEngine::GetGraphics();
	IBrixRenderer2D* const renderer = BrixEngine::GetRenderer2D();

	// One atlas of four sprites, as a game draws them.
	Image atlas(64, 64, Color(255, 255, 255));
	const Texture texture(atlas);
	const FloatRect uvs[4] = { { 0, 0, 0.5f, 0.5f }, { 0.5f, 0, 1, 0.5f }, { 0, 0.5f, 0.5f, 1 }, { 0.5f, 0.5f, 1, 1 } };
	const Color white(255, 255, 255, 255);
	const Color colors[3] = { Color(200, 40, 40), Color(40, 200, 40), Color(40, 40, 200) };

	std::printf("sprites of %g pixels, rectangles of half that side; CPU ns per draw\n", side);
	std::printf("%8s  %-8s %12s %12s\n", "N", "kind", "submit ns", "flush ns");
	for (const int n : { 1000, 10000, 30000, 100000 })
	{
		std::vector<double> spriteSubmit, spriteFlush, shapeSubmit, shapeFlush;
		for (int frame = -3; frame < frames; ++frame)
		{
			graphics->clear();
			uint64 t0 = Time::GetNanosec();
			for (int i = 0; i < n; ++i)
			{
				const float x = static_cast<float>(i % 600);
				const float y = static_cast<float>((i / 600) % 440);
				renderer->drawTexturedRect(texture, FloatRect(x, y, x + side, y + side), uvs[i & 3], white);
			}
			uint64 t1 = Time::GetNanosec();
			renderer->flush();
			uint64 t2 = Time::GetNanosec();
			if (frame >= 0)
			{
				spriteSubmit.push_back(static_cast<double>(t1 - t0) / n);
				spriteFlush.push_back(static_cast<double>(t2 - t1) / n);
			}

			t0 = Time::GetNanosec();
			for (int i = 0; i < n; ++i)
			{
				const float x = static_cast<float>(i % 600);
				const float y = static_cast<float>((i / 600) % 440);
				renderer->drawRect(FloatRect(x, y, x + side / 2, y + side / 2), colors[i % 3]);
			}
			t1 = Time::GetNanosec();
			renderer->flush();
			t2 = Time::GetNanosec();
			if (frame >= 0)
			{
				shapeSubmit.push_back(static_cast<double>(t1 - t0) / n);
				shapeFlush.push_back(static_cast<double>(t2 - t1) / n);
			}
			graphics->render();
			graphics->present();
		}
		std::printf("%8d  %-8s %12.1f %12.1f\n", n, "sprites", Median(spriteSubmit), Median(spriteFlush));
		std::printf("%8d  %-8s %12.1f %12.1f\n", n, "rects", Median(shapeSubmit), Median(shapeFlush));
	}

	BrixEngine::GetSystem()->closeWindow();
	return 0;
}
