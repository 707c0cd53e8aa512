#pragma once
#include "engine/core/geometry/Float4.h"

namespace brx
{
	// One camera-facing quad of the forward renderer.
	struct Billboard
	{
		// w is 1 for an ordinary point.
		Float4 position;

		float width = 1.0f;

		float height = 1.0f;

		float unused[2] = {};

		// Display space.
		Float4 color = Float4{ 1.0f, 1.0f, 1.0f, 1.0f };
	};
}
