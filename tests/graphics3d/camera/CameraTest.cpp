/*
 * Checks Camera's matrices by pushing points through them with Transform, a row-vector product in
 * which row 3 supplies translation, and comparing after the divide by w. The cases cover reversed
 * perspective depth, orthographic depth, shadow depth and its independence from farClip, the
 * default camera's aim, that inverse times forward view-projection is the identity, the axes and
 * eye in the inverse view, and a view looking along up.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "engine/graphics3d/camera/Camera.h"

namespace brx
{
	namespace
	{
		// The homogeneous result before the divide by w.
		struct Clip
		{
			float x, y, z, w;
		};

		Clip Transform(const float x, const float y, const float z, const Mat4x4& m)
		{
			// w = 1, so row 3 of the matrix adds its translation.
			const float v[4] = { x, y, z, 1.0f };
			Clip out{ 0, 0, 0, 0 };
			// Row-vector convention: the output is the sum of v[i] times row i.
			for (int i = 0; i < 4; ++i)
			{
				out.x += v[i] * m.r[i].x;
				out.y += v[i] * m.r[i].y;
				out.z += v[i] * m.r[i].z;
				out.w += v[i] * m.r[i].w;
			}
			return out;
		}

		// A camera at the origin looking along +z, so view depth is world z.
		Camera AlongZ()
		{
			Camera camera;
			camera.position = Vec3(0, 0, 0);
			camera.lookAt = Vec3(0, 0, 1);
			return camera;
		}

		Camera Orthographic()
		{
			Camera camera = AlongZ();
			camera.perspective = false;
			camera.fovDegrees = -10; // left
			camera.nearClip = 10; // right
			camera.farClip = -10; // bottom
			camera.orthoTop = 10;
			camera.orthoNear = 1;
			camera.orthoFar = 100;
			return camera;
		}

		Camera ShortShadowCamera()
		{
			Camera camera = AlongZ();
			camera.nearClip = 1.0;
			camera.farClip = 10.0;
			camera.perspective = false; // ignored by the shadow projection
			return camera;
		}
	}

	TEST(Camera, DepthAtViewDistances)
	{
		const struct
		{
			const char* name;
			Camera camera;
			bool shadow;
			float viewDepth;
			float expected;
			float tolerance;
		} cases[] = {
			// Reversed depth: near ends slightly above 1 (clipped), far is a small positive n / (r - n) * 2.
			{ "perspective near", [] { Camera c = AlongZ(); c.nearClip = 0.1; c.farClip = 1000; return c; }(), false, 0.1f, 1000.1f / 999.9f, 1e-5f },
			{ "perspective far", [] { Camera c = AlongZ(); c.nearClip = 0.1; c.farClip = 1000; return c; }(), false, 1000.0f, 2 * 0.1f / (1000.0f - 0.1f), 1e-6f },
			{ "perspective middle", [] { Camera c = AlongZ(); c.nearClip = 1; c.farClip = 100; return c; }(), false, 10.0f, 1.0f * (10 + 100) / (10 * 99.0f), 1e-6f },
			{ "orthographic near", Orthographic(), false, 1.0f, 1.0f, 1e-6f },
			{ "orthographic far", Orthographic(), false, 100.0f, 0.0f, 1e-6f },
			{ "shadow near", ShortShadowCamera(), true, 1.0f, 0.0f, 1e-6f },
			{ "shadow ignores farClip", ShortShadowCamera(), true, 8192.0f, 1.0f, 1e-5f },
		};
		// Middle case worked through: near 1, far 100 and depth 10 give (10 + 100) / (10 × 99) ≈
		// 0.111.
		for (const auto& c : cases)
		{
			// The shadow matrix takes no aspect ratio. The other cases use 16:9.
			const Mat4x4 m = c.shadow ? c.camera.shadowViewProjectionMatrix() : c.camera.viewProjectionMatrix(16.0 / 9.0);
			const Clip clip = Transform(0, 0, c.viewDepth, m);
			EXPECT_NEAR(clip.z / clip.w, c.expected, c.tolerance) << c.name;
		}
		// Exactly at near 0.1 with far 1000, z/w = 1000.1 / 999.9, just above 1.
		const Clip nearPoint = Transform(0, 0, 0.1f, [] { Camera c = AlongZ(); c.nearClip = 0.1; c.farClip = 1000; return c; }().viewProjectionMatrix(1.0));
		EXPECT_GT(nearPoint.z / nearPoint.w, 1.0f) << "a point exactly at the near distance is clipped";
	}

	TEST(Camera, DefaultCameraLooksAtTheScreenCentre)
	{
		// The default camera maps the world point (0, 1, 0) to the screen centre with a depth
		// inside (0, 1).
		const Clip clip = Transform(0, 1, 0, Camera().viewProjectionMatrix(16.0 / 9.0));
		EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-6f);
		EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-6f);
		EXPECT_GT(clip.z / clip.w, 0.0f);
		EXPECT_LT(clip.z / clip.w, 1.0f);
	}

	TEST(Camera, InverseTimesViewProjectionIsIdentity)
	{
		const Camera cameras[] = {
			Camera(),
			[] { Camera c; c.position = Vec3(3, -7, 2); c.lookAt = Vec3(-1, 0.5, 9); c.up = Vec3(0.2, 1, 0); c.fovDegrees = 80; return c; }(),
			Orthographic(),
		};
		for (const Camera& camera : cameras)
		{
			// The tolerance is 2e-3 to allow for float error over a wide field of view and an
			// off-axis eye.
			const Mat4x4 product = camera.inverseViewProjectionMatrix(1.5) * camera.viewProjectionMatrix(1.5);
			for (int i = 0; i < 4; ++i)
			{
				const float row[4] = { product.r[i].x, product.r[i].y, product.r[i].z, product.r[i].w };
				for (int j = 0; j < 4; ++j)
				{
					EXPECT_NEAR(row[j], i == j ? 1.0f : 0.0f, 2e-3f) << i << "," << j;
				}
			}
		}
	}

	TEST(Camera, InverseViewHoldsTheCameraAxesAndEye)
	{
		Camera camera;
		camera.position = Vec3(1, 2, 3);
		camera.lookAt = Vec3(1, 2, 10);
		// Looking along +z from (1, 2, 3), the inverse view has unit axes on the diagonal and the
		// eye in row 3.
		const Mat4x4 world = camera.inverseViewMatrix();
		EXPECT_NEAR(world.r[0].x, 1.0f, 1e-6f) << "right";
		EXPECT_NEAR(world.r[1].y, 1.0f, 1e-6f) << "up";
		EXPECT_NEAR(world.r[2].z, 1.0f, 1e-6f) << "forward";
		EXPECT_NEAR(world.r[3].x, 1.0f, 1e-5f);
		EXPECT_NEAR(world.r[3].y, 2.0f, 1e-5f);
		EXPECT_NEAR(world.r[3].z, 3.0f, 1e-5f);
	}

	TEST(Camera, LookingAlongUpGivesADegenerateViewWithoutError)
	{
		Camera camera = AlongZ();
		camera.lookAt = Vec3(0, 5, 0);
		// With lookAt straight along up, the right axis cannot be formed, and its x entries are
		// expected to be zero without a failure.
		const Mat4x4 view = camera.viewMatrix();
		EXPECT_EQ(view.r[0].x, 0.0f);
		EXPECT_EQ(view.r[1].x, 0.0f);
		EXPECT_EQ(view.r[2].x, 0.0f);
	}
}
