/*
 * Mouse hit tests for rectangles and circles: each click, press or release test pairs a
 * left-button state with a containment test of Mouse::PosF(). Rect converts itself to RectF and
 * forwards to it, except in leftPressed, which tests the button itself.
 */
#include "engine/core/geometry/Circle.h"
#include "engine/core/geometry/Geometry2D.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/RectF.h"
#include "engine/core/input/Input.h"
#include "engine/core/input/Key.h"

namespace brx
{
	// The button is tested first so that the cursor is read only when it matters.

	bool RectF::leftClicked() const
	{
		return MouseL.clicked() && mouseOver();
	}

	bool RectF::leftReleased() const
	{
		return MouseL.released() && mouseOver();
	}

	bool RectF::mouseOver() const
	{
		return contains(Mouse::PosF());
	}

	bool Rect::leftClicked() const
	{
		return RectF(*this).leftClicked();
	}

	bool Rect::leftPressed() const
	{
		return MouseL.pressed() && mouseOver();
	}

	bool Rect::leftReleased() const
	{
		return RectF(*this).leftReleased();
	}

	bool Rect::mouseOver() const
	{
		return RectF(*this).mouseOver();
	}

	bool Circle::leftClicked() const
	{
		return MouseL.clicked() && mouseOver();
	}

	bool Circle::mouseOver() const
	{
		return Geometry2D::Intersect(*this, Mouse::PosF());
	}
}
