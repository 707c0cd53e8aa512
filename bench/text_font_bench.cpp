// Glyphs laid out and drawn per millisecond for a page of mixed Latin and Japanese text:
// cold (each round with a new font, so its atlas starts empty and every glyph is
// rasterised) and warm (the same font again, every glyph cached). Needs an X display.
// Run by hand: wine brx_text_font_bench.exe [rounds]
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
#include "engine/text_gui/font/Font.h"

int main(int argc, char** argv)
{
	const int rounds = (argc > 1) ? std::max(1, std::atoi(argv[1])) : 10;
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

	String page;
	const wchar_t* const lines[] = {
		L"The quick brown fox jumps over the lazy dog. 0123456789\n",
		L"走れ、跳べ、ゴールまで一気に駆け抜けろ！ステージ選択\n",
		L"Score:\t12345\tTime:\t01:23.45\tBest:\t00:59.99\n",
	};
	for (int i = 0; i < 12; ++i)
	{
		page += lines[i % 3];
	}
	size_t glyphs = 0;
	for (const wchar_t ch : page)
	{
		glyphs += ch >= 32 ? 1 : 0;
	}

	const auto measure = [&](const Font& font) {
		graphics->clear();
		const uint64 begin = Time::GetNanosec();
		font.draw(page, Vec2(10, 10));
		renderer->flush();
		return static_cast<double>(Time::GetNanosec() - begin) / 1e6;
	};
	std::vector<double> cold, warm;
	for (int round = 0; round < rounds; ++round)
	{
		const Font font(20, L"UmePlus P Gothic");
		cold.push_back(measure(font));
		for (int i = 0; i < 5; ++i)
		{
			warm.push_back(measure(font));
		}
	}
	std::sort(cold.begin(), cold.end());
	std::sort(warm.begin(), warm.end());
	const double coldMs = cold[cold.size() / 2];
	const double warmMs = warm[warm.size() / 2];
	std::printf("page of %zu glyphs, median of %d rounds\n", glyphs, rounds);
	std::printf("cold (empty atlas): %8.2f ms  %10.1f glyphs/ms\n", coldMs, glyphs / coldMs);
	std::printf("warm (cached):      %8.2f ms  %10.1f glyphs/ms\n", warmMs, glyphs / warmMs);
	return 0;
}
