// A test scene for models and the post effect: a beacon tower loaded from its OBJ file on a
// tiled floor under a slowly orbiting camera; an old-film post effect fades in and out every
// three seconds, and Space turns the cycle off and on.
// With BRX_SCENE_SHOT set, the window is captured into the artefacts folder once without the
// effect ("<shot>_plain") and once with it ("<shot>_effect").
#include <cmath>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/input/Key.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/system/System.h"
#include "engine/core/window/IBrixWindow.h"
#include "engine/core/window/Window.h"
#include "engine/graphics3d/forward/IForwardRenderer.h"
#include "engine/graphics3d/model/IBrixModel.h"
#include "engine/graphics3d/posteffect/PostEffect.h"
#include "engine/graphics3d/primitive/IBrixPrimitive.h"
#include "tests/graphics3d/model/CubeScene.h"
#include "tests/support/GameProcess.h"

namespace
{
	using namespace brx;

	// At 60 frames a second, which the camera's frame / 60.0 also assumes, 180 frames make the
	// three-second cycle.
	constexpr uint32 CycleFrames = 180;

	// Frame 30 lies in the first half of the cycle, where EffectAmount gives 0, so this capture is
	// plain.
	constexpr uint32 PlainShotFrame = 30;

	// The frame drawn before this capture is 139: in = 49/20 = 2.45 and out = 41/20 = 2.05, so the
	// amount is clamped to 1 and the effect is at full strength.
	constexpr uint32 EffectShotFrame = 140;

	// Builds a world matrix by rows: uniform scale s, a turn in radians about the vertical axis,
	// and the translation in the last row.
	Mat4x4 Place(const float s, const float x, const float y, const float z, const float turn = 0.0f)
	{
		Mat4x4 m;
		m.r[0] = { s * std::cos(turn), 0.0f, -s * std::sin(turn), 0.0f };
		m.r[1].y = s;
		m.r[2] = { s * std::sin(turn), 0.0f, s * std::cos(turn), 0.0f };
		m.r[3] = { x, y, z, 1.0f };
		return m;
	}

	// Tiles of 16 pixels alternate two shades, and the first row and column of each tile are drawn
	// as a darker seam; for example (17, 3) is in tile (1, 0), whose sum is odd, so it gets the
	// darker tile shade.
	Texture FloorTexture()
	{
		Image image(64, 64);
		for (int32 y = 0; y < 64; ++y)
		{
			for (int32 x = 0; x < 64; ++x)
			{
				const bool seam = x % 16 == 0 || y % 16 == 0;
				const bool light = ((x / 16) + (y / 16)) % 2 == 0;
				image(x, y) = seam ? Color(60, 70, 86) : light ? Color(122, 134, 152) : Color(104, 116, 136);
			}
		}
		return Texture(image);
	}

	// Slot 0 gets a light with a direction, and slot 1 a warm point lamp above the centre whose
	// falloff uses attenuation entries 0 and 2; linear fog runs from 9 to 22.
	void SetUpLights(IForwardRenderer& forward)
	{
		forward.setAmbientColor(ColorF(0.28, 0.3, 0.38));
		Light moon;
		moon.direction = Vec3(-0.5, 0.75, -0.45);
		moon.diffuseColor = ColorF(0.85, 0.88, 0.95);
		forward.setLight(0, moon);
		Light lamp;
		lamp.type = static_cast<int32>(LightType::Point);
		lamp.position = Vec3(0, 2.4, 0);
		lamp.attenuation[0] = 1.0;
		lamp.attenuation[2] = 0.25;
		lamp.diffuseColor = ColorF(1.0, 0.7, 0.3);
		forward.setLight(1, lamp);
		forward.setFog(MakeLinearFog(ColorF(0.043, 0.086, 0.13), 9.0, 22.0));
	}

	// 0 to 1 and back within each cycle: off for the first half, a short fade, on, a short fade.
	float EffectAmount(const uint32 frame)
	{
		// Frame 100 gives t = 100, in = 0.5 and out = 4, so 0.5; frame 175 gives in = 4.25 and out
		// = 0.25, so 0.25.
		const uint32 t = frame % CycleFrames;
		const uint32 half = CycleFrames / 2;
		const float fade = 20.0f;
		if (t < half)
		{
			return 0.0f;
		}
		const float in = static_cast<float>(t - half) / fade;
		const float out = static_cast<float>(CycleFrames - t) / fade;
		return std::min(1.0f, std::min(in, out));
	}
}

