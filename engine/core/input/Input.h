#pragma once
#include "engine/core/geometry/Mat3x2.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/input/Key.h"
#include "engine/core/text/String.h"

namespace brx
{
	namespace Mouse
	{
		// The cursor in the application's coordinates (through the cursor transform).
		[[nodiscard]] Point Pos();

		[[nodiscard]] Vec2 PosF();

		// Wheel steps of the last frame, positive toward the user.
		[[nodiscard]] int32 Wheel();

		[[nodiscard]] bool OnClient();

		[[nodiscard]] Mat3x2 GetTransform();

		void PushTransform(const Mat3x2& transform);

		void PopTransform();

		void SetTransform(const Mat3x2& transform);
	}

	namespace Input
	{
		// Characters typed during the previous frame, as UTF-16.
		[[nodiscard]] String GetChars();
	}
}
