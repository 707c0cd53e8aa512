#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/graphics3d/model/ModelNode.h"

namespace brx
{
	// One node per shape of the OBJ file, in file order, with materials from its MTL library and
	// normals computed where the file has none. Empty, after a logged error, when the file cannot
	// be read or parsed.
	[[nodiscard]] Array<ModelNode> LoadOBJ(const String& path);
}
