// A test scene for the 3D renderers: the built-in primitives on a floor under an orbiting camera.
// Forward (the default): two lights, linear fog, a line grid and billboards. With BRX_SCENE_MODE
// "deferred": the same solids through the G-buffer, casting shadows from the sun, lit by a ring of
// moving point lights under height fog, copied with the anti-aliasing mode of BRX_SCENE_AA (0, 1 or 2;
// 1 when unset), still with the forward grid over them.
// With BRX_SCENE_SHOT set, every presented frame is written there, so the last one stays.
#include <cmath>
#include <cstdlib>
#include <string>
#include <numbers>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/System.h"
#include "engine/core/window/Window.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics3d/deferred/IDeferredRenderer.h"
#include "engine/graphics3d/forward/IForwardRenderer.h"
#include "engine/graphics3d/shadow/IShadowRenderer.h"
#include "engine/graphics3d/mesh/MeshData.h"
#include "engine/graphics3d/primitive/IBrixPrimitive.h"
#include "tests/support/TextureReadBack.h"

namespace
{
	using namespace brx;

	// Scale on the diagonal and position in row 3, with no rotation; row 3 is set whole so its w
	// is 1. DrawDeferredScene overwrites rows 0 and 2 to add a turn.
	Mat4x4 Place(const float sx, const float sy, const float sz, const float x, const float y, const float z)
	{
		Mat4x4 m;
		m.r[0].x = sx;
		m.r[1].y = sy;
		m.r[2].z = sz;
		m.r[3] = { x, y, z, 1.0f };
		return m;
	}

	// 64 by 64 checks of 8-pixel cells: pixel (10, 3) is in cell 1 + 0 = 1, which is odd, so it is
	// dark.
	Texture FloorTexture()
	{
		Image image(64, 64);
		for (int32 y = 0; y < 64; ++y)
		{
			for (int32 x = 0; x < 64; ++x)
			{
				const bool light = ((x / 8) + (y / 8)) % 2 == 0;
				image(x, y) = light ? Color(208, 200, 184) : Color(150, 140, 128);
			}
		}
		return Texture(image);
	}

	// Sun in slot 0 and a blue point lamp 2.2 above the centre in slot 1; the fog runs linearly
	// from 12 to 30.
	void SetUpLights(IForwardRenderer& forward)
	{
		forward.setAmbientColor(ColorF(0.25, 0.27, 0.32));
		Light sun;
		sun.direction = Vec3(-0.45, 0.8, -0.4);
		sun.diffuseColor = ColorF(0.95, 0.88, 0.75);
		forward.setLight(0, sun);
		Light lamp;
		lamp.type = static_cast<int32>(LightType::Point);
		lamp.position = Vec3(0, 2.2, 0);
		lamp.attenuation[0] = 1.0;
		lamp.attenuation[2] = 0.15;
		lamp.diffuseColor = ColorF(0.35, 0.55, 1.0);
		forward.setLight(1, lamp);
		forward.setFog(MakeLinearFog(ColorF(0.62, 0.7, 0.82), 12.0, 30.0));
	}

	// primitive is a getMesh index; x and z place the solid on the floor, lift raises it, and
	// scale is uniform.
	struct Solid
	{
		uint32 primitive;
		float x, z, scale, lift;
		ColorF color;
	};

	const Solid Solids[] = {
		{ 1, -3.0f, 0.0f, 1.2f, 0.6f, ColorF(0.86, 0.36, 0.28) },
		{ 2, -1.0f, 1.6f, 0.7f, 0.7f, ColorF(0.32, 0.74, 0.42) },
		{ 3, 1.2f, -1.8f, 0.8f, 0.02f, ColorF(0.9, 0.78, 0.3) },
		{ 4, 1.4f, 1.4f, 0.6f, 0.6f, ColorF(0.36, 0.5, 0.88) },
		{ 5, 3.2f, -0.2f, 0.8f, 0.0f, ColorF(0.78, 0.42, 0.82) },
		{ 6, -1.0f, -2.4f, 1.4f, 0.7f, ColorF(0.95, 0.95, 0.95) },
	};