void Main()
{
	using namespace brx;
	constexpr Size WindowSize{ 640, 360 };
	System::SetExitEvent(WindowEvent::CloseButton);
	Window::Resize(WindowSize, true);
	Window::SetTitle(L"Brix model scene");

	wchar_t shot[MAX_PATH] = {};
	// Captures happen only when the variable is set and non-empty.
	const bool saving = ::GetEnvironmentVariableW(L"BRX_SCENE_SHOT", shot, MAX_PATH) > 0;
	IForwardRenderer& forward = *BrixEngine::GetForwardRenderer();
	IBrixModel& models = *BrixEngine::GetModel();
	const uint32 beacon = models.create(String(L"" BRX_MODEL_SCENE_DIR L"beacon.obj"));
	models.loadTextures(beacon);
	const PixelShader oldFilm(String(L"" BRX_POSTEFFECT_DIR L"PSOldFilm.cso"), true);
	// A shader that does not load is logged as a Fail line, which the run tests look for, and the
	// effect is then never set below.
	if (oldFilm.isEmpty())
	{
		Logger::WriteLiteral(LogLevel::Fail, L"The post-effect shader did not load.");
	}
	ConstantBufferBase effectConstants;
	effectConstants.setSize(sizeof(Float4));
	const Texture floor = FloorTexture();
	const Mesh& floorMesh = BrixEngine::GetPrimitive()->getMesh(0);
	SetUpLights(forward);

	bool cycling = true;
	uint32 frame = 0;
	do
	{
		if (Key(VK_SPACE).clicked())
		{
			cycling = !cycling;
		}
		// The camera turns 0.35 radians per second at 60 frames a second, on a circle of radius 5
		// at height 2.6, always aimed at the tower's middle.
		const double angle = frame / 60.0 * 0.35;
		Camera camera;
		camera.position = Vec3(5.0 * std::sin(angle), 2.6, -5.0 * std::cos(angle));
		camera.lookAt = Vec3(0, 1.2, 0);
		forward.setCamera(camera);
		forward.addMesh(floorMesh, 0, 0xFFFFFFFF, floor, Place(16, 0, 0, 0), ColorF(1, 1, 1));
		const struct
		{
			float x, z, scale, turn;
		} beacons[] = { { 0.0f, 0.0f, 1.0f, 0.0f }, { -2.6f, 2.2f, 0.6f, 0.4f }, { 2.8f, 1.6f, 0.75f, 1.1f } };
		for (const auto& b : beacons)
		{
			// Every node of the beacon is drawn with its own mesh, texture and diffuse colour,
			// once for each of the three placements.
			for (const ModelNode& node : models.data(beacon).nodes)
			{
				forward.addMesh(node.mesh, 0, 0xFFFFFFFF, test::DiffuseTexture(node), Place(b.scale, b.x, 0, b.z, b.turn), node.material.diffuse);
			}
		}

		const float amount = cycling ? EffectAmount(frame) : 0.0f;
		// The shader is set only when the effect turns on; after that only the constants change
		// each frame, with the amount in x and the time in seconds in y.
		if (amount > 0.0f && !oldFilm.isEmpty())
		{
			if (!PostEffect::IsActive())
			{
				PostEffect::SetPixelShader(oldFilm);
			}
			alignas(16) const Float4 row[1] = { { amount, static_cast<float>(frame / 60.0), 0.0f, 0.0f } };
			PostEffect::SetConstants(0, effectConstants, row, 1);
		}
		else if (PostEffect::IsActive())
		{
			// Clears the effect once the amount drops to 0, the cycle is switched off, or the
			// shader is empty.
			PostEffect::Clear();
		}
		++frame;
		// The loop ends only when Update returns false; the model is released after it.
		if (!System::Update())
		{
			break;
		}
		// frame has already been advanced and the frame presented, so it counts the frames shown
		// so far.
		if (saving && (frame == PlainShotFrame || frame == EffectShotFrame))
		{
			const HWND window = BrixEngine::GetWindow()->getHandle();
			test::SaveWindowShot(window, String(shot) + (frame == PlainShotFrame ? L"_plain" : L"_effect"));
		}
	} while (true);
	models.release(beacon);
}
