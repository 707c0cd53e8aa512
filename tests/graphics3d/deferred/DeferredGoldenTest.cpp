/*
 * Renders simple scenes through the deferred renderer and checks chosen pixels against a CPU model
 * of its lighting, fog and colour conversion, and checks whole regions against stored golden
 * pictures. PixelModel casts each pixel's view ray onto a flat plane, sums directional and point
 * light in linear space, adds ambient, applies fog visibility and converts through ColorModel.
 * Each test clears the graphics, sets the camera, lights and meshes on the renderer, composes the
 * frame and reads the back buffer. expectGolden reads that same back buffer, so it must follow
 * composition with no clear in between. Other tests compare with the forward renderer and across
 * anti-aliasing modes.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"
#include "engine/core/window/Window.h"
#include "engine/graphics3d/forward/IForwardRenderer.h"
#include "tests/graphics3d/ColorModel.h"
#include "tests/graphics3d/deferred/DeferredFixture.h"
#include "tests/support/GoldenImage.h"

namespace brx
{
	namespace
	{
		// The largest per-channel difference, in steps of 0 to 255, allowed between a rendered
		// pixel and the CPU model.
		constexpr int32 KeyTolerance = 3;

		// Golden comparisons let each channel differ by up to GoldenTolerance and allow up to
		// GoldenAllowedPixels pixels beyond that.
		constexpr int32 GoldenTolerance = 8;

		constexpr size_t GoldenAllowedPixels = 16;

		using test::ColorModel;

		// Converts display to linear with a plain 2.2 power. For example, 0.1 gives about 0.0063,
		// the ambient term most cases use.
		double Lin(const double display)
		{
			return std::pow(display, 2.2);
		}

		// A double-precision 3-vector that the CPU model computes in. unit divides by the length,
		// so a zero vector gives non-finite components.
		struct V3
		{
			double x = 0, y = 0, z = 0;

			V3 operator+(const V3& o) const { return { x + o.x, y + o.y, z + o.z }; }
			V3 operator-(const V3& o) const { return { x - o.x, y - o.y, z - o.z }; }
			V3 operator*(const double s) const { return { x * s, y * s, z * s }; }
			double dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
			double length() const { return std::sqrt(dot(*this)); }
			V3 unit() const { return *this * (1.0 / length()); }
		};

		V3 From(const Vec3& v)
		{
			return { v.x, v.y, v.z };
		}

		// The lighting and composite shaders on the CPU, for one pixel of a flat surface.
		struct PixelModel
		{
			Camera camera;
			Size scene;
			V3 planePoint;
			V3 normal;
			ColorF color;
			ColorF ambient = ColorF(0.1, 0.1, 0.1);
			Fog fog;
			Array<Light> lights;

			// The world-space view ray of the lighting pass's vertex shader at the pixel's centre.
			V3 ray(const int32 px, const int32 py) const
			{
				// Maps the pixel centre to clip space, with x running from -1 to 1 left to right
				// and y from 1 to -1 top to bottom. For example, px 0 of a width of 640 gives x =
				// -0.9984.
				const double x = (px + 0.5) / scene.x * 2.0 - 1.0;
				const double y = 1.0 - (py + 0.5) / scene.y * 2.0;
				// Converts the field of view from degrees to radians and halves it. The tangent,
				// with the aspect, scales the point on the z = 1 plane out to the frustum's edge.
				const double tanHalf = std::tan(camera.fovDegrees * 0.017453292519943295 * 0.5);
				const double aspect = static_cast<double>(scene.x) / scene.y;
				// Each output component is one row of the view matrix dotted with this vector. The
				// result is used only as a direction, after unit().
				const double q[4] = { x * tanHalf * aspect, y * tanHalf, 1, 1 };
				const Mat4x4 view = camera.viewMatrix();
				const Mat4x4::Row* rows = view.r;
				const auto dotRow = [&](const Mat4x4::Row& r) { return r.x * q[0] + r.y * q[1] + r.z * q[2] + r.w * q[3]; };
				return { dotRow(rows[0]), dotRow(rows[1]), dotRow(rows[2]) };
			}

			// Gives the fraction of surface colour left after fog over distance t. Type 0 is no
			// fog, 1 is linear (p0 - p1·t, clamped), 2 is exponential and 4 is height fog, which
			// depends on the camera's height and the ray's vertical rise h. Any other type is
			// exponential squared.
			double visibility(const double t, const V3& direction) const
			{
				const double* p = fog.param;
				switch (fog.type)
				{
				case 0: return 1.0;
				case 1: return std::clamp(p[0] - p[1] * t, 0.0, 1.0);
				case 2: return std::exp(-p[0] * t);
				case 4:
				{
					const double h = t * direction.y;
					return 1.0 - std::clamp(p[1] * std::exp(-p[0] * camera.position.y) * (1.0 - std::exp(-p[0] * t * h)) / h, 0.0, 1.0);
				}
				default: return std::exp(-(p[0] * t) * (p[0] * t));
				}
			}

			// Linear light reaching the surface, before the shadow.
			V3 light(const V3& world, double& directionalPart) const
			{
				V3 sum;
				directionalPart = 0;
				for (const Light& l : lights)
				{
					const V3 c{ Lin(l.diffuseColor.r), Lin(l.diffuseColor.g), Lin(l.diffuseColor.b) };
					if (l.type == static_cast<int32>(LightType::Directional))
					{
						const V3 d = From(l.direction);
						const double len = d.length();
						const double k = len > 0 ? std::clamp(normal.dot(d * (1 / len)), 0.0, 1.0) : 0.0;
						sum = sum + c * k;
					}
					else if (l.type == static_cast<int32>(LightType::Point))
					{
						const V3 d = From(l.position) - world;
						const double s = d.length();
						// For example, with a0 = 0, a1 = 2 and a2 = 0 at distance 0.5 the divisor
						// is 1, so the light adds its full cosine.
						const double k = std::clamp(d.unit().dot(normal), 0.0, 1.0) / (l.attenuation[0] + l.attenuation[1] * s + l.attenuation[2] * s * s);
						sum = sum + c * k;
					}
				}
				return sum;
			}

			// The back buffer's colour at the pixel; shadowFactor scales the direct light.
			Color frame(const int32 px, const int32 py, const double shadowFactor = 1.0) const
			{
				// Intersects the ray with the plane through planePoint. With FacingCamera and the
				// default plane point at the origin, the screen centre gives t = (0,0,2)·(0,0,-1)
				// / -1 = 2.
				const V3 direction = ray(px, py).unit();
				const V3 eye = From(camera.position);
				const double t = (planePoint - eye).dot(normal) / direction.dot(normal);
				const V3 world = eye + direction * t;
				double unused = 0;
				// shadowFactor scales only the direct light. Ambient is added afterwards, so a
				// shadowed pixel still gets ambient.
				const V3 direct = light(world, unused) * shadowFactor;
				const V3 l = direct + V3{ Lin(ambient.r), Lin(ambient.g), Lin(ambient.b) };
				const double vis = visibility(t, direction);
				// Albedo is linearised and passed through ColorModel::Stored. Each channel then
				// runs from the fog colour at vis 0 to albedo times light at vis 1, and
				// ColorModel::Display turns it into an 8-bit value.
				const double albedo[3] = { ColorModel::Stored(Lin(color.r)), ColorModel::Stored(Lin(color.g)), ColorModel::Stored(Lin(color.b)) };
				const double lit[3] = { l.x, l.y, l.z };
				const double fogColor[3] = { Lin(fog.color.r), Lin(fog.color.g), Lin(fog.color.b) };
				int32 out[3];
				for (int i = 0; i < 3; ++i)
				{
					out[i] = ColorModel::Display(fogColor[i] + vis * (albedo[i] * lit[i] - fogColor[i]));
				}
				return Color(static_cast<uint8>(out[0]), static_cast<uint8>(out[1]), static_cast<uint8>(out[2]), 255);
			}
		};

		// Writes the scale into the first three diagonal entries and the translation into the
		// fourth row. The other entries stay as Mat4x4 default-constructs them.
		Mat4x4 Place(const float s, const float x, const float y, const float z)
		{
			Mat4x4 m;
			m.r[0].x = s;
			m.r[1].y = s;
			m.r[2].z = s;
			m.r[3] = { x, y, z, 1.0f };
			return m;
		}

		// Rotation about the vertical axis, then about the view axis, scaled and placed.
		Mat4x4 Turned(const float yaw, const float roll, const float s, const float x, const float y, const float z)
		{
			const float cy = std::cos(yaw), sy = std::sin(yaw), cr = std::cos(roll), sr = std::sin(roll);
			Mat4x4 m;
			// Each row is the scaled image of one axis. With yaw and roll both 0 this reduces to
			// Place's layout.
			m.r[0] = { cy * cr * s, sr * s, -sy * cr * s, 0 };
			m.r[1] = { -cy * sr * s, cr * s, sy * sr * s, 0 };
			m.r[2] = { sy * s, 0, cy * s, 0 };
			m.r[3] = { x, y, z, 1 };
			return m;
		}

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

		// Leaves the type as Light default-constructs it. The direction need not have length 1.
		Light Directional(const double x, const double y, const double z, const ColorF& color = ColorF(1, 1, 1))
		{
			Light light;
			light.direction = Vec3(x, y, z);
			light.diffuseColor = color;
			return light;
		}

		// A camera two units in front of the origin, looking along +z at the plane the tests place
		// there.
		Camera FacingCamera()
		{
			Camera camera;
			camera.position = Vec3(0, 0, -2);
			camera.lookAt = Vec3(0, 0, 0);
			return camera;
		}

		Fog WithType(Fog fog, const int32 type)
		{
			fog.type = type;
			return fog;
		}

		// One lighting and fog set-up for KeyPixelsMatchTheShaderModel, compared at the same three
		// pixels.
		struct KeyCase
		{
			const char* name;
			Array<Light> lights;
			ColorF ambient;
			Fog fog;
			// Saved as a golden picture when named.
			const char* golden = nullptr;
		};

		// Compares red, green and blue only. Alpha is ignored.
		bool Near(const Color& a, const Color& b, const int32 tolerance)
		{
			return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
		}

		std::string Describe(const Color& c)
		{
			return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
		}

		// The region read for golden comparison: 320 by 240 pixels from (160, 120).
		constexpr Rect GoldenRegion(160, 120, 320, 240);
	}

	// Turns anti-aliasing off after the fixture's set-up so pixels can be held to the unfiltered
	// model. The anti-aliasing test sets the mode per frame. deferred is null when the base set-up
	// returned early.
	class DeferredFrames : public test::DeferredFixture
	{
	protected:
		void SetUp() override
		{
			test::DeferredFixture::SetUp();
			if (deferred)
			{
				deferred->setAntiAliasing(0);
			}
		}

		// Sets every slot and turns off those past the given lights, so lights from an earlier
		// case cannot carry into the next.
		void setLights(const Array<Light>& lights)
		{
			for (uint32 i = 0; i < IDeferredRenderer::LightCount; ++i)
			{
				deferred->setLight(i, i < lights.size() ? lights[i] : Light::Off());
			}
		}

		// The middle of the frame still in the back buffer.
		void expectGolden(const char* name)
		{
			D3D11Device* const device = graphics->getDevice();
			const Image region = test::ReadBack(device->getDevice(), device->getContext(), graphics->getRenderTarget()->getBackBuffer().getTexture2D(), GoldenRegion);
			// Widens the ASCII name byte by byte for the wide-string golden path.
			const std::wstring wide(name, name + std::strlen(name));
			test::ExpectMatchesGolden(region, L"graphics3d/deferred/golden/" + wide + L".png", String(wide + L"_actual.png"), GoldenTolerance, GoldenAllowedPixels);
		}
	};

	// A flat square facing the camera, per light and fog set-up, against the CPU model of the
	// lighting and composite shaders and of the frame's colour path.
	TEST_F(DeferredFrames, KeyPixelsMatchTheShaderModel)
	{
		const Fog noFog;
		const ColorF fogColor(0.7, 0.75, 0.8);
		const KeyCase cases[] = {
			{ "the default light and ambient", { Light() }, ColorF(0.1, 0.1, 0.1), noFog, "default_light" },
			{ "point lights with constant, linear and quadratic attenuation",
				{ PointLight(0, 0, -1, ColorF(0.9, 0.5, 0.2), 1, 0, 0), PointLight(0.5, 0.4, -0.5, ColorF(0.2, 0.6, 0.9), 0, 2, 0),
					PointLight(-0.6, -0.3, -0.8, ColorF(0.8, 0.8, 0.3), 0.2, 0, 3) },
				ColorF(0.05, 0.05, 0.05), noFog, "point_lights" },
			{ "a light slot of type 5 is ignored", { [] { Light l = Directional(0, 0, -1); l.type = 5; return l; }() }, ColorF(0.3, 0.3, 0.3), noFog },
			{ "a directional light of length 0 adds nothing", { Directional(0, 0, 0), Directional(0, 0, -2, ColorF(0.5, 0.5, 0.5)) }, ColorF(0.1, 0.1, 0.1), noFog },
			{ "linear fog", { Light() }, ColorF(0.1, 0.1, 0.1), MakeLinearFog(fogColor, 1, 4), "fog_linear" },
			{ "exponential fog", { Light() }, ColorF(0.1, 0.1, 0.1), MakeExponentialFog(fogColor, 0.3, false), "fog_exponential" },
			{ "exponential fog of density 0 fogs nothing", { Light() }, ColorF(0.1, 0.1, 0.1), MakeExponentialFog(ColorF(1, 0, 0), 0, false) },
			{ "exponential squared fog", { Light() }, ColorF(0.1, 0.1, 0.1), MakeExponentialFog(fogColor, 0.3, true), "fog_exponential_squared" },
			{ "height fog", { Light() }, ColorF(0.1, 0.1, 0.1), MakeHeightFog(fogColor, 0.2, 0.5), "fog_height" },
			{ "an unknown fog type draws as exponential squared", { Light() }, ColorF(0.1, 0.1, 0.1), WithType(MakeExponentialFog(fogColor, 0.3, true), 9) },
		};
		const Size scene = graphics->getRenderTarget()->getSize();
		// The sample pixels: the centre, a point a quarter of the way in, and one towards the
		// lower right.
		const Point pixels[] = { { scene.x / 2, scene.y / 2 }, { scene.x / 4, scene.y / 4 }, { scene.x * 7 / 8, scene.y * 3 / 5 } };
		for (const KeyCase& k : cases)
		{
			SCOPED_TRACE(k.name);
			PixelModel model;
			model.camera = FacingCamera();
			model.scene = scene;
			model.normal = { 0, 0, -1 };
			model.color = ColorF(0.8, 0.7, 0.6);
			model.ambient = k.ambient;
			model.fog = k.fog;
			model.lights = k.lights;
			// Each case clears and records a whole frame, so the camera, ambient, fog and lights
			// are set afresh every time.
			graphics->clear();
			deferred->setCamera(model.camera);
			deferred->setAmbientColor(k.ambient);
			deferred->setFog(k.fog);
			setLights(k.lights);
			// Primitive 6, vertices 0 to 5, scaled by 10 at the origin: the plane the model
			// intersects with normal (0, 0, -1).
			deferred->addMesh(Primitive(6), 0, 6, none, Place(10, 0, 0, 0), model.color);
			const Image frame = composeAndReadAll();
			ASSERT_FALSE(frame.isEmpty());
			for (const Point& p : pixels)
			{
				const Color expected = model.frame(p.x, p.y);
				const Color actual = frame(p.x, p.y);
				EXPECT_TRUE(Near(actual, expected, KeyTolerance)) << "pixel " << p.x << ", " << p.y << ": " << Describe(actual) << " expected " << Describe(expected);
			}
			// Only named cases are compared with a golden picture. expectGolden reads the frame
			// composed just above.
			if (k.golden)
			{
				expectGolden(k.golden);
			}
		}
	}

	TEST_F(DeferredFrames, TheDefaultLightGivesTheDocumentedValue)
	{
		// saturate(0.9 / |(0.1, 0.5, -0.9)|) of white plus 0.1^2.2 on a surface facing the camera.
		const double light = std::min(0.9 / std::sqrt(0.01 + 0.25 + 0.81), 1.0) + Lin(0.1);
		graphics->clear();
		deferred->setCamera(FacingCamera());
		deferred->addMesh(Primitive(6), 0, 6, none, Place(10, 0, 0, 0), ColorF(1, 1, 1));
		const Size scene = graphics->getRenderTarget()->getSize();
		const Image frame = composeAndReadAll();
		ASSERT_FALSE(frame.isEmpty());
		// Both light and surface are white, so red and blue are checked against the same expected
		// value.
		const int32 expected = ColorModel::Display(light);
		EXPECT_NEAR(frame(scene.x / 2, scene.y / 2).r, expected, KeyTolerance);
		EXPECT_NEAR(frame(scene.x / 2, scene.y / 2).b, expected, KeyTolerance);
	}

	// A box over a plane, lit from straight above, with the shadow light looking down on it.
	TEST_F(DeferredFrames, AShadowedPixelKeepsHalfItsDirectLight)
	{
		Camera camera;
		camera.position = Vec3(0, 6, -6);
		camera.lookAt = Vec3(0, 0, 0);
		ShadowLight light;
		light.position = Vec3(0, 10, -1);
		light.lookAt = Vec3(0, 0, 0);
		PixelModel model;
		model.camera = camera;
		model.scene = graphics->getRenderTarget()->getSize();
		model.normal = { 0, 1, 0 };
		model.color = ColorF(0.8, 0.8, 0.8);
		model.lights = { Directional(0, 1, 0) };

		// Where the plane's points (0, 0, 0), in the box's shadow, and (2.5, 0, 0) land on the screen.
		const Mat4x4 vp = camera.viewProjectionMatrix(Window::AspectRatio());
		const auto project = [&](const float x, const float y, const float z) {
			const float cx = x * vp.r[0].x + y * vp.r[1].x + z * vp.r[2].x + vp.r[3].x;
			const float cy = x * vp.r[0].y + y * vp.r[1].y + z * vp.r[2].y + vp.r[3].y;
			const float cw = x * vp.r[0].w + y * vp.r[1].w + z * vp.r[2].w + vp.r[3].w;
			// Clip space to pixels: clip x/w = 0 lands at half the width, and y is flipped so +1
			// is the top row.
			return Point(static_cast<int32>((cx / cw + 1) * 0.5 * model.scene.x), static_cast<int32>((1 - cy / cw) * 0.5 * model.scene.y));
		};
		const Point shadowed = project(0, 0, 0);
		const Point lit = project(2.5f, 0, 0);

		// Renders the same scene with and without a caster. Without one, the shadowed point keeps
		// all its direct light and hasShadowLight must read 0.
		for (const bool casters : { true, false })
		{
			SCOPED_TRACE(casters ? "the box casts" : "no casters");
			graphics->clear();
			deferred->setCamera(camera);
			setLights(model.lights);
			deferred->setShadowLight(light);
			shadow->setShadowLight(light);
			deferred->addMesh(Primitive(0), 0, 12, none, Place(20, 0, 0, 0), model.color);
			deferred->addMesh(Primitive(1), 0, 36, none, Place(1, 0, 2, 0), ColorF(0.9, 0.3, 0.2));
			if (casters)
			{
				shadow->addMesh(Primitive(1), 0, 36, none, Place(1, 0, 2, 0));
			}
			const Image frame = composeAndReadAll();
			ASSERT_FALSE(frame.isEmpty());
			EXPECT_EQ(deferred->getLightConstants().hasShadowLight, casters ? 1u : 0u);
			// With a caster the model halves the direct light at the point under the box, and
			// ambient stays whole.
			const Color expectedShadowed = model.frame(shadowed.x, shadowed.y, casters ? 0.5 : 1.0);
			const Color expectedLit = model.frame(lit.x, lit.y);
			EXPECT_TRUE(Near(frame(shadowed.x, shadowed.y), expectedShadowed, KeyTolerance)) << Describe(frame(shadowed.x, shadowed.y)) << " expected " << Describe(expectedShadowed);
			EXPECT_TRUE(Near(frame(lit.x, lit.y), expectedLit, KeyTolerance)) << Describe(frame(lit.x, lit.y)) << " expected " << Describe(expectedLit);
			if (casters)
			{
				expectGolden("shadow_box");
			}
		}
	}

	// Forward lighting neither normalises nor linearises the light: under a white light of
	// length 1 both renderers light flat faces alike.
	TEST_F(DeferredFrames, FlatFacesAgreeWithTheForwardRenderer)
	{
		Camera camera;
		camera.position = Vec3(1.5, 2, -3);
		camera.lookAt = Vec3(0, 0.2, 0);
		const Light sun = Directional(-0.3 / 1.1, 0.9 / 1.1, -0.59 / 1.1 * 1.0);
		// The light is normalised so that both renderers get a direction of length 1.
		const double length = std::sqrt(sun.direction.dot(sun.direction));
		Light unit = sun;
		unit.direction = sun.direction * (1.0 / length);
		const ColorF ambient(0.2, 0.2, 0.2);
		const Mat4x4 box = Turned(0.5f, 0.2f, 1.2f, 0, 0.3f, 0);

		graphics->clear();
		deferred->setCamera(camera);
		setLights({ unit });
		deferred->setAmbientColor(ambient);
		deferred->addMesh(Primitive(1), 0, 36, none, box, ColorF(0.9, 0.6, 0.3));
		const Image viaDeferred = composeAndReadAll();

		IForwardRenderer* const forward = BrixEngine::GetForwardRenderer();
		graphics->clear();
		// The forward viewport covers the whole target, so both images cover the same pixels.
		forward->setViewport(Rect(0, 0, graphics->getRenderTarget()->getSize().x, graphics->getRenderTarget()->getSize().y));
		forward->setCamera(camera);
		forward->setLight(0, unit);
		forward->setAmbientColor(ambient);
		forward->addMesh(Primitive(1), 0, 36, none, box, ColorF(0.9, 0.6, 0.3));
		const Image viaForward = composeAndReadAll();
		ASSERT_FALSE(viaDeferred.isEmpty());
		ASSERT_FALSE(viaForward.isEmpty());
		// Only the box's outline may differ, where the forward target's samples round edges their own way.
		EXPECT_LE(test::CountDifferentPixels(viaDeferred, viaForward, GoldenTolerance), 400u);
		const Size scene = graphics->getRenderTarget()->getSize();
		EXPECT_NE(viaDeferred(scene.x / 2, scene.y / 2), viaDeferred(2, 2)) << "the box must cover the middle";
	}

	// A bright turned box over a dark wall: the anti-aliased copies soften its outline and leave
	// flat areas as the plain copy has them.
	TEST_F(DeferredFrames, AntiAliasingSoftensEdgesAndLeavesFlatAreasAlone)
	{
		// Frames indexed by anti-aliasing mode 0, 1 and 2. Mode 0 is the reference.
		Image frames[3];
		for (const int32 mode : { 0, 1, 2 })
		{
			graphics->clear();
			deferred->setAntiAliasing(mode);
			deferred->setCamera(FacingCamera());
			setLights({});
			deferred->setAmbientColor(ColorF(1, 1, 1));
			// A dark square at z = 1 behind a bright square rolled by 0.35 radians, lit only by
			// white ambient. The roll gives slanted edges to soften.
			deferred->addMesh(Primitive(6), 0, 6, none, Place(10, 0, 0, 1), ColorF(0.15, 0.15, 0.2));
			deferred->addMesh(Primitive(6), 0, 6, none, Turned(0, 0.35f, 1.0f, 0, 0, 0), ColorF(1, 0.95, 0.8));
			frames[mode] = composeAndReadAll();
			ASSERT_FALSE(frames[mode].isEmpty());
			if (mode != 0)
			{
				expectGolden(mode == 1 ? "antialiasing_1" : "antialiasing_2");
			}
		}
		const Size scene = graphics->getRenderTarget()->getSize();
		// Rectangles away from the bright square's outline. There, each anti-aliased pixel must
		// stay within 1 of the plain frame.
		const Rect flats[] = { Rect(10, 10, 60, 60), Rect(scene.x / 2 - 10, scene.y / 2 - 10, 20, 20) };
		for (const int32 mode : { 1, 2 })
		{
			SCOPED_TRACE(mode);
			size_t softened = 0;
			for (int32 y = 0; y < scene.y; ++y)
			{
				for (int32 x = 0; x < scene.x; ++x)
				{
					const Color a = frames[mode](x, y);
					const Color plain = frames[0](x, y);
					// Counts pixels whose red differs from the plain frame by more than 8. More
					// than 100 such pixels must appear along the edges.
					if (std::abs(a.r - plain.r) > 8)
					{
						++softened;
					}
				}
			}
			EXPECT_GT(softened, 100u);
			for (const Rect& flat : flats)
			{
				for (int32 y = flat.y; y < flat.y + flat.h; ++y)
				{
					for (int32 x = flat.x; x < flat.x + flat.w; ++x)
					{
						ASSERT_TRUE(Near(frames[mode](x, y), frames[0](x, y), 1)) << x << ", " << y;
					}
				}
			}
		}
	}
}
