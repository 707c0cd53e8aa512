// CPU time per mesh of the forward renderer: recording N addMesh calls a frame and flushing
// them (instance upload, replay, draw submission), for N from 1,000 to 100,000, with one
// mesh repeated (runs merge into instanced draws) and with two meshes alternating (every
// call breaks the run). Beside it the deferred renderer's time per mesh with every mesh also
// recorded into the shadow renderer (record: both addMesh calls; flush: the shadow and geometry
// passes), the time to pack its 128 lights into the lighting pass's constants, and the 2D
// batch's time per sprite, all measured the same way.
// Needs an X display. Run by hand: wine brx_graphics3d_forward_bench.exe [frames]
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
#include "engine/graphics3d/deferred/CD3D11DeferredRenderer.h"
#include "engine/graphics3d/forward/CD3D11ForwardRenderer.h"
#include "engine/graphics3d/shadow/CD3D11ShadowRenderer.h"
#include "engine/graphics3d/primitive/IBrixPrimitive.h"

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
	const int frames = (argc > 1) ? std::atoi(argv[1]) : 20;
	using namespace brx;

	::SetEnvironmentVariableW(L"BRX_TEST_MODE", L"1");
	BrixEngine engine;
	if (!BrixEngine::GetSystem()->init())
	{
		std::printf("engine start-up failed (no X display?)\n");
		return 1;
	}
	IBrixGraphics* const graphics = BrixEngine::GetGraphics();
	auto* const forward = static_cast<CD3D11ForwardRenderer*>(BrixEngine::GetForwardRenderer());
	IBrixRenderer2D* const renderer2D = BrixEngine::GetRenderer2D();
	const Mesh& box = BrixEngine::GetPrimitive()->getMesh(1);
	const Mesh& cone = BrixEngine::GetPrimitive()->getMesh(5);
	const Texture texture(Image(64, 64, Color(255, 255, 255)));
	Camera camera;
	camera.position = Vec3(0, 0, -400);
	camera.lookAt = Vec3(0, 0, 0);
	forward->setCamera(camera);
	auto* const deferred = static_cast<CD3D11DeferredRenderer*>(BrixEngine::GetDeferredRenderer());
	auto* const shadow = static_cast<CD3D11ShadowRenderer*>(BrixEngine::GetShadowRenderer());
	deferred->setCamera(camera);
	// A full light table: half directional, half point lights.
	for (uint32 i = 0; i < IDeferredRenderer::LightCount; ++i)
	{
		Light light;
		light.diffuseColor = ColorF(0.5 + (i % 5) * 0.1, 0.6, 0.7);
		if (i % 2)
		{
			light.type = static_cast<int32>(LightType::Point);
			light.position = Vec3(i, 2, -static_cast<double>(i));
			light.attenuation[0] = 1;
			light.attenuation[2] = 0.1;
		}
		deferred->setLight(i, light);
	}

	std::printf("%8s  %-11s %12s %12s %12s\n", "N", "kind", "record ns", "flush ns", "draws/frame");
	for (const int n : { 1000, 10000, 30000, 100000 })
	{
		for (const bool alternate : { false, true })
		{
			std::vector<double> record, flush;
			int32 draws = 0;
			for (int frame = -3; frame < frames; ++frame)
			{
				graphics->clear();
				const uint64 t0 = Time::GetNanosec();
				for (int i = 0; i < n; ++i)
				{
					Mat4x4 world;
					world.r[3] = { static_cast<float>(i % 200 - 100), static_cast<float>((i / 200) % 200 - 100), static_cast<float>(i / 40000), 1.0f };
					forward->addMesh((alternate && (i & 1)) ? cone : box, 0, 36, none, world, ColorF(0.8, 0.6, 0.4));
				}
				const uint64 t1 = Time::GetNanosec();
				forward->flush();
				const uint64 t2 = Time::GetNanosec();
				if (frame >= 0)
				{
					record.push_back(static_cast<double>(t1 - t0) / n);
					flush.push_back(static_cast<double>(t2 - t1) / n);
					draws = forward->lastDrawCount();
				}
				graphics->render();
				graphics->present();
			}
			std::printf("%8d  %-11s %12.1f %12.1f %12d\n", n, alternate ? "alternating" : "repeated", Median(record), Median(flush), draws);

			record.clear();
			flush.clear();
			for (int frame = -3; frame < frames; ++frame)
			{
				graphics->clear();
				const uint64 t0 = Time::GetNanosec();
				for (int i = 0; i < n; ++i)
				{
					Mat4x4 world;
					world.r[3] = { static_cast<float>(i % 200 - 100), static_cast<float>((i / 200) % 200 - 100), static_cast<float>(i / 40000), 1.0f };
					const Mesh& mesh = (alternate && (i & 1)) ? cone : box;
					deferred->addMesh(mesh, 0, 36, none, world, ColorF(0.8, 0.6, 0.4));
					shadow->addMesh(mesh, 0, 36, none, world);
				}
				const uint64 t1 = Time::GetNanosec();
				shadow->flush();
				deferred->flush();
				const uint64 t2 = Time::GetNanosec();
				if (frame >= 0)
				{
					record.push_back(static_cast<double>(t1 - t0) / n);
					flush.push_back(static_cast<double>(t2 - t1) / n);
					draws = deferred->lastDrawCount();
				}
				graphics->render();
				graphics->present();
			}
			std::printf("%8d  %-11s %12.1f %12.1f %12d\n", n, alternate ? "def+sh alt" : "def+sh rep", Median(record), Median(flush), draws);
		}

		std::vector<double> spriteRecord, spriteFlush;
		for (int frame = -3; frame < frames; ++frame)
		{
			graphics->clear();
			const uint64 t0 = Time::GetNanosec();
			for (int i = 0; i < n; ++i)
			{
				const float x = static_cast<float>(i % 600);
				const float y = static_cast<float>((i / 600) % 440);
				renderer2D->drawTexturedRect(texture, FloatRect(x, y, x + 1, y + 1), FloatRect(0, 0, 1, 1), Color(255, 255, 255, 255));
			}
			const uint64 t1 = Time::GetNanosec();
			renderer2D->flush();
			const uint64 t2 = Time::GetNanosec();
			if (frame >= 0)
			{
				spriteRecord.push_back(static_cast<double>(t1 - t0) / n);
				spriteFlush.push_back(static_cast<double>(t2 - t1) / n);
			}
			graphics->render();
			graphics->present();
		}
		std::printf("%8d  %-11s %12.1f %12.1f\n", n, "2D sprites", Median(spriteRecord), Median(spriteFlush));
	}

	std::vector<double> pack;
	for (int frame = -3; frame < frames * 10; ++frame)
	{
		const uint64 t0 = Time::GetNanosec();
		deferred->packLights(true, Size(1024, 1024));
		const uint64 t1 = Time::GetNanosec();
		if (frame >= 0)
		{
			pack.push_back(static_cast<double>(t1 - t0));
		}
	}
	std::printf("128 lights packed: %.0f ns a frame\n", Median(pack));

	BrixEngine::GetSystem()->closeWindow();
	return 0;
}
