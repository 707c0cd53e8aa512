#include "game/frame/Collision.h"

namespace
{
	using brx::int32;
	using brx::int64;

	enum Side : int32 { None = 0, Top = 1, Bottom = 2, RightSide = 3, LeftSide = 4 };

	[[nodiscard]] bool IsSlopeDirection(const EnumDirec direction)
	{
		return EnumDirec::UpRight <= direction && direction <= EnumDirec::DownLeft;
	}

	// Positive-area overlap. A slope box without area has no solid half to reach into.
	[[nodiscard]] bool OverlapsSlopeBox(const brx::Rect& r, const brx::Rect& s)
	{
		return s.w > 0 && s.h > 0
			&& int64{ r.x } < int64{ s.x } + s.w && int64{ s.x } < int64{ r.x } + r.w
			&& int64{ r.y } < int64{ s.y } + s.h && int64{ s.y } < int64{ r.y } + r.h;
	}
}

int32 RectHitSide(const brx::Rect& a, const brx::Rect& b, const double vx, const double vy, const bool cornerCheck)
{
	// 64-bit sums: boxes near the int32 limits must not wrap into a false contact.
	const int64 ax = a.x, ay = a.y, aw = a.w, ah = a.h;
	const int64 bx = b.x, by = b.y, bw = b.w, bh = b.h;

	if (!(ax + aw > bx && ax < bx + bw && ay + ah >= by && ay < by + bh))
	{
		return None;
	}

	const bool right = (ax + aw / 2) > (bx + bw / 2);
	const bool below = (ay + ah / 2) > (by + bh / 2);
	const int64 horizontal = right ? (bx + bw - ax) : (ax + aw - bx);
	const int64 vertical = below ? (by + bh - ay) : (ay + ah - by);

	int32 side = None;
	if (right)
	{
		side = below ? ((horizontal < vertical) ? RightSide : Bottom) : ((horizontal <= vertical) ? RightSide : Top);
	}
	else
	{
		side = below ? ((horizontal < vertical) ? LeftSide : Bottom) : ((horizontal > vertical) ? Top : LeftSide);
	}

	if (!cornerCheck)
	{
		return side;
	}

	// Only a corner of a reaches into b: b's near edges lie beyond a's centre on both axes.
	const bool cornerX = right ? (bx + bw < ax + aw / 2) : (bx > ax + aw - aw / 2);
	const bool cornerY = below ? (by + bh < ay + ah / 2) : (by > ay + ah - ah / 2);
	if (!cornerX || !cornerY)
	{
		return side;
	}

	if (right && below)
	{
		if (side == RightSide && vx >= 0 && vy < 0) { return Bottom; }
		if (side == Bottom && vx < 0 && vy > 0) { return RightSide; }
	}
	else if (right)
	{
		if (side == RightSide && vx > 0 && vy > 0) { return Top; }
		if (side == Top && vx < 0 && vy < 0) { return RightSide; }
	}
	else if (below)
	{
		if (side == LeftSide && vx <= 0 && vy < 0) { return Bottom; }
		if (side == Bottom && vx > 0 && vy > 0) { return LeftSide; }
	}
	else
	{
		if (side == Top && vx > 0 && vy < 0) { return LeftSide; }
		if (side == LeftSide && vx < 0 && vy > 0) { return Top; }
	}
	return side;
}

bool IntersectsSlope(const brx::Rect& r, const brx::Rect& s, const EnumDirec direction)
{
	if (!IsSlopeDirection(direction) || !OverlapsSlopeBox(r, s))
	{
		return false;
	}

	// The touching corner against the surface diagonal, in 64 bits so large boxes cannot overflow.
	const int64 sw = s.w, sh = s.h;
	switch (direction)
	{
	case EnumDirec::UpRight:
		return (int64{ r.x } - s.x) * sh - sw * (int64{ r.y } + r.h - s.y) <= 0;
	case EnumDirec::UpLeft:
		return -sh * (int64{ r.x } + r.w - s.x) - sw * (int64{ r.y } + r.h - s.y - sh) <= 0;
	case EnumDirec::DownRight:
		return -sh * (int64{ r.x } - s.x) - sw * (int64{ r.y } - s.y - sh) >= 0;
	default:
		return sh * (int64{ r.x } + r.w - s.x) - sw * (int64{ r.y } - s.y) >= 0;
	}
}

brx::Point SlopePushOut(const brx::Rect& r, const brx::Rect& s, const EnumDirec direction)
{
	if (!IsSlopeDirection(direction) || !OverlapsSlopeBox(r, s))
	{
		return { 0, 0 };
	}

	const double w = s.w;
	const double h = s.h;
	const bool upward = (direction == EnumDirec::UpRight || direction == EnumDirec::UpLeft);
	// The touching corner: left for UpRight and DownRight, right for the others; bottom
	// for the upward slopes, top for the downward ones.
	const bool leftCorner = (direction == EnumDirec::UpRight || direction == EnumDirec::DownRight);
	const double a = static_cast<double>(leftCorner ? r.x : (int64{ r.x } + r.w)) - s.x;
	const double b = static_cast<double>(upward ? (int64{ r.y } + r.h) : int64{ r.y }) - s.y;

	// A corner past the slope's high (or low) end goes straight onto the top (or below the bottom).
	if (leftCorner ? (a < 0) : (a > w))
	{
		return brx::Point(0.0, upward ? -b : (h - b));
	}

	if (direction == EnumDirec::UpRight || direction == EnumDirec::DownLeft)
	{
		return brx::Point(w / h * b - a, h / w * a - b);
	}
	return brx::Point((w - a) - w / h * b, (h - b) - h / w * a);
}
