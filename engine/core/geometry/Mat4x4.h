#pragma once

namespace brx
{
	// Row-vector convention: a point is a row multiplied from the left. Each
	// row is aligned so that it loads as one four-float vector.
	struct alignas(16) Mat4x4
	{
		struct alignas(16) Row
		{
			float x = 0.0f;

			float y = 0.0f;

			float z = 0.0f;

			float w = 0.0f;

			[[nodiscard]] constexpr bool operator==(const Row&) const noexcept = default;
		};

		Row r[4] = { { 1.0f, 0.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 0.0f, 1.0f } };

		[[nodiscard]] static constexpr Mat4x4 Identity() noexcept { return {}; }

		// a x m: a's transform first, then m's.
		[[nodiscard]] static Mat4x4 transform(const Mat4x4& a, const Mat4x4& m) noexcept;

		[[nodiscard]] Mat4x4 operator*(const Mat4x4& m) const noexcept { return transform(*this, m); }

		[[nodiscard]] constexpr bool operator==(const Mat4x4&) const noexcept = default;
	};

	static_assert(sizeof(Mat4x4) == 64);
}
