#include "engine/core/geometry/Mat4x4.h"
#include <cstring>

namespace brx
{
	Mat4x4 Mat4x4::transform(const Mat4x4& a, const Mat4x4& m) noexcept
	{
		// Four-wide vectors that the compiler maps onto SSE registers; kept
		// local so no vector crosses a call boundary.
		typedef float Float4v __attribute__((vector_size(16)));
		Float4v rows[4];
		std::memcpy(rows, m.r, sizeof(rows));
		Mat4x4 result;
		for (int i = 0; i < 4; ++i)
		{
			const Row& row = a.r[i];
			const Float4v v = (row.x * rows[0] + row.y * rows[1]) + (row.z * rows[2] + row.w * rows[3]);
			std::memcpy(static_cast<void*>(&result.r[i]), &v, sizeof(v));
		}
		return result;
	}
}
