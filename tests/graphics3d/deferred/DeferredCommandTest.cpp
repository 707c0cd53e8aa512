/*
 * Tests how the deferred (G-buffer) and shadow renderers record commands, using DeferredFixture's
 * deferred, shadow and graphics members. Variants lists what differs between the two.
 * DeferredVariants forwards each call to the renderer a variant names, so one test body checks
 * both. Added, from the fixture, returns the records after a frame's opening ones. The tests cover
 * that opening, recording only on change, draw merging and range clipping, custom pixel shaders,
 * ignored slots, a camera change mid-frame, resize, the light table's bounds, the fog shader
 * choice, and the byte layout of the lighting constants.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/core/window/Window.h"
#include "tests/graphics3d/deferred/DeferredFixture.h"

namespace brx
{
	namespace
	{
		using K = DeferredCommandKind;

		using DeferredCommands = test::DeferredFixture;

		// One of the two renderers seen through what both record alike.
		struct Variant
		{
			const char* name;

			DeferredVariant variant;

			// The unset pixel mode the frame opens with, and the custom one.
			uint32 unsetPS;

			uint32 customPS;

			// The depth comparison the opening depth-stencil record carries: GREATER_EQUAL for the
			// reversed-depth G-buffer pass, LESS_EQUAL for the shadow pass.
			uint32 depthFunc;
		};

		const Variant Variants[] = {
			{ "deferred", DeferredVariant::GBuffer, 3, 2, D3D11_COMPARISON_GREATER_EQUAL },
			{ "shadow", DeferredVariant::Shadow, 2, 1, D3D11_COMPARISON_LESS_EQUAL },
		};

		// Point lights set their type and three attenuation terms explicitly.
		Light PointLight(const double x, const double y, const double z, const ColorF& color, const double a0, const double a1, const double a2)
		{
			Light light;
			light.type = static_cast<int32>(LightType::Point);
			light.position = Vec3(x, y, z);
			light.diffuseColor = color;
			light.attenuation[0] = a0;
			light.attenuation[1] = a1;
			light.attenuation[2] = a2;
			return light;
		}

		// The type is left at Light's default, which the light-constant test counts as
		// directional.
		Light Directional(const double x, const double y, const double z, const ColorF& color)
		{
			Light light;
			light.direction = Vec3(x, y, z);
			light.diffuseColor = color;
			return light;
		}

		// Bitwise equality, so the two matrices must be computed the same way, not just closely.
		bool SameMatrix(const Mat4x4& a, const Mat4x4& b)
		{
			return std::memcmp(&a, &b, sizeof(Mat4x4)) == 0;
		}
	}

	class DeferredVariants : public test::DeferredFixture
	{
	public:
		const DeferredCommandList& list(const Variant& v) const
		{
			return v.variant == DeferredVariant::GBuffer ? deferred->getCommandList() : shadow->getCommandList();
		}

		void addBox(const Variant& v, const uint32 start = 0, const uint32 count = 36)
		{
			if (v.variant == DeferredVariant::GBuffer)
			{
				// Only the G-buffer renderer takes a colour. Primitive(1) drawn over 36 indices
				// from start is one box by default.
				deferred->addMesh(Primitive(1), start, count, none, Mat4x4(), ColorF(1, 1, 1));
			}
			else
			{
				shadow->addMesh(Primitive(1), start, count, none, Mat4x4());
			}
		}

		bool beginPS(const Variant& v, const PixelShader& shader)
		{
			return v.variant == DeferredVariant::GBuffer ? deferred->beginPS(shader) : shadow->beginPS(shader);
		}

		void endPS(const Variant& v)
		{
			v.variant == DeferredVariant::GBuffer ? deferred->endPS() : shadow->endPS();
		}

		void setSampler(const Variant& v, const uint32 stage, const uint32 slot, const SamplerState& state)
		{
			v.variant == DeferredVariant::GBuffer ? deferred->setSamplerState(stage, slot, state) : shadow->setSamplerState(stage, slot, state);
		}

		void setTexture(const Variant& v, const uint32 stage, const uint32 slot, const Texture& texture)
		{
			v.variant == DeferredVariant::GBuffer ? deferred->setTexture(stage, slot, texture) : shadow->setTexture(stage, slot, texture);
		}
	};

	TEST_F(DeferredVariants, EveryFrameOpensWithTheSame43Records)
	{
		// Seven single records, plus 8 slots for each of four sampler and texture kinds, plus four
		// closing records: 7 + 32 + 4 = 43.
		Array<int32> kinds = test::Kinds(K::None, K::Camera, K::Blend, K::Rasterizer, K::DepthStencil, K::StencilValue, K::Scissor);
		for (const K kind : { K::PSSampler, K::VSSampler, K::PSTexture, K::VSTexture })
		{
			kinds.insert(kinds.end(), 8, static_cast<int32>(kind));
		}
		for (const K kind : { K::VSMode, K::PSMode, K::Mesh, K::UploadInstances })
		{
			kinds.push_back(static_cast<int32>(kind));
		}
		ASSERT_EQ(kinds.size(), 43u);
		for (const Variant& v : Variants)
		{
			SCOPED_TRACE(v.name);
			// A drawn frame and a cleared one end alike.
			addBox(v);
			v.variant == DeferredVariant::GBuffer ? deferred->clear() : shadow->clear();
			const auto& c = list(v).commands();
			ASSERT_EQ(test::KindsOf(c), kinds);
			// The opening points at camera index 0.
			EXPECT_EQ(c[1].p[0], 0u);
			EXPECT_EQ(c[2].p[0], 0x22082628u);
			EXPECT_EQ(c[3].p[0], 0x0Fu);
			EXPECT_EQ(c[3].p[1], 0u);
			EXPECT_EQ(DepthStencilState::FromUInt64(detail::MakeUInt64(c[4].p[0], c[4].p[1])).depthFunc, v.depthFunc);
			EXPECT_EQ(c[5].p[0], 0u);
			// Records 7..22 are the pixel, then vertex, sampler slots. Records 23..38 are the
			// texture slots with id 0. Slot numbers run 0..7 twice.
			for (uint32 i = 0; i < 16; ++i)
			{
				EXPECT_EQ(c[7 + i].p[0], 0x10550111u);
				EXPECT_EQ(c[7 + i].p[2], i % 8);
				EXPECT_EQ(c[23 + i].p[0], 0u);
				EXPECT_EQ(c[23 + i].p[1], i % 8);
			}
			// The opening sets vertex mode 2, then the variant's unset pixel mode, then mesh 0.
			EXPECT_EQ(c[39].p[0], 2u);
			EXPECT_EQ(c[40].p[0], v.unsetPS);
			EXPECT_EQ(c[41].p[0], 0u);
			// After clear, the list keeps one texture reference.
			EXPECT_EQ(list(v).keptTextureCount(), 1u);
		}
	}

	TEST_F(DeferredVariants, StateIsRecordedOnlyOnChangeAndAlikeDrawsMerge)
	{
		const Texture red(Image(2, 2, Color(255, 0, 0)));
		const Texture blue(Image(2, 2, Color(0, 0, 255)));
		struct Case
		{
			const char* name;
			std::function<void(DeferredVariants&, const Variant&)> record;
			Array<int32> kinds;
		};
		const Case cases[] = {
			{ "a setter twice", [](DeferredVariants& t, const Variant& v) {
				 t.setSampler(v, 1, 3, SamplerState::ClampPoint);
				 t.setSampler(v, 1, 3, SamplerState::ClampPoint);
			 }, test::Kinds(K::PSSampler) },
			{ "the same texture id twice", [&](DeferredVariants& t, const Variant& v) {
				 t.setTexture(v, 1, 2, red);
				 // A copy of red has the same id, so the second call records nothing.
				 t.setTexture(v, 1, 2, Texture(red));
			 }, test::Kinds(K::PSTexture) },
			{ "three boxes of one range", [](DeferredVariants& t, const Variant& v) {
				 // Three identical boxes merge into one Draw whose instance count p[2] is checked
				 // below as 3.
				 for (int i = 0; i < 3; ++i)
				 {
					 t.addBox(v);
				 }
			 }, test::Kinds(K::Mesh, K::VSMode, K::PSMode, K::Draw) },
			{ "a different range", [](DeferredVariants& t, const Variant& v) {
				 t.addBox(v);
				 t.addBox(v, 6, 6);
			 }, test::Kinds(K::Mesh, K::VSMode, K::PSMode, K::Draw, K::Draw) },
			{ "a texture change between", [&](DeferredVariants& t, const Variant& v) {
				 t.addBox(v);
				 t.setTexture(v, 0, 1, blue);
				 t.addBox(v);
			 }, test::Kinds(K::Mesh, K::VSMode, K::PSMode, K::Draw, K::VSTexture, K::Draw) },
			{ "a range past the end is cut, a start at the end draws nothing", [](DeferredVariants& t, const Variant& v) {
				 // Start 30 with count 100 is cut to the 36 indices, so the draw is 30..36 with
				 // count 6. Start 36 is at the end and adds no draw.
				 t.addBox(v, 30, 100);
				 t.addBox(v, 36, 1);
			 }, test::Kinds(K::Mesh, K::VSMode, K::PSMode, K::Draw) },
		};
		for (const Variant& v : Variants)
		{
			for (const Case& c : cases)
			{
				SCOPED_TRACE(std::string(v.name) + ": " + c.name);
				// Both renderers are cleared, so each case starts from a fresh opening.
				deferred->clear();
				shadow->clear();
				c.record(*this, v);
				const Array<Renderer3DCommand> added = test::DeferredFixture::Added(list(v));
				EXPECT_EQ(test::KindsOf(added), c.kinds);
				if (std::strcmp(c.name, "three boxes of one range") == 0)
				{
					EXPECT_EQ(added.back().p[2], 3u);
					EXPECT_EQ(list(v).getVSMode(), 0);
				}
				if (std::strcmp(c.name, "a range past the end is cut, a start at the end draws nothing") == 0)
				{
					EXPECT_EQ(added.back().p[0], 30u);
					EXPECT_EQ(added.back().p[1], 6u);
				}
				if (std::strcmp(c.name, "the same texture id twice") == 0)
				{
					// The two calls keep one extra reference, not one per call.
					EXPECT_EQ(list(v).keptTextureCount(), 2u);
				}
			}
		}
	}

	TEST_F(DeferredCommands, TexturedThenUntexturedDrawsWithModesOneThenZero)
	{
		const Texture checker(Image(2, 2, Color(255, 255, 255)));
		// The textured draw records its pixel texture and pixel mode 1. The untextured one only
		// switches the pixel mode back to 0.
		deferred->addMesh(Primitive(1), 0, 36, checker, Mat4x4(), ColorF(1, 1, 1));
		deferred->addMesh(Primitive(1), 0, 36, none, Mat4x4(), ColorF(1, 1, 1));
		const Array<Renderer3DCommand> added = Added(deferred->getCommandList());
		ASSERT_EQ(test::KindsOf(added), test::Kinds(K::Mesh, K::PSTexture, K::VSMode, K::PSMode, K::Draw, K::PSMode, K::Draw));
		EXPECT_EQ(added[1].p[0], checker.id());
		EXPECT_EQ(added[3].p[0], 1u);
		EXPECT_EQ(added[5].p[0], 0u);
	}

	TEST_F(DeferredCommands, ThreeAlikeMeshesAreOneDrawInTheFrameStatistics)
	{
		for (const float x : { -1.0f, 0.0f, 1.0f })
		{
			Mat4x4 world;
			// Only the translation differs between the three boxes, so they still merge into one
			// instanced draw.
			world.r[3] = { x, 0.0f, 3.0f, 1.0f };
			deferred->addMesh(Primitive(1), 0, 36, none, world, ColorF(0.8, 0.6, 0.4));
		}
		IBrixProfiler* const profiler = BrixEngine::GetProfiler();
		profiler->beginFrameStatistics();
		graphics->clear();
		ASSERT_TRUE(graphics->render());
		// The second call follows the render, and getStatistics is then expected to report the
		// rendered frame's draw count.
		profiler->beginFrameStatistics();
		EXPECT_EQ(deferred->lastDrawCount(), 1);
		EXPECT_EQ(profiler->getStatistics().deferredDrawCalls, 1);
	}

	TEST_F(DeferredVariants, ACustomPixelShaderHoldsUntilItsEnd)
	{
		const PixelShader custom;
		for (const Variant& v : Variants)
		{
			SCOPED_TRACE(v.name);
			deferred->clear();
			shadow->clear();
			EXPECT_TRUE(beginPS(v, custom));
			// A second begin before endPS is refused.
			EXPECT_FALSE(beginPS(v, custom));
			EXPECT_EQ(list(v).getPSMode(), static_cast<int32>(v.customPS));
			addBox(v);
			// endPS restores the variant's unset mode. The second endPS below changes nothing.
			endPS(v);
			EXPECT_EQ(list(v).getPSMode(), static_cast<int32>(v.unsetPS));
			endPS(v);
			addBox(v);
			const Array<Renderer3DCommand> added = test::DeferredFixture::Added(list(v));
			// The custom shader's draw records no engine pixel mode; the one after it does.
			ASSERT_EQ(test::KindsOf(added), test::Kinds(K::CustomPS, K::Mesh, K::VSMode, K::Draw, K::PSMode, K::PSMode, K::Draw));
			// The draw after the custom shader first sees the unset mode restored by endPS, then
			// the mode 0 that its untextured draw needs.
			EXPECT_EQ(added[4].p[0], v.unsetPS);
			EXPECT_EQ(added[5].p[0], 0u);
		}
	}

	TEST_F(DeferredVariants, SlotsFromEightAndStagesPastOneAreIgnored)
	{
		const Texture texture(Image(2, 2, Color(255, 255, 255)));
		// Slots from 8 up and stages above 1 must record nothing for either sampler or texture.
		const struct
		{
			uint32 stage;
			uint32 slot;
		} ignored[] = { { 0, 8 }, { 1, 8 }, { 1, 100 }, { 2, 0 }, { 7, 1 } };
		for (const Variant& v : Variants)
		{
			for (const auto& i : ignored)
			{
				SCOPED_TRACE(std::string(v.name) + " stage " + std::to_string(i.stage) + " slot " + std::to_string(i.slot));
				deferred->clear();
				shadow->clear();
				setSampler(v, i.stage, i.slot, SamplerState::ClampPoint);
				setTexture(v, i.stage, i.slot, texture);
				EXPECT_TRUE(test::DeferredFixture::Added(list(v)).empty());
			}
		}
	}

	TEST_F(DeferredCommands, TheSecondCameraOfAFrameOpensTheNext)
	{
		Camera first;
		first.position = Vec3(1, 2, 3);
		Camera second;
		second.position = Vec3(-4, 5, -6);
		deferred->setCamera(first);
		deferred->addMesh(Primitive(1), 0, 36, none, Mat4x4(), ColorF(1, 1, 1));
		// A camera set after a draw opens a new camera record rather than replacing the first.
		deferred->setCamera(second);
		const Array<Renderer3DCommand> added = Added(deferred->getCommandList());
		ASSERT_EQ(test::KindsOf(added), test::Kinds(K::Camera, K::Mesh, K::VSMode, K::PSMode, K::Draw, K::Camera));
		// Each Camera record's p[0] indexes cameras(), so the two draws keep their own eyes.
		EXPECT_EQ(deferred->getCommandList().cameras()[added[0].p[0]].position, first.position);
		EXPECT_EQ(deferred->getCommandList().cameras()[added[5].p[0]].position, second.position);
		EXPECT_EQ(deferred->getCamera().position, second.position);
		// The current matrices follow the latest camera at the window's aspect.
		EXPECT_TRUE(SameMatrix(deferred->getMatrices()[0], second.viewProjectionMatrix(Window::AspectRatio())));
		deferred->clear();
		const DeferredCommandList& next = deferred->getCommandList();
		// The new frame carries over only the last camera, at index 0.
		ASSERT_EQ(next.cameras().size(), 1u);
		EXPECT_EQ(next.cameras()[0].position, second.position);
	}

	TEST_F(DeferredCommands, ResizeChangesTheMatricesAlone)
	{
		Camera camera;
		camera.position = Vec3(2, 3, -9);
		deferred->setCamera(camera);
		const double window = Window::AspectRatio();
		// 300×100 gives aspect 3.0. Matrix 0 is the view-projection and matrix 1 its inverse.
		deferred->resize(Size(300, 100));
		EXPECT_TRUE(SameMatrix(deferred->getMatrices()[0], camera.viewProjectionMatrix(3.0)));
		EXPECT_TRUE(SameMatrix(deferred->getMatrices()[1], camera.inverseViewProjectionMatrix(3.0)));
		EXPECT_FALSE(SameMatrix(deferred->getMatrices()[0], camera.viewProjectionMatrix(window)));
		EXPECT_EQ(test::DeferredFixture::Added(deferred->getCommandList()).size(), 1u) << "only the camera is recorded";
	}

	TEST_F(DeferredCommands, LightSlotsOutsideTheTableAreNeitherWrittenNorRead)
	{
		const Light red = Directional(0, 1, 0, ColorF(1, 0, 0));
		// The table has 128 slots, so 127 is the last one written. 128 and 0xFFFFFFFF are dropped.
		deferred->setLight(127, red);
		deferred->setLight(128, red);
		deferred->setLight(0xFFFFFFFF, red);
		EXPECT_EQ(deferred->getLight(127).diffuseColor, red.diffuseColor);
		for (const uint32 index : { 128u, 1000u, 0xFFFFFFFFu })
		{
			// Reads outside the table return a light of type None.
			EXPECT_EQ(deferred->getLight(index).type, static_cast<int32>(LightType::None)) << index;
		}
		// Slot 0 holds the default light; the others stay off.
		EXPECT_EQ(deferred->getLight(0).type, static_cast<int32>(LightType::Directional));
		EXPECT_EQ(deferred->getLight(1).type, static_cast<int32>(LightType::None));
	}

	TEST_F(DeferredCommands, FogTypesChooseTheirLightingShaderAndUnknownOnesExponentialSquared)
	{
		const struct
		{
			int32 type;
			uint32 shader;
		} cases[] = { { 0, 14 }, { 1, 15 }, { 2, 16 }, { 3, 17 }, { 4, 18 }, { 5, 17 }, { -1, 17 }, { 1000, 17 } };
		for (const auto& c : cases)
		{
			EXPECT_EQ(CD3D11DeferredRenderer::LightPixelShader(c.type), c.shader) << c.type;
		}
	}

	// The lighting pass's pixel constants, read back as the shader sees the bytes.
	TEST_F(DeferredCommands, TheLightConstantsFollowTheShaderLayout)
	{
		// All slots are turned off first, so only the lights set below reach the constants.
		for (uint32 i = 0; i < IDeferredRenderer::LightCount; ++i)
		{
			deferred->setLight(i, Light::Off());
		}
		deferred->setLight(2, PointLight(1, 2, 3, ColorF(0.5, 1, 0.25), 1, 0.5, 0.25));
		deferred->setLight(4, Directional(0, 3, 4, ColorF(0.5, 0.5, 1)));
		// Type 5 is not a known light type, and it appears nowhere in the expected bytes.
		deferred->setLight(6, [] { Light l = Directional(0, 1, 0, ColorF(1, 1, 1)); l.type = 5; return l; }());
		deferred->setLight(9, Directional(0, 0, 0, ColorF(1, 1, 1)));
		deferred->setLight(11, PointLight(-1, -2, -3, ColorF(1, 1, 1), 0, 1, 0));
		deferred->setAmbientColor(ColorF(0.5, 0.25, 1.0));
		Fog fog = MakeHeightFog(ColorF(0, 0, 0), 0.25, 0.75);
		fog.param[2] = 2;
		fog.param[3] = 3;
		deferred->setFog(fog);
		Camera camera;
		camera.position = Vec3(7, 8, 9);
		deferred->setCamera(camera);
		ShadowLight light;
		light.position = Vec3(0, 10, 0.0);
		light.lookAt = Vec3(0, 10, 5);
		deferred->setShadowLight(light);
		deferred->packLights(true, Size(1024, 512));

		const auto& c = deferred->getLightConstants();
		const auto* bytes = reinterpret_cast<const unsigned char*>(&c);
		// f and u read four bytes at an offset with memcpy, avoiding unaligned or type-punned
		// access.
		const auto f = [&](const size_t offset) { float v; std::memcpy(&v, bytes + offset, 4); return v; };
		const auto u = [&](const size_t offset) { uint32 v; std::memcpy(&v, bytes + offset, 4); return v; };
		// The total size is fixed at 6304 bytes. A layout change moves every offset below.
		ASSERT_EQ(sizeof(c), 6304u);
		const double p = 2.2;
		// Directional lights first: slot 4 normalised, then slot 9 of length 0 adding nothing.
		const struct
		{
			size_t offset;
			double value;
		} floats[] = {
			{ 0, 0.0 }, { 4, 0.6 }, { 8, 0.8 }, { 12, 0.0 },
			{ 16, std::pow(0.5, p) }, { 20, std::pow(0.5, p) }, { 24, 1.0 }, { 28, 0.0 },
			{ 48, 0.0 }, { 52, 0.0 }, { 56, 0.0 },
			{ 96, 1 }, { 100, 2 }, { 104, 3 }, { 108, 0 },
			{ 112, std::pow(0.5, p) }, { 116, 1 }, { 120, std::pow(0.25, p) }, { 124, 0 },
			{ 128, 1 }, { 132, 0.5 }, { 136, 0.25 }, { 140, 0 },
			{ 144, -1 }, { 148, -2 }, { 152, -3 }, { 176, 0 }, { 180, 1 }, { 184, 0 },
			{ 6144, std::pow(0.5, p) }, { 6148, std::pow(0.25, p) }, { 6152, 1 }, { 6156, 0 },
			{ 6160, 7 }, { 6164, 8 }, { 6168, 9 },
			{ 6192, 0.25 }, { 6196, 0.75 }, { 6200, 2 }, { 6204, 3 },
			{ 6212, 0 }, { 6216, 0 }, { 6220, 1 },
			{ 6288, 0.5 / 1024 }, { 6292, 0.5 / 512 },
		};
		for (const auto& e : floats)
		{
			EXPECT_NEAR(f(e.offset), e.value, 1e-6) << "byte " << e.offset;
		}
		// The directional entries are 48 bytes apart from byte 0. The point lights follow at
		// entries 2 and 3, bytes 96 and 144, so the count at 6172 is 2 and the value at 6176 is 4.
		// Slot 4's direction (0, 3, 4) has length 5, giving (0, 0.6, 0.8). Colours are raised to
		// the power 2.2.
		EXPECT_EQ(u(6172), 2u);
		EXPECT_EQ(u(6176), 4u);
		EXPECT_EQ(u(6208), 1u);
		Camera lightCamera;
		lightCamera.position = light.position;
		lightCamera.lookAt = light.lookAt;
		lightCamera.fovDegrees = light.fovDegrees;
		lightCamera.nearClip = light.nearClip;
		// The expected shadow matrix comes from a camera with the light's position, target, field
		// of view and near clip, and is compared byte for byte.
		const Mat4x4 expected = lightCamera.shadowViewProjectionMatrix();
		EXPECT_EQ(std::memcmp(bytes + 6224, &expected, 64), 0);

		// Without a drawn shadow map, or with the light off, the shadow fields stay as they were.
		deferred->packLights(false, Size(64, 64));
		EXPECT_EQ(u(6208), 0u);
		// The half-texel values still come from the earlier 1024×512 size, not the new 64×64.
		EXPECT_NEAR(f(6288), 0.5 / 1024, 1e-9);
		light.enabled = 0;
		deferred->setShadowLight(light);
		deferred->packLights(true, Size(64, 64));
		// A disabled shadow light keeps the flag at 0 even when a shadow map was drawn.
		EXPECT_EQ(u(6208), 0u);
	}
}
