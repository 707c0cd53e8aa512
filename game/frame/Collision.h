#pragma once
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/types/Types.h"
#include "game/frame/GameEnums.h"

// Collision helpers of the runner against walls and slopes. y grows downward.

// Which side of the fixed box b the moving box a meets: 0 none, 1 a on top of b,
// 2 a under b, 3 a right of b, 4 a left of b. A box resting exactly on b's top is in
// contact. With cornerCheck, a box that reaches into b only with a corner is decided by
// its velocity (vx, vy).
[[nodiscard]] brx::int32 RectHitSide(const brx::Rect& a, const brx::Rect& b, double vx, double vy, bool cornerCheck);

// Whether r reaches into the solid triangle of the slope box s (directions UpRight to
// DownLeft); a corner on the surface counts as inside.
[[nodiscard]] bool IntersectsSlope(const brx::Rect& r, const brx::Rect& s, EnumDirec direction);

// The two ways out of the slope: moving r by x horizontally, or by y vertically, puts its
// touching corner on the surface. (0, 0) when r does not reach into the slope box.
[[nodiscard]] brx::Point SlopePushOut(const brx::Rect& r, const brx::Rect& s, EnumDirec direction);
