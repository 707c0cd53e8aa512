#pragma once
#include "engine/core/geometry/Vec3.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// Weighting of the face normals summed at a vertex; ByArea wins over Equal.
	namespace NormalsFlag
	{
		inline constexpr uint32 ByAngle = 0;

		inline constexpr uint32 ByArea = 1;

		inline constexpr uint32 Equal = 2;

		inline constexpr uint32 ReverseWinding = 4;
	}

	// Windows result codes, so callers can compare with what the platform's own mesh helpers return.
	namespace NormalsResult
	{
		inline constexpr int32 Ok = 0;

		inline constexpr int32 InvalidArgument = static_cast<int32>(0x80070057u);

		inline constexpr int32 ArithmeticOverflow = static_cast<int32>(0x80070216u);

		inline constexpr int32 OutOfMemory = static_cast<int32>(0x8007000Eu);

		inline constexpr int32 Unexpected = static_cast<int32>(0x8000FFFFu);
	}

	// Smooth per-vertex normals of an indexed triangle list: the unit face normals that meet at a
	// vertex, weighted and summed, then normalised. A face with a corner 0xFFFFFFFF is skipped; a
	// vertex no face reaches gets (0, 0, 0). On any failure normalsOut is left as it was.
	[[nodiscard]] int32 ComputeNormals(const uint32* indices, uint32 faceCount, const Float3* positions, uint32 vertexCount,
		uint32 flags, Float3* normalsOut);
}