	// Radius 9 at height 4.5, turning 0.6 rad per second. At time 0 it stands at (0, 4.5, -9), and
	// a full turn takes 2π / 0.6 ≈ 10.5 s, about 628 frames at the fixed step.
	Camera OrbitCamera(const double time)
	{
		const double angle = time * 0.6;
		Camera camera;
		camera.position = Vec3(9.0 * std::sin(angle), 4.5, -9.0 * std::cos(angle));
		camera.lookAt = Vec3(0, 0.6, 0);
		return camera;
	}

	// Thirteen lines each way from -6 to 6, raised 0.01; the axes drawn after them use 0.02.
	void DrawGrid(IForwardRenderer& forward)
	{
		const Color gridColor[2] = { Color(70, 80, 96), Color(70, 80, 96) };
		for (int i = -6; i <= 6; ++i)
		{
			forward.addLine(Vec3(i, 0.01, -6), Vec3(i, 0.01, 6), gridColor);
			forward.addLine(Vec3(-6, 0.01, i), Vec3(6, 0.01, i), gridColor);
		}
	}

	void DrawScene(IForwardRenderer& forward, IBrixPrimitive& primitives, const Texture& floor, const Mesh& sky, const double time)
	{
		forward.setCamera(OrbitCamera(time));

		// Past the fog's end, so it shows the fog colour all round.
		forward.addMesh(sky, 0, 0xFFFFFFFF, none, Place(1, 1, 1, 0, 0, 0), ColorF(1, 1, 1));
		forward.addMesh(primitives.getMesh(0), 0, 12, floor, Place(24, 1, 24, 0, 0, 0), ColorF(1, 1, 1));
		for (const Solid& s : Solids)
		{
			forward.addMesh(primitives.getMesh(s.primitive), 0, 0xFFFFFFFF, none, Place(s.scale, s.scale, s.scale, s.x, s.lift, s.z), s.color);
		}

		DrawGrid(forward);
		const Color axis[3][2] = { { Color(255, 64, 64), Color(255, 64, 64) }, { Color(64, 255, 64), Color(64, 255, 64) }, { Color(64, 128, 255), Color(64, 128, 255) } };
		forward.addLine(Vec3(0, 0.02, 0), Vec3(2, 0.02, 0), axis[0]);
		forward.addLine(Vec3(0, 0.02, 0), Vec3(0, 2, 0), axis[1]);
		forward.addLine(Vec3(0, 0.02, 0), Vec3(0, 0.02, 2), axis[2]);

		// Twelve billboards 30° apart on a circle of radius 4.5, turning 1.3 rad per second and
		// bobbing between 1.3 and 1.9; green rises 0.03 per index, from 0.55 to 0.88.
		Array<Billboard> sparks(12);
		for (size_t i = 0; i < sparks.size(); ++i)
		{
			const double a = time * 1.3 + static_cast<double>(i) * (2 * std::numbers::pi / 12);
			sparks[i].position = Float4{ static_cast<float>(4.5 * std::cos(a)), static_cast<float>(1.6 + 0.3 * std::sin(3 * a)), static_cast<float>(4.5 * std::sin(a)), 1.0f };
			sparks[i].width = 0.35f;
			sparks[i].height = 0.35f;
			sparks[i].color = Float4{ 1.0f, 0.55f + 0.03f * static_cast<float>(i), 0.2f, 0.85f };
		}
		forward.addBillboards(primitives.getMesh(6), sparks, 0, static_cast<uint32>(sparks.size()), none);
	}

	// Slots 1 to 96; slot 0 is the sun.
	constexpr uint32 MovingLights = 96;

