#pragma once
#include "engine/core/geometry/Vec2.h"
#include "engine/core/geometry/Vec3.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/graphics3d/mesh/MeshVertex.h"

namespace brx
{
	// The box a mesh's vertices span; the rotation is always the identity.
	struct MeshBounds
	{
		float rotation[4] = { 0.0f, 0.0f, 0.0f, 1.0f };

		Vec3 center;

		// Full edge lengths.
		Vec3 size;
	};

	// Which way the front of a flat shape faces: Up (0, 1, 0), Front (0, 0, -1), Side (1, 0, 0).
	enum class ShapeFacing : int32
	{
		Up = 0,
		Front = 1,
		Side = 2,
	};

	// A mesh on the CPU side: a plain triangle list, three indices per triangle.
	// Front faces run clockwise on screen: (p1 - p0) x (p2 - p0) points outward.
	struct MeshData
	{
		Array<MeshVertex> vertices;

		Array<uint32> indices;

		// Over every vertex, whether or not an index uses it.
		[[nodiscard]] MeshBounds bounds() const;

		// Smooth normals from the positions, weighted by corner angle; trailing indices short of a
		// triangle are ignored. False, with the vertices untouched, when they cannot be computed.
		bool computeNormals();

		[[nodiscard]] static MeshData Box(const Vec3& size, bool insideOut = false);

		[[nodiscard]] static MeshData Box(double side, bool insideOut = false);

		// Double-sided.
		[[nodiscard]] static MeshData Rectangle(const Vec2& size, const Vec2& uvScale = Vec2(1, 1), const Vec2& uvOffset = Vec2(0, 0), ShapeFacing facing = ShapeFacing::Up);

		[[nodiscard]] static MeshData Rectangle(double side, const Vec2& uvScale = Vec2(1, 1), const Vec2& uvOffset = Vec2(0, 0), ShapeFacing facing = ShapeFacing::Up);

		[[nodiscard]] static MeshData FrontRectangle(const Vec2& size, const Vec2& uvScale = Vec2(1, 1), const Vec2& uvOffset = Vec2(0, 0));

		[[nodiscard]] static MeshData FrontRectangle(double side, const Vec2& uvScale = Vec2(1, 1), const Vec2& uvOffset = Vec2(0, 0));

		// Quality is clamped to 4..100.
		[[nodiscard]] static MeshData Sphere(double radius, uint32 quality, bool insideOut = false);

		// Segments are clamped to 4..1000 for the disc, cylinder and cone.
		[[nodiscard]] static MeshData Disc(double radius, ShapeFacing facing, uint32 segments);

		[[nodiscard]] static MeshData Cylinder(double radius, double height, uint32 segments);

		[[nodiscard]] static MeshData Cone(double radius, double height, uint32 segments);
	};
}
