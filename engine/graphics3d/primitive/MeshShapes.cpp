/*
 * Generators for MeshData's built-in shapes: boxes, two-sided rectangles and discs, spheres,
 * cylinders and cones, each a vertex list plus triangle indices. The shared helpers clamp segment
 * counts, compute ring angles in float steps with double-precision sine and cosine, and give each
 * facing its normal. Round shapes add a duplicate seam vertex where the texture wraps, and
 * two-sided shapes repeat each vertex with the opposite normal and reversed winding.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include "engine/graphics3d/mesh/MeshData.h"

namespace brx
{
	namespace
	{
		// Round shapes clamp their segment count to 4..1000, so 0 gives 4 segments and 5000 gives
		// 1000.
		constexpr uint32 MinSegments = 4;

		constexpr uint32 MaxSegments = 1000;

		constexpr float Pi = std::numbers::pi_v<float>;

		// Sine and cosine in double, stored as float.
		struct Angle
		{
			float s;

			float c;

			explicit Angle(const float radians)
				: s(static_cast<float>(std::sin(static_cast<double>(radians)))), c(static_cast<float>(std::cos(static_cast<double>(radians)))) {}
		};

		MeshVertex Vertex(const Float3& position, const Float3& normal, const Float2& uv)
		{
			return MeshVertex{ position, normal, uv };
		}

		Float3 Negated(const Float3& v)
		{
			return Float3(-v.x, -v.y, -v.z);
		}

		// (a, b, c) and (c, b, d).
		void PushQuad(Array<uint32>& indices, const uint32 a, const uint32 b, const uint32 c, const uint32 d)
		{
			indices.insert(indices.end(), { a, b, c, c, b, d });
		}

		// Up is +y, Front is -z, Side is +x; a value outside the enum gives a zero normal.
		Float3 FacingNormal(const ShapeFacing facing)
		{
			switch (facing)
			{
			case ShapeFacing::Up: return Float3(0, 1, 0);
			case ShapeFacing::Front: return Float3(0, 0, -1);
			case ShapeFacing::Side: return Float3(1, 0, 0);
			}
			return Float3();
		}

		uint32 ClampSegments(const uint32 segments)
		{
			return std::clamp(segments, MinSegments, MaxSegments);
		}

		// The n angles of a ring, each step formed in float as the generators expect.
		Array<Angle> RingAngles(const uint32 n)
		{
			// Angle i is i times the float step; for n = 4 the step is pi/2, giving sines 0, 1, 0,
			// -1 and cosines 1, 0, -1, 0 up to rounding.
			const float step = 2.0f * Pi / static_cast<float>(n);
			Array<Angle> angles;
			angles.reserve(n);
			for (uint32 i = 0; i < n; ++i)
			{
				angles.emplace_back(static_cast<float>(i) * step);
			}
			return angles;
		}
	}

	MeshData MeshData::Box(const Vec3& size, const bool insideOut)
	{
		const float hx = static_cast<float>(size.x * 0.5);
		const float hy = static_cast<float>(size.y * 0.5);
		const float hz = static_cast<float>(size.z * 0.5);
		// Each face lists its corners as top-left, top-right, bottom-left, bottom-right, the order
		// the uv table follows, so PushQuad gives (0, 1, 2) and (2, 1, 3) per face.
		const struct
		{
			Float3 normal;
			Float3 corners[4];
		} faces[6] = {
			{ { 0, 0, -1 }, { { -hx, hy, -hz }, { hx, hy, -hz }, { -hx, -hy, -hz }, { hx, -hy, -hz } } },
			{ { 1, 0, 0 }, { { hx, hy, -hz }, { hx, hy, hz }, { hx, -hy, -hz }, { hx, -hy, hz } } },
			{ { 0, 0, 1 }, { { hx, hy, hz }, { -hx, hy, hz }, { hx, -hy, hz }, { -hx, -hy, hz } } },
			{ { 0, 1, 0 }, { { -hx, hy, hz }, { hx, hy, hz }, { -hx, hy, -hz }, { hx, hy, -hz } } },
			{ { -1, 0, 0 }, { { -hx, hy, hz }, { -hx, hy, -hz }, { -hx, -hy, hz }, { -hx, -hy, -hz } } },
			{ { 0, -1, 0 }, { { -hx, -hy, -hz }, { hx, -hy, -hz }, { -hx, -hy, hz }, { hx, -hy, hz } } },
		};
		constexpr Float2 uvs[4] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
		MeshData data;
		data.vertices.reserve(24);
		data.indices.reserve(36);
		for (uint32 f = 0; f < 6; ++f)
		{
			for (uint32 k = 0; k < 4; ++k)
			{
				const Float3 p = faces[f].corners[k];
				// Inside out negates each position, moving every face to the opposite side while
				// keeping its listed normal, which then points into the box; the uvs are negated
				// as well.
				data.vertices.push_back(insideOut
					? Vertex(Negated(p), faces[f].normal, Float2(-uvs[k].x, -uvs[k].y))
					: Vertex(p, faces[f].normal, uvs[k]));
			}
			PushQuad(data.indices, 4 * f, 4 * f + 1, 4 * f + 2, 4 * f + 3);
		}
		return data;
	}

	MeshData MeshData::Box(const double side, const bool insideOut)
	{
		return Box(Vec3(side, side, side), insideOut);
	}

	MeshData MeshData::Rectangle(const Vec2& size, const Vec2& uvScale, const Vec2& uvOffset, const ShapeFacing facing)
	{
		const float u0 = static_cast<float>(uvOffset.x);
		const float v0 = static_cast<float>(uvOffset.y);
		const float u1 = static_cast<float>(uvScale.x + uvOffset.x);
		const float v1 = static_cast<float>(uvScale.y + uvOffset.y);
		// s is -1 only for Side: there hx is zero, and without s the first two corners would both
		// be (0, hy, hz) and the last two both (0, -hy, -hz).
		float hx = 0, hy = 0, hz = 0, s = 1;
		switch (facing)
		{
		case ShapeFacing::Up:
			hx = static_cast<float>(size.x / 2);
			hz = static_cast<float>(size.y / 2);
			break;
		case ShapeFacing::Front:
			hx = static_cast<float>(size.x / 2);
			hy = static_cast<float>(size.y / 2);
			break;
		case ShapeFacing::Side:
			hy = static_cast<float>(size.x / 2);
			hz = static_cast<float>(size.y / 2);
			s = -1;
			break;
		}
		const Float3 normal = FacingNormal(facing);
		const Float3 positions[4] = { { -hx, hy, s * hz }, { hx, hy, hz }, { -hx, -hy, -hz }, { hx, -hy, -s * hz } };
		const Float2 uvs[4] = { { u0, v0 }, { u1, v0 }, { u0, v1 }, { u1, v1 } };
		MeshData data;
		// Vertices 0..3 carry the facing normal and 4..7 the same positions with the negated
		// normal, so the plane shows from both sides.
		for (const Float3& n : { normal, Negated(normal) })
		{
			for (uint32 k = 0; k < 4; ++k)
			{
				data.vertices.push_back(Vertex(positions[k], n, uvs[k]));
			}
		}
		// The back triangles (5, 4, 6) and (7, 5, 6) reverse the winding of the front pair (0, 1,
		// 2) and (2, 1, 3).
		data.indices = { 0, 1, 2, 2, 1, 3, 5, 4, 6, 7, 5, 6 };
		return data;
	}

	MeshData MeshData::Rectangle(const double side, const Vec2& uvScale, const Vec2& uvOffset, const ShapeFacing facing)
	{
		return Rectangle(Vec2(side, side), uvScale, uvOffset, facing);
	}

	MeshData MeshData::FrontRectangle(const Vec2& size, const Vec2& uvScale, const Vec2& uvOffset)
	{
		return Rectangle(size, uvScale, uvOffset, ShapeFacing::Front);
	}

	MeshData MeshData::FrontRectangle(const double side, const Vec2& uvScale, const Vec2& uvOffset)
	{
		return Rectangle(Vec2(side, side), uvScale, uvOffset, ShapeFacing::Front);
	}

	MeshData MeshData::Sphere(const double radius, const uint32 quality, const bool insideOut)
	{
		// Quality is clamped to 4..100: q + 1 vertex rows run from the +y pole at v 0 to the -y
		// pole at v 1, and 2q + 1 columns, the last repeating the first's position with u 1 so the
		// texture wraps.
		const uint32 q = std::clamp(quality, 4u, 100u);
		const uint32 columns = 2 * q + 1;
		const float r = static_cast<float>(radius);
		const float ringStep = 180.0f / static_cast<float>(q);
		const float columnStep = 360.0f / static_cast<float>(2 * q);
		constexpr float ToRadians = Pi / 180.0f;
		MeshData data;
		// For q = 24 that is 25 rows of 49, 1225 vertices, and 24 * 48 quads of six indices, 6912.
		data.vertices.reserve(static_cast<size_t>(q + 1) * columns);
		for (uint32 i = 0; i <= q; ++i)
		{
			const Angle theta(static_cast<float>(i) * ringStep * ToRadians);
			for (uint32 j = 0; j < columns; ++j)
			{
				const Angle phi(static_cast<float>(j) * columnStep * ToRadians);
				// The unit normal doubles as the direction of the position, scaled by the radius;
				// inside out keeps positions and negates only the normal, and the index loop below
				// flips the winding to match.
				const Float3 normal(phi.c * theta.s, theta.c, phi.s * theta.s);
				const Float2 uv(static_cast<float>(j) / static_cast<float>(2 * q), static_cast<float>(i) / static_cast<float>(q));
				data.vertices.push_back(Vertex(Float3(normal.x * r, normal.y * r, normal.z * r), insideOut ? Negated(normal) : normal, uv));
			}
		}
		data.indices.reserve(static_cast<size_t>(12) * q * q);
		for (uint32 i = 0; i < q; ++i)
		{
			for (uint32 j = 0; j < 2 * q; ++j)
			{
				const uint32 k = i * columns + j;
				if (insideOut)
				{
					data.indices.insert(data.indices.end(), { k + 1, k + columns, k + columns + 1, k + columns, k + 1, k });
				}
				else
				{
					data.indices.insert(data.indices.end(), { k, k + 1, k + columns, k + columns + 1, k + columns, k + 1 });
				}
			}
		}
		return data;
	}

	MeshData MeshData::Disc(const double radius, const ShapeFacing facing, const uint32 segments)
	{
		// Each side is a centre vertex then n rim vertices, so the front uses 0..n and the back n
		// + 1..2n + 1; n = 4 gives 10 vertices and 24 indices.
		const uint32 n = ClampSegments(segments);
		const float r = static_cast<float>(radius);
		const Float3 normal = FacingNormal(facing);
		MeshData data;
		data.vertices.reserve(2 * n + 2);
		for (const Float3& side : { normal, Negated(normal) })
		{
			data.vertices.push_back(Vertex(Float3(), side, Float2(0.5f, 0.5f)));
			for (const Angle& a : RingAngles(n))
			{
				Float3 position;
				switch (facing)
				{
				case ShapeFacing::Up: position = Float3(r * a.s, 0, r * a.c); break;
				case ShapeFacing::Front: position = Float3(r * a.s, r * a.c, 0); break;
				case ShapeFacing::Side: position = Float3(0, r * a.c, r * a.s); break;
				}
				// The rim's uv maps the circle into the square around (0.5, 0.5), running against
				// the angle's sine and cosine.
				data.vertices.push_back(Vertex(position, side, Float2(0.5f - 0.5f * a.s, 0.5f - 0.5f * a.c)));
			}
		}
		Array<uint32> front;
		front.reserve(3 * n);
		for (uint32 i = 0; i + 1 < n; ++i)
		{
			front.insert(front.end(), { 0, i + 1, i + 2 });
		}
		front.insert(front.end(), { 0, n, 1 });
		data.indices = front;
		// Reading the front list backwards and offsetting by n + 1 reverses every triangle's
		// winding for the back side.
		for (auto it = front.rbegin(); it != front.rend(); ++it)
		{
			data.indices.push_back(*it + n + 1);
		}
		return data;
	}

	MeshData MeshData::Cylinder(const double radius, const double height, const uint32 segments)
	{
		const uint32 n = ClampSegments(segments);
		const float r = static_cast<float>(radius);
		const float hh = static_cast<float>(height * 0.5);
		const Array<Angle> angles = RingAngles(n);
		MeshData data;
		data.vertices.reserve(4 * n + 4);
		// Layout: 0 bottom centre, 1..n bottom rim, n + 1 top centre, n + 2..2n + 1 top rim, then
		// one top and bottom pair per angle from 2n + 2, and a final seam pair, 4n + 4 vertices.
		// Caps and side get separate vertices so each keeps its own flat or outward normal.
		data.vertices.push_back(Vertex(Float3(0, -hh, 0), Float3(0, -1, 0), Float2(0.5f, 0.5f)));
		for (const Angle& a : angles)
		{
			data.vertices.push_back(Vertex(Float3(r * a.s, -hh, r * a.c), Float3(0, -1, 0), Float2(0.5f + 0.5f * a.s, 0.5f + 0.5f * a.c)));
		}
		data.vertices.push_back(Vertex(Float3(0, hh, 0), Float3(0, 1, 0), Float2(0.5f, 0.5f)));
		for (const Angle& a : angles)
		{
			// The top rim's v runs opposite to the bottom rim's.
			data.vertices.push_back(Vertex(Float3(r * a.s, hh, r * a.c), Float3(0, 1, 0), Float2(0.5f + 0.5f * a.s, 0.5f - 0.5f * a.c)));
		}
		for (uint32 i = 0; i < n; ++i)
		{
			const Angle& a = angles[i];
			// u falls from 1 at angle 0 towards 1/n; the seam pair repeats angle 0's position with
			// u 0, closing the texture.
			const float u = 1.0f - static_cast<float>(i) / static_cast<float>(n);
			data.vertices.push_back(Vertex(Float3(r * a.s, hh, r * a.c), Float3(a.s, 0, a.c), Float2(u, 0)));
			data.vertices.push_back(Vertex(Float3(r * a.s, -hh, r * a.c), Float3(a.s, 0, a.c), Float2(u, 1)));
		}
		data.vertices.push_back(Vertex(Float3(0, hh, r), Float3(0, 0, 1), Float2(0, 0)));
		data.vertices.push_back(Vertex(Float3(0, -hh, r), Float3(0, 0, 1), Float2(0, 1)));

		data.indices.reserve(12 * n);
		for (uint32 i = 0; i + 1 < n; ++i)
		{
			data.indices.insert(data.indices.end(), { i + 2, i + 1, 0 });
		}
		data.indices.insert(data.indices.end(), { 1, n, 0 });
		for (uint32 i = 0; i + 1 < n; ++i)
		{
			data.indices.insert(data.indices.end(), { n + 1, n + 2 + i, n + 3 + i });
		}
		data.indices.insert(data.indices.end(), { n + 1, 2 * n + 1, n + 2 });
		for (uint32 i = 0; i < n; ++i)
		{
			const uint32 top = 2 * n + 2 + 2 * i;
			const uint32 bottom = top + 1;
			// Pair n is the seam pair that closes the side.
			const uint32 nextTop = top + 2;
			const uint32 nextBottom = bottom + 2;
			data.indices.insert(data.indices.end(), { nextTop, top, nextBottom, bottom, nextBottom, top });
		}
		return data;
	}

	MeshData MeshData::Cone(const double radius, const double height, const uint32 segments)
	{
		const uint32 n = ClampSegments(segments);
		const float r = static_cast<float>(radius);
		const float h = static_cast<float>(height);
		// Layout: 0 base centre, 1..n base rim, then per angle an apex and a rim vertex with that
		// angle's sideways normal, then a final apex and a rim vertex at angle 0, 3n + 3 vertices.
		const Array<Angle> angles = RingAngles(n);
		MeshData data;
		data.vertices.reserve(3 * n + 3);
		data.vertices.push_back(Vertex(Float3(0, 0, 0), Float3(0, -1, 0), Float2(0.5f, 0.5f)));
		for (const Angle& a : angles)
		{
			data.vertices.push_back(Vertex(Float3(r * a.s, 0, r * a.c), Float3(0, -1, 0), Float2(0.5f + 0.5f * a.s, 0.5f + 0.5f * a.c)));
		}
		for (const Angle& a : angles)
		{
			data.vertices.push_back(Vertex(Float3(0, h, 0), Float3(a.s, 0, a.c), Float2(0.5f, 0.5f)));
			data.vertices.push_back(Vertex(Float3(r * a.s, 0, r * a.c), Float3(a.s, 0, a.c), Float2(0.5f + 0.5f * a.s, 0.5f - 0.5f * a.c)));
		}
		// The closing angle is formed as n times the float step, as RingAngles would for index n,
		// so its normal follows the same rounding; the rim position itself is the exact angle-0
		// point (0, 0, r).
		const Angle last(static_cast<float>(n) * (2.0f * Pi / static_cast<float>(n)));
		data.vertices.push_back(Vertex(Float3(0, h, 0), Float3(last.s, 0, last.c), Float2(0.5f, 0.5f)));
		data.vertices.push_back(Vertex(Float3(0, 0, r), Float3(last.s, 0, last.c), Float2(0.5f, 0)));

		data.indices.reserve(6 * n);
		for (uint32 i = 0; i + 1 < n; ++i)
		{
			data.indices.insert(data.indices.end(), { i + 2, i + 1, 0 });
		}
		data.indices.insert(data.indices.end(), { 1, n, 0 });
		for (uint32 i = 0; i < n; ++i)
		{
			// Side triangle i joins apex n + 1 + 2i, its rim n + 2 + 2i and the next rim n + 4 +
			// 2i; for i = n - 1 the next rim is the closing vertex 3n + 2.
			data.indices.insert(data.indices.end(), { n + 1 + 2 * i, n + 2 + 2 * i, n + 4 + 2 * i });
		}
		return data;
	}
}