	void SetUpDeferredLights(IDeferredRenderer& deferred, IShadowRenderer& shadow)
	{
		deferred.setAmbientColor(ColorF(0.16, 0.17, 0.22));
		Light sun;
		sun.direction = Vec3(-0.4, 0.85, -0.5);
		sun.diffuseColor = ColorF(0.75, 0.7, 0.6);
		deferred.setLight(0, sun);
		ShadowLight shadowLight;
		shadowLight.position = Vec3(-8, 17, -10);
		shadowLight.lookAt = Vec3(0, 0, 0);
		shadowLight.fovDegrees = 40;
		deferred.setShadowLight(shadowLight);
		shadow.setShadowLight(shadowLight);
		deferred.setFog(MakeHeightFog(ColorF(0.55, 0.62, 0.75), 0.08, 0.06));
	}

	// Point lights circling the solids at three heights, each its own hue.
	void MoveLights(IDeferredRenderer& deferred, const double time)
	{
		for (uint32 i = 0; i < MovingLights; ++i)
		{
			const double phase = static_cast<double>(i) / MovingLights * 2 * std::numbers::pi;
			// i % 3 picks the ring (2, 4.2 or 6.4) and the speed (0.5, 0.75 or 1 rad per second);
			// odd lights turn one way and even ones the other. Light 4 gets ring 4.2, speed 0.75,
			// negative direction.
			const double ring = 2.0 + (i % 3) * 2.2;
			const double a = phase + time * (0.5 + 0.25 * (i % 3)) * ((i % 2) ? 1 : -1);
			Light lamp;
			lamp.type = static_cast<int32>(LightType::Point);
			// The height bobs between 0.05 and 0.65.
			lamp.position = Vec3(ring * std::cos(a), 0.35 + 0.3 * std::sin(time * 2 + phase * 3), ring * std::sin(a));
			lamp.attenuation[0] = 1.0;
			lamp.attenuation[1] = 2.0;
			lamp.attenuation[2] = 6.0;
			const double h = phase * 3;
			// Three cosines 2.094 apart walk the hue round, and h = 3 × phase goes round three
			// times over the 96 lights. At h = 0 the colour is (1, 0.25, 0.25).
			lamp.diffuseColor = ColorF(0.5 + 0.5 * std::cos(h), 0.5 + 0.5 * std::cos(h - 2.094), 0.5 + 0.5 * std::cos(h + 2.094));
			deferred.setLight(1 + i, lamp);
		}
	}

	void DrawDeferredScene(IDeferredRenderer& deferred, IShadowRenderer& shadow, IForwardRenderer& forward, IBrixPrimitive& primitives, const Texture& floor, const Mesh& sky, const double time)
	{
		const Camera camera = OrbitCamera(time);
		deferred.setCamera(camera);
		// The forward renderer gets the same camera, because its grid is drawn over the deferred
		// image.
		forward.setCamera(camera);
		MoveLights(deferred, time);
		deferred.addMesh(sky, 0, 0xFFFFFFFF, none, Place(1, 1, 1, 0, 0, 0), ColorF(0.55, 0.62, 0.75));
		deferred.addMesh(primitives.getMesh(0), 0, 12, floor, Place(24, 1, 24, 0, 0, 0), ColorF(1, 1, 1));
		for (const Solid& s : Solids)
		{
			// A slow turn makes the shadows move.
			Mat4x4 world = Place(s.scale, s.scale, s.scale, s.x, s.lift, s.z);
			// Turn about y: rows 0 and 2 become the turn times scale, while row 1 and the position
			// from Place stay. At time 0, c = 1 and n = 0 give Place's matrix back.
			const float c = static_cast<float>(std::cos(time * 0.8)), n = static_cast<float>(std::sin(time * 0.8));
			world.r[0] = { c * s.scale, 0, -n * s.scale, 0 };
			world.r[2] = { n * s.scale, 0, c * s.scale, 0 };
			const Mesh& mesh = primitives.getMesh(s.primitive);
			deferred.addMesh(mesh, 0, 0xFFFFFFFF, none, world, s.color);
			// Only the solids are given to the shadow renderer; the floor and sky are not.
			shadow.addMesh(mesh, 0, 0xFFFFFFFF, none, world);
		}
		DrawGrid(forward);
	}

