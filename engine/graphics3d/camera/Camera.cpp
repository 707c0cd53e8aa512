/*
 * Builds the camera's matrices in single precision for row vectors. viewMatrix rests on an
 * orthonormal basis from ViewAxes. projectionMatrix picks a perspective or an orthographic
 * projection by the perspective flag; the orthographic one reads its bounds from the perspective
 * fields. The combined and inverse matrices compose these through the general cofactor Inverse.
 * The shadow matrix pairs the same view with a square projection whose far distance is fixed.
 */
#include "engine/graphics3d/camera/Camera.h"
#include <cmath>
#include <numbers>

namespace brx
{
	namespace
	{
		constexpr float ShadowFar = 8192.0f;

		struct F3
		{
			float x, y, z;
		};

		F3 ToF3(const Vec3& v)
		{
			return { static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z) };
		}

		F3 Sub(const F3& a, const F3& b)
		{
			return { a.x - b.x, a.y - b.y, a.z - b.z };
		}

		F3 Cross(const F3& a, const F3& b)
		{
			return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
		}

		float Dot(const F3& a, const F3& b)
		{
			return a.x * b.x + a.y * b.y + a.z * b.z;
		}

		// A zero vector stays zero rather than dividing by zero.
		F3 Normalize(const F3& v)
		{
			const float length = std::sqrt(Dot(v, v));
			if (length == 0.0f)
			{
				return v;
			}
			return { v.x / length, v.y / length, v.z / length };
		}

		Mat4x4 Rows(const Mat4x4::Row& r0, const Mat4x4::Row& r1, const Mat4x4::Row& r2, const Mat4x4::Row& r3)
		{
			Mat4x4 m;
			m.r[0] = r0;
			m.r[1] = r1;
			m.r[2] = r2;
			m.r[3] = r3;
			return m;
		}

		// The cotangent of half the field of view, the angle formed in float.
		float HalfFovCot(const double fovDegrees)
		{
			// At 45 degrees the half angle is about 0.3927 radians, and its cotangent is about
			// 2.414.
			const float half = static_cast<float>(fovDegrees * std::numbers::pi / 180.0) * 0.5f;
			return std::cos(half) / std::sin(half);
		}

		struct Axes
		{
			F3 x, y, z, eye;
		};

		Axes ViewAxes(const Camera& camera)
		{
			const F3 eye = ToF3(camera.position);
			// Forward points from the eye to lookAt. If lookAt equals position, this axis stays
			// zero and so does every axis built from it.
			const F3 z = Normalize(Sub(ToF3(camera.lookAt), eye));
			// Right is up × forward; an up parallel to forward gives a zero right axis.
			const F3 x = Normalize(Cross(ToF3(camera.up), z));
			// Up is rebuilt as forward × right, so it is unit length and perpendicular whenever
			// the other two are.
			return { x, Cross(z, x), z, eye };
		}
	}

	Mat4x4 Camera::viewMatrix() const
	{
		const Axes a = ViewAxes(*this);
		// The axes go in as columns, so a row vector times this matrix gives its dot products with
		// right, up and forward. The last row subtracts the eye's dot products, which puts the eye
		// at the origin.
		return Rows({ a.x.x, a.y.x, a.z.x, 0 }, { a.x.y, a.y.y, a.z.y, 0 }, { a.x.z, a.y.z, a.z.z, 0 },
			{ -Dot(a.x, a.eye), -Dot(a.y, a.eye), -Dot(a.z, a.eye), 1 });
	}

	Mat4x4 Camera::inverseViewMatrix() const
	{
		return Inverse(viewMatrix());
	}

	Mat4x4 Camera::projectionMatrix(const double aspect) const
	{
		if (perspective)
		{
			const float h = HalfFovCot(fovDegrees);
			// Aspect widens the view horizontally: at 16/9 with h 2.414, w is about 1.358.
			const float w = h / static_cast<float>(aspect);
			const float n = static_cast<float>(nearClip);
			const float r = static_cast<float>(farClip);
			// Depth comes out as -k(z + r)/z. With n 0.1 and r 1e6, k is about -1e-7; z = 0.1
			// gives about 1 and z = 1e6 about 2e-7.
			const float k = n / (n - r);
			return Rows({ w, 0, 0, 0 }, { 0, h, 0, 0 }, { 0, 0, -k, 1 }, { 0, 0, -k * r, 0 });
		}
		const float l = static_cast<float>(fovDegrees);
		const float r = static_cast<float>(nearClip);
		const float b = static_cast<float>(farClip);
		const float t = static_cast<float>(orthoTop);
		const float n = static_cast<float>(orthoNear);
		const float f = static_cast<float>(orthoFar);
		// x runs from l to r onto -1 to 1, and y from b to t. Depth is (z - f)/(n - f), so
		// orthoNear maps to 1 and orthoFar to 0.
		return Rows({ 2 / (r - l), 0, 0, 0 }, { 0, 2 / (t - b), 0, 0 }, { 0, 0, 1 / (n - f), 0 },
			{ -(l + r) / (r - l), -(t + b) / (t - b), -f / (n - f), 1 });
	}

	Mat4x4 Camera::viewProjectionMatrix(const double aspect) const
	{
		// With row vectors, the view is applied first and then the projection.
		return viewMatrix() * projectionMatrix(aspect);
	}

	Mat4x4 Camera::inverseViewProjectionMatrix(const double aspect) const
	{
		return Inverse(viewProjectionMatrix(aspect));
	}

	Mat4x4 Camera::shadowViewProjectionMatrix() const
	{
		const float h = HalfFovCot(fovDegrees);
		const float n = static_cast<float>(nearClip);
		// Depth comes out as k(z - n)/z, which is 0 at the near clip and exactly 1 at 8192. A
		// field of view of 45 degrees puts h at about 2.414 on both axes.
		const float k = ShadowFar / (ShadowFar - n);
		return viewMatrix() * Rows({ h, 0, 0, 0 }, { 0, h, 0, 0 }, { 0, 0, k, 1 }, { 0, 0, -k * n, 0 });
	}

	Mat4x4 Inverse(const Mat4x4& m)
	{
		float a[16];
		for (int i = 0; i < 4; ++i)
		{
			a[4 * i + 0] = m.r[i].x;
			a[4 * i + 1] = m.r[i].y;
			a[4 * i + 2] = m.r[i].z;
			a[4 * i + 3] = m.r[i].w;
		}
		float inv[16];
		// Each inv entry is a cofactor placed in transposed position, so inv as a whole is the
		// adjugate of a.
		inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
		inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
		inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
		inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
		inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
		inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
		inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
		inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
		inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
		inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
		inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
		inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
		inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
		inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
		inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
		inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
		// Expanding along the first row gives the determinant from a[0..3] and the matching
		// cofactors inv[0], inv[4], inv[8] and inv[12].
		const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
		const float scale = 1.0f / det;
		Mat4x4 result;
		for (int i = 0; i < 4; ++i)
		{
			result.r[i] = { inv[4 * i] * scale, inv[4 * i + 1] * scale, inv[4 * i + 2] * scale, inv[4 * i + 3] * scale };
		}
		return result;
	}
}
