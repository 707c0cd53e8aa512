#pragma once

namespace brx
{
	// One shader-constant row: four floats, aligned so that it loads as one vector.
	struct alignas(16) Float4
	{
		float x = 0.0f;

		float y = 0.0f;

		float z = 0.0f;

		float w = 0.0f;

		[[nodiscard]] constexpr bool operator==(const Float4&) const noexcept = default;
	};

	static_assert(sizeof(Float4) == 16);
}
