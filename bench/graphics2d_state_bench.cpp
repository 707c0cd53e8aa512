// Nanoseconds per render-state set: the current key (no Direct3D call) against
// alternating keys (one call each, objects from the cache). Needs an X display.
// Run by hand: wine brx_graphics2d_state_bench.exe [iterations]
#include <cstdio>
#include <cstdlib>
#include <windows.h>
#include "bench/Measure.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/renderstate/D3D11RenderStates.h"

using bench::Measure;

int main(int argc, char** argv)
{
	const brx::uint64 iterations = (argc > 1) ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
	using namespace brx;

	// Test mode: a failed start-up reports in the log instead of a message box.
	::SetEnvironmentVariableW(L"BRX_TEST_MODE", L"1");
	BrixEngine engine;
	if (!BrixEngine::GetSystem()->init())
	{
		std::printf("engine start-up failed (no X display?)\n");
		return 1;
	}
	IBrixGraphics* const graphics = BrixEngine::GetGraphics();
	D3D11BlendState& blend = *graphics->getBlendState();
	D3D11SamplerState& sampler = *graphics->getSamplerState();
	const BlendState blends[2] = { BlendState::Default, BlendState::Additive };
	const SamplerState samplers[2] = { SamplerState::ClampPoint, SamplerState::WrapLinear };

	Measure("BlendState::set, current key", iterations, [&](brx::uint64) { blend.set(BlendState::Default); });
	Measure("BlendState::set, alternating keys", iterations, [&](brx::uint64 i) { blend.set(blends[i & 1]); });
	Measure("SamplerState::setPS, current key", iterations, [&](brx::uint64) { sampler.setPS(0, SamplerState::ClampPoint); });
	Measure("SamplerState::setPS, alternating keys", iterations, [&](brx::uint64 i) { sampler.setPS(0, samplers[i & 1]); });

	// The window must be gone before its class is unregistered at teardown.
	BrixEngine::GetSystem()->closeWindow();
	return 0;
}
