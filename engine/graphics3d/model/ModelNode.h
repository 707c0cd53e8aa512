#pragma once
#include "engine/core/text/String.h"
#include "engine/graphics3d/mesh/Mesh.h"
#include "engine/graphics3d/model/Material.h"

namespace brx
{
	// One shape of a model file. Copies share the mesh; the last copy releases it.
	struct ModelNode
	{
		String name;

		Mesh mesh;

		Material material;
	};
}
