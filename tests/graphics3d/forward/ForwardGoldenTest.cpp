/*
 * Checks the forward renderer's pixels in two ways: single pixels of an 8×8 region against colours
 * worked out on the CPU, and whole 96×96 frames against stored PNG golden images. Each check
 * clears the graphics, sets viewport, camera, lights, ambient colour and fog on the shared forward
 * renderer, and queues meshes, lines or billboards. It then composes the frame and reads a region
 * of the back buffer. Renderer state carries over between frames, so each loop pass sets every
 * input it depends on, and the golden scenes start from Neutral. With BRX_UPDATE_GOLDEN set, the
 * golden files are rewritten instead of compared.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"
#include "tests/graphics3d/ColorModel.h"
#include "tests/graphics3d/forward/ForwardFixture.h"
#include "tests/support/GoldenImage.h"

namespace brx
{
	namespace
	{
		// Allowed difference per 8-bit channel between a key pixel and the model's expected
		// colour.
		constexpr int32 KeyTolerance = 3;

		// Software rasterisers may round edges and filtered texels differently.
		constexpr int32 GoldenTolerance = 8;

		// A golden comparison fails only when more than this many pixels differ beyond
		// GoldenTolerance.
		constexpr size_t GoldenAllowedPixels = 8;

		// Every key check reads pixel (4, 4), the middle of this region.
		constexpr Rect KeyRegion(0, 0, 8, 8);

		constexpr Rect GoldenRegion(0, 0, 96, 96);

		// Adds a measurement of the background to the fixture, so the key tests can blend against
		// the real cleared colour.
		class ForwardFrames : public test::ForwardFixture
		{
		protected:
			// The forward target's cleared colour as the blending sees it, read where a frame with
			// 3D content drew nothing (the render target decides how it clears the sRGB target).
			[[nodiscard]] ColorF measureBackground()
			{
				// The mesh is queued with colour alpha 0, so the frame counts as having 3D content
				// but leaves the centre pixel at the cleared colour.
				graphics->clear();
				forward->setViewport(KeyRegion);
				forward->addMesh(test::Primitive(6), 0, 6, none, Mat4x4(), ColorF(1, 1, 1, 0));
				const Image frame = composeAndRead(KeyRegion);
				if (frame.isEmpty())
				{
					// A failed read gives black. The calling tests then fail on their own
					// empty-frame assertions.
					return ColorF();
				}
				const Color c = frame(4, 4);
				// Turns the 8-bit display value into linear light with a 2.2 power, the same curve
				// Lin uses. For example 128 gives (128/255)^2.2 ≈ 0.22.
				return ColorF(std::pow(c.r / 255.0, 2.2), std::pow(c.g / 255.0, 2.2), std::pow(c.b / 255.0, 2.2));
			}
		};


		using test::ColorModel;

		// Display-to-linear conversion used to state the expected values: Lin(0.8) ≈ 0.612,
		// Lin(0.2) ≈ 0.029.
		double Lin(const double display)
		{
			return std::pow(display, 2.2);
		}

		// A camera 1 unit in front of a tiny upright square that fills the whole view, so
		// every pixel of the key region sees the same lit vertex colours.
		Camera KeyCamera()
		{
			Camera camera;
			camera.position = Vec3(0, 0, -1);
			camera.lookAt = Vec3(0, 0, 0);
			// Orthographic projection, so only the ortho fields shape the view. A square scaled to
			// 0.05 around the origin then covers the key region.
			camera.perspective = false;
			camera.fovDegrees = -0.01;
			camera.nearClip = 0.01;
			camera.farClip = -0.01;
			camera.orthoTop = 0.01;
			camera.orthoNear = 0.5;
			camera.orthoFar = 100;
			return camera;
		}

		// Uniform scale on the diagonal. The rest stays as Mat4x4's default.
		Mat4x4 Scale(const float s)
		{
			Mat4x4 m;
			m.r[0].x = s;
			m.r[1].y = s;
			m.r[2].z = s;
			return m;
		}

		Mat4x4 Place(const float s, const float x, const float y, const float z)
		{
			Mat4x4 m = Scale(s);
			// Row 3 carries the translation, so the object is scaled about its own origin and then
			// moved to (x, y, z).
			m.r[3] = { x, y, z, 1.0f };
			return m;
		}

		// The light sits on the camera's side at (0, 0, -distance). The table's expected values
		// take the diffuse as divided by constant + linear × distance: (0, 1) at 10 gives a tenth.
		Light PointLight(const double distance, const double constant, const double linear)
		{
			Light light;
			light.type = static_cast<int32>(LightType::Point);
			light.position = Vec3(0, 0, -distance);
			light.attenuation[0] = constant;
			light.attenuation[1] = linear;
			light.diffuseColor = ColorF(0.6, 0.4, 0.2);
			return light;
		}

		// Sets only direction and colour and leaves type at Light's default value. In the key
		// table the vector's length scales the diffuse term.
		Light Directional(const double x, const double y, const double z)
		{
			Light light;
			light.direction = Vec3(x, y, z);
			light.diffuseColor = ColorF(0.6, 0.4, 0.2);
			return light;
		}

		// One row of the key table. r, g, b are linear, before ColorModel::Frame blends them with
		// the background.
		struct KeyCase
		{
			const char* name;
			Light light;
			ColorF ambient;
			ColorF color;
			Fog fog;
			// Linear rgb the shaders should write, and its alpha.
			double r, g, b, a;
			// Through a white texture of alpha 128.
			bool textured = false;
		};

		String GoldenPath(const char* name)
		{
			// Wide-string concatenation with the build's source-directory macro. The name is
			// widened byte by byte, which holds for the plain ASCII scene names used here.
			return String(std::wstring(L"Z:" BRX_TEST_SOURCE_DIR L"/graphics3d/forward/golden/")) + String(std::wstring(name, name + std::strlen(name))) + String(L".png");
		}
	}

	// The lit colour of a flat square facing the camera, per light set-up, against a CPU model
	// of the forward shaders and of the frame's colour path.
	TEST_F(ForwardFrames, KeyPixelsMatchTheShaderModel)
	{
		const double a = 0.2;
		const double la = Lin(a);
		const ColorF grey(0.8, 0.8, 0.8);
		const double c = Lin(0.8);
		const Fog noFog;
		const double cos45 = std::sqrt(0.5);
		// Each row's expected rgb is (linear ambient + diffuse × light factor) × linear colour.
		// For example, the tenth case gives r = (0.029 + 0.06) × 0.612 ≈ 0.054. The 45-degree case
		// has length 2 × 0.707 ≈ 1.41 and is clamped to 1. Alpha is colour alpha × ambient alpha
		// (0.5 × 0.5 = 0.25). Linear fog from 0 to 2 at distance 1 weighs the fog colour 0.5, and
		// exponential density 0.5 keeps exp(-0.5) ≈ 0.61 of the colour.
		const KeyCase cases[] = {
			{ "point light, attenuation (1, 0, 0), distance 10: all of its colour", PointLight(10, 1, 0), ColorF(a, a, a), grey, noFog,
				(la + 0.6) * c, (la + 0.4) * c, (la + 0.2) * c, 1 },
			{ "point light, attenuation (0, 1, 0), distance 10: a tenth", PointLight(10, 0, 1), ColorF(a, a, a), grey, noFog,
				(la + 0.06) * c, (la + 0.04) * c, (la + 0.02) * c, 1 },
			{ "directional, length 0.5 head-on: half", Directional(0, 0, -0.5), ColorF(a, a, a), grey, noFog,
				(la + 0.3) * c, (la + 0.2) * c, (la + 0.1) * c, 1 },
			{ "directional, length 2 at 45 degrees: clamped to all", Directional(0, 2 * cos45, -2 * cos45), ColorF(a, a, a), grey, noFog,
				(la + 0.6) * c, (la + 0.4) * c, (la + 0.2) * c, 1 },
			{ "light off: ambient only", Light::Off(), ColorF(a, a, a), grey, noFog, la * c, la * c, la * c, 1 },
			{ "alpha 0.5 with ambient alpha 1", Light::Off(), ColorF(0.9, 0.9, 0.9, 1.0), ColorF(1, 1, 1, 0.5), noFog,
				Lin(0.9), Lin(0.9), Lin(0.9), 0.5 },
			{ "alpha 0.5 with ambient alpha 0.5", Light::Off(), ColorF(0.9, 0.9, 0.9, 0.5), ColorF(1, 1, 1, 0.5), noFog,
				Lin(0.9), Lin(0.9), Lin(0.9), 0.25 },
			{ "linear fog from 0 to 2 at distance 1: halfway to the fog colour", Light::Off(), ColorF(0.9, 0.9, 0.9), ColorF(1, 1, 1),
				MakeLinearFog(ColorF(0.2, 0.4, 0.6), 0, 2),
				(Lin(0.9) + Lin(0.2)) / 2, (Lin(0.9) + Lin(0.4)) / 2, (Lin(0.9) + Lin(0.6)) / 2, 1 },
			{ "exponential fog, density 0.5 at distance 1", Light::Off(), ColorF(0.9, 0.9, 0.9), ColorF(1, 1, 1),
				MakeExponentialFog(ColorF(0, 0, 0), 0.5, false), Lin(0.9) * std::exp(-0.5), Lin(0.9) * std::exp(-0.5), Lin(0.9) * std::exp(-0.5), 1 },
			{ "exponential fog with density 0 fogs nothing", Light::Off(), ColorF(0.9, 0.9, 0.9), ColorF(1, 1, 1),
				MakeExponentialFog(ColorF(1, 0, 0), 0, false), Lin(0.9), Lin(0.9), Lin(0.9), 1 },
			{ "texture alpha 0.5 under fog: the fog keeps the alpha", Light::Off(), ColorF(0.9, 0.9, 0.9), ColorF(1, 1, 1),
				MakeLinearFog(ColorF(0.2, 0.4, 0.6), 0, 2),
				(Lin(0.9) + Lin(0.2)) / 2, (Lin(0.9) + Lin(0.4)) / 2, (Lin(0.9) + Lin(0.6)) / 2, 128 / 255.0, true },
		};
		// A 2×2 white texture of alpha 128, used only by the textured row, whose expected alpha is
		// 128/255 ≈ 0.502.
		const Texture halfAlpha(Image(2, 2, Color(255, 255, 255, 128)));
		// Measured once before the loop, because the cleared colour does not depend on the lights
		// or fog set below.
		const ColorF background = measureBackground();
		for (const KeyCase& k : cases)
		{
			graphics->clear();
			forward->setCamera(KeyCamera());
			forward->setViewport(KeyRegion);
			forward->setAmbientColor(k.ambient);
			forward->setFog(k.fog);
			forward->setLight(0, k.light);
			// Only the first 6 indices of primitive 6 are drawn, scaled by 0.05 so the square
			// fills the orthographic view.
			forward->addMesh(test::Primitive(6), 0, 6, k.textured ? Optional<Texture>(halfAlpha) : Optional<Texture>(none), Scale(0.05f), k.color);
			const Image frame = composeAndRead(KeyRegion);
			ASSERT_FALSE(frame.isEmpty()) << k.name;
			// Built from the row's linear values and the measured background, so a row with alpha
			// below 1 is judged after blending.
			const Color expected = ColorModel::Frame(k.r, k.g, k.b, k.a, background);
			const Color actual = frame(4, 4);
			EXPECT_NEAR(actual.r, expected.r, KeyTolerance) << k.name;
			EXPECT_NEAR(actual.g, expected.g, KeyTolerance) << k.name;
			EXPECT_NEAR(actual.b, expected.b, KeyTolerance) << k.name;
		}
	}

	TEST_F(ForwardFrames, LinesAreNeitherLitNorFogged)
	{
		// Both ends share one colour, so any lit, fogged or interpolated change would show up as a
		// different pixel.
		const Color colors[2] = { Color(200, 120, 40), Color(200, 120, 40) };
		for (const bool fogged : { false, true })
		{
			graphics->clear();
			forward->setCamera(KeyCamera());
			forward->setViewport(KeyRegion);
			forward->setAmbientColor(ColorF(0, 0, 0));
			forward->setLight(0, Light::Off());
			// Ambient black and the light off would make a lit line black. Dense exponential fog
			// toward blue would tint a fogged one. Either way the plain vertex colour would no
			// longer match.
			forward->setFog(fogged ? MakeExponentialFog(ColorF(0, 0, 1), 5, true) : Fog());
			// A horizontal line across the middle row.
			forward->addLine(Vec3(-0.02, 0.0001, 0), Vec3(0.02, 0.0001, 0), colors);
			const Image frame = composeAndRead(KeyRegion);
			ASSERT_FALSE(frame.isEmpty());
			// The background passed is black. The line is opaque (alpha 1) in this check.
			const Color expected = ColorModel::Frame(Lin(200 / 255.0), Lin(120 / 255.0), Lin(40 / 255.0), 1, ColorF());
			bool found = false;
			// Scans the whole middle column, because the rasteriser may put the line on either row
			// next to y = 0. One matching pixel is enough.
			for (int32 y = 0; y < KeyRegion.h; ++y)
			{
				const Color p = frame(4, y);
				found = found || (std::abs(p.r - expected.r) <= KeyTolerance && std::abs(p.g - expected.g) <= KeyTolerance && std::abs(p.b - expected.b) <= KeyTolerance);
			}
			EXPECT_TRUE(found) << (fogged ? "with fog" : "without fog");
		}
	}

	TEST_F(ForwardFrames, BillboardsKeepTheirColourWhateverTheLights)
	{
		// The background is measured first. measureBackground clears and composes a frame of its
		// own.
		const ColorF background = measureBackground();
		graphics->clear();
		forward->setCamera(KeyCamera());
		forward->setViewport(KeyRegion);
		forward->setAmbientColor(ColorF(0.9, 0.9, 0.9));
		// Strong ambient and a length-2 light would change a lit surface. The expected colour
		// below is the billboard's own colour, linearised.
		forward->setLight(0, Directional(0, 0, -2));
		Array<Billboard> billboards(1);
		billboards[0].width = 0.05f;
		billboards[0].height = 0.05f;
		billboards[0].position = Float4{ 0, 0, 0, 1 };
		billboards[0].color = Float4{ 0.8f, 0.5f, 0.2f, 1.0f };
		forward->addBillboards(test::Primitive(6), billboards, 0, 1, none);
		const Image frame = composeAndRead(KeyRegion);
		ASSERT_FALSE(frame.isEmpty());
		const Color expected = ColorModel::Frame(Lin(0.8), Lin(0.5), Lin(0.2), 1, background);
		EXPECT_NEAR(frame(4, 4).r, expected.r, KeyTolerance);
		EXPECT_NEAR(frame(4, 4).g, expected.g, KeyTolerance);
		EXPECT_NEAR(frame(4, 4).b, expected.b, KeyTolerance);
	}

	namespace
	{
		// A named golden scene. draw queues the whole scene on the renderer it is given.
		struct GoldenScene
		{
			const char* name;
			void (*draw)(IForwardRenderer&);
		};

		// Perspective camera above and behind the origin, looking slightly down at it.
		Camera SceneCamera()
		{
			Camera camera;
			camera.position = Vec3(0, 2.5, -5);
			camera.lookAt = Vec3(0, 0.3, 0);
			return camera;
		}

		Texture Checker()
		{
			Image image(8, 8);
			for (int32 y = 0; y < 8; ++y)
			{
				for (int32 x = 0; x < 8; ++x)
				{
					// 8×8 checker: yellow where x + y is even, blue where it is odd.
					image(x, y) = ((x + y) % 2 == 0) ? Color(240, 220, 60) : Color(40, 90, 200);
				}
			}
			return Texture(image);
		}

		void LitSolids(IForwardRenderer& f)
		{
			f.setCamera(SceneCamera());
			f.setAmbientColor(ColorF(0.15, 0.15, 0.2));
			Light sun = Directional(-0.4, 0.8, -0.5);
			sun.diffuseColor = ColorF(0.9, 0.85, 0.7);
			f.setLight(0, sun);
			// The point light is built at distance 0 and then moved. Attenuation (1, 0.3) dims it
			// with distance.
			f.setLight(1, [] { Light l = PointLight(0, 1, 0.3); l.position = Vec3(1.5, 1.5, -1.5); l.diffuseColor = ColorF(0.2, 0.4, 0.9); return l; }());
			// The index counts 36, 6912 and 12 match the totals PrimitivesAreUnitSized checks for
			// primitives 1, 2 and 0, so each whole mesh is drawn.
			f.addMesh(test::Primitive(1), 0, 36, none, Place(1.2f, -0.9f, 0.6f, 0), ColorF(0.9, 0.4, 0.3));
			f.addMesh(test::Primitive(2), 0, 6912, none, Place(0.7f, 0.9f, 0.7f, 0), ColorF(0.3, 0.8, 0.4));
			f.addMesh(test::Primitive(0), 0, 12, none, Place(6, 0, 0, 0), ColorF(0.6, 0.6, 0.6));
		}

		void FoggedQuad(IForwardRenderer& f, const Fog& fog)
		{
			f.setCamera(SceneCamera());
			// White ambient with the light off leaves the textured colour unlit, so the fog scenes
			// differ only in their fog.
			f.setAmbientColor(ColorF(1, 1, 1));
			f.setLight(0, Light::Off());
			f.setFog(fog);
			// Scaled by 8 and moved 3 along z, so the floor reaches far enough from the camera to
			// show the fog's falloff with distance.
			Mat4x4 floor = Place(8, 0, 0, 3);
			f.addMesh(test::Primitive(0), 0, 12, Checker(), floor, ColorF(1, 1, 1));
		}

		void LinesAndBillboards(IForwardRenderer& f)
		{
			f.setCamera(SceneCamera());
			f.setAmbientColor(ColorF(0.4, 0.4, 0.4));
			f.addMesh(test::Primitive(1), 0, 36, none, Place(0.8f, -1.0f, 0.4f, 0), ColorF(0.8, 0.8, 0.2));
			for (int i = -3; i <= 3; ++i)
			{
				const Color red[2] = { Color(255, 60, 60), Color(255, 60, 60) };
				// The blue lines' two ends differ, so each blue line shows a gradient between
				// them.
				const Color blue[2] = { Color(60, 120, 255), Color(60, 255, 120) };
				f.addLine(Vec3(i * 0.5, 0, -1.5), Vec3(i * 0.5, 0, 1.5), red);
				f.addLine(Vec3(-1.5, 0, i * 0.5), Vec3(1.5, 0, i * 0.5), blue);
			}
			// The same mesh again after the lines: its buffers must be bound again.
			f.addMesh(test::Primitive(1), 0, 36, none, Place(0.5f, 1.2f, 0.25f, 0.5f), ColorF(0.2, 0.8, 0.9));
			Array<Billboard> billboards(3);
			for (int i = 0; i < 3; ++i)
			{
				billboards[i].position = Float4{ -0.8f + 0.8f * i, 1.4f, -0.5f, 1.0f };
				billboards[i].width = 0.5f;
				billboards[i].height = 0.5f;
				// Three billboards at x = -0.8, 0, 0.8. Green rises by 0.3 each: 0.3, 0.6, 0.9.
				billboards[i].color = Float4{ 1.0f, 0.3f + 0.3f * i, 0.2f, 1.0f };
			}
			f.addBillboards(test::Primitive(6), billboards, 0, 3, none);
		}

		// Lights, ambient colour and fog carry over from frame to frame: each scene starts from these.
		void Neutral(IForwardRenderer& f)
		{
			// Light 0 gets a default-constructed Light rather than Light::Off. Lights 1 to 3 are
			// switched off, which includes the point light LitSolids sets on light 1.
			f.setFog(Fog());
			f.setAmbientColor(ColorF(0.1, 0.1, 0.1));
			f.setLight(0, Light());
			for (uint32 i = 1; i < 4; ++i)
			{
				f.setLight(i, Light::Off());
			}
		}

		// The names double as golden file names: GoldenPath adds the folder and ".png".
		const GoldenScene GoldenScenes[] = {
			{ "lit_box_sphere", LitSolids },
			{ "fog_none", [](IForwardRenderer& f) { FoggedQuad(f, Fog()); } },
			{ "fog_linear", [](IForwardRenderer& f) { FoggedQuad(f, MakeLinearFog(ColorF(0.7, 0.75, 0.8), 4, 9)); } },
			{ "fog_exponential", [](IForwardRenderer& f) { FoggedQuad(f, MakeExponentialFog(ColorF(0.7, 0.75, 0.8), 0.15, false)); } },
			{ "fog_exponential_squared", [](IForwardRenderer& f) { FoggedQuad(f, MakeExponentialFog(ColorF(0.7, 0.75, 0.8), 0.15, true)); } },
			{ "fog_height", [](IForwardRenderer& f) { FoggedQuad(f, MakeHeightFog(ColorF(0.7, 0.75, 0.8), 0.05, 0.4)); } },
			{ "lines_billboards", LinesAndBillboards },
		};
	}

	TEST_F(ForwardFrames, MatchTheGoldenImages)
	{
		for (const GoldenScene& scene : GoldenScenes)
		{
			graphics->clear();
			forward->setViewport(GoldenRegion);
			// Neutral runs before each scene, so no fog or light left by the previous scene leaks
			// into the next picture.
			Neutral(*forward);
			scene.draw(*forward);
			const Image actual = composeAndRead(GoldenRegion);
			ASSERT_FALSE(actual.isEmpty()) << scene.name;
			const String golden = GoldenPath(scene.name);
			// Update mode: saves the frame as the new golden and skips the comparison.
			if (std::getenv("BRX_UPDATE_GOLDEN"))
			{
				EXPECT_TRUE(actual.save(golden)) << scene.name;
				continue;
			}
			const Image expected(golden);
			// A missing or unreadable golden fails this scene and stops the test.
			ASSERT_FALSE(expected.isEmpty()) << "missing golden image " << scene.name << "; run with BRX_UPDATE_GOLDEN=1";
			// Counts pixels that differ by more than GoldenTolerance. Up to GoldenAllowedPixels
			// such pixels still pass.
			const size_t different = test::CountDifferentPixels(actual, expected, GoldenTolerance);
			if (different > GoldenAllowedPixels)
			{
				const std::string name(scene.name);
				// On failure the frame and a difference image are saved under relative names, next
				// to where the test runs, for inspection.
				actual.save(String(std::wstring(name.begin(), name.end())) + String(L"_actual.png"));
				test::DiffImage(actual, expected, GoldenTolerance).save(String(std::wstring(name.begin(), name.end())) + String(L"_diff.png"));
			}
			EXPECT_LE(different, GoldenAllowedPixels) << scene.name << ": see " << scene.name << "_actual.png and _diff.png in the test folder";
		}
	}
}
