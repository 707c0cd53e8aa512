#pragma once
#include "engine/core/types/Types.h"
#include "engine/graphics3d/mesh/Mesh.h"

namespace brx
{
	// Seven unit-sized built-in meshes: 0 floor tile, 1 box, 2 sphere, 3 disc, 4 cylinder, 5 cone, 6 upright rectangle.
	class IBrixPrimitive
	{
	public:
		static constexpr uint32 Count = 7;

		virtual ~IBrixPrimitive() = default;

		virtual bool init() = 0;

		// Numbers 0 to 6; any other number gives the null mesh.
		[[nodiscard]] virtual const Mesh& getMesh(uint32 index) = 0;
	};
}
