#pragma once
#include "engine/core/geometry/Vec2.h"
#include "engine/core/geometry/Vec3.h"

namespace brx
{
	// The 3D vertex, also the GPU vertex format (stride 32).
	struct MeshVertex
	{
		Float3 position;

		Float3 normal;

		Float2 texcoord;
	};

	static_assert(sizeof(MeshVertex) == 32);
}