	// The composed scene target, not the back buffer: the swap chain discards that on present.
	void SaveFrame(const String& path)
	{
		IBrixGraphics* const graphics = BrixEngine::GetGraphics();
		ID3D11Device* const device = graphics->getDevice()->getDevice();
		ID3D11DeviceContext* const context = graphics->getDevice()->getContext();
		ID3D11Texture2D* const scene = graphics->getRenderTarget()->getScene().getTexture2D();
		if (!scene)
		{
			return;
		}
		D3D11_TEXTURE2D_DESC desc = {};
		scene->GetDesc(&desc);
		ComPtr<ID3D11Texture2D> resolved;
		ID3D11Texture2D* source = scene;
		// A multisampled texture is resolved into a single-sample copy of the same size and
		// format, with no bind flags, before it is read back.
		if (desc.SampleDesc.Count > 1)
		{
			desc.SampleDesc = { 1, 0 };
			desc.BindFlags = 0;
			if (FAILED(device->CreateTexture2D(&desc, nullptr, resolved.put())))
			{
				return;
			}
			context->ResolveSubresource(resolved.get(), 0, scene, 0, desc.Format);
			source = resolved.get();
		}
		Image frame = test::ReadBack(device, context, source, Rect(0, 0, static_cast<int32>(desc.Width), static_cast<int32>(desc.Height)));
		for (int32 y = 0; y < frame.height(); ++y)
		{
			for (int32 x = 0; x < frame.width(); ++x)
			{
				// Alpha is forced to 255, so the saved image is opaque whatever alpha the scene
				// wrote.
				frame(x, y).a = 255;
			}
		}
		// Nothing is written when the read-back gave an empty image.
		if (!frame.isEmpty())
		{
			frame.save(path);
		}
	}
}

void Main()
{
	using namespace brx;
	constexpr Size WindowSize{ 640, 360 };
	System::SetExitEvent(WindowEvent::CloseButton);
	Window::Resize(WindowSize, true);
	Window::SetTitle(L"Brix forward scene");

	wchar_t shot[MAX_PATH] = {};
	const bool saving = ::GetEnvironmentVariableW(L"BRX_SCENE_SHOT", shot, MAX_PATH) > 0;
	IForwardRenderer& forward = *BrixEngine::GetForwardRenderer();
	IBrixPrimitive& primitives = *BrixEngine::GetPrimitive();
	const Texture floor = FloorTexture();
	// Quality 16, turned inside out so its faces show from within.
	const Mesh sky(MeshData::Sphere(60.0, 16, true));
	wchar_t mode[32] = {};
	// Only the exact text deferred selects deferred mode; any other value runs forward.
	const bool deferredMode = ::GetEnvironmentVariableW(L"BRX_SCENE_MODE", mode, 32) > 0 && std::wstring(mode) == L"deferred";
	IDeferredRenderer& deferred = *BrixEngine::GetDeferredRenderer();
	IShadowRenderer& shadow = *BrixEngine::GetShadowRenderer();
	// The deferred and shadow renderers are fetched in either mode, but only set up in deferred
	// mode.
	if (deferredMode)
	{
		wchar_t aa[8] = {};
		// _wtoi gives 0 for text that is not a number, so such a value asks for mode 0.
		deferred.setAntiAliasing(::GetEnvironmentVariableW(L"BRX_SCENE_AA", aa, 8) > 0 ? _wtoi(aa) : 1);
		SetUpDeferredLights(deferred, shadow);
		Window::SetTitle(L"Brix deferred scene");
	}
	else
	{
		SetUpLights(forward);
	}
	uint32 frame = 0;
	do
	{
		// A fixed step, so a test run shows the same frames on any machine.
		if (deferredMode)
		{
			DrawDeferredScene(deferred, shadow, forward, primitives, floor, sky, frame / 60.0);
		}
		else
		{
			DrawScene(forward, primitives, floor, sky, frame / 60.0);
		}
		++frame;
	} while (System::Update() && (!saving || (SaveFrame(shot), true)));
	if (saving)
	{
		SaveFrame(shot);
	}
}
