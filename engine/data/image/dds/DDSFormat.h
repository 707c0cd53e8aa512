#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	// The layout the DDS encoder writes an Image in.
	enum class DDSFormat : int32
	{
		RGBA = 0,
		BC1 = 1,
		BC2 = 2,
		BC3 = 3,
	};
}
