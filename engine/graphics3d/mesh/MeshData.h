#pragma once
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/graphics3d/mesh/MeshVertex.h"

namespace brx
{
	// A mesh on the CPU side: a plain triangle list, three indices per triangle.
	struct MeshData
	{
		Array<MeshVertex> vertices;

		Array<uint32> indices;
	};
}
