/*
 * Drives the real cursor and left button on a shown window and advances one frame at a time with
 * the fixture's moveTo, sendMouse and frame. Three checks are made: the per-frame click, press and
 * release tests of Rect, RectF and Circle; their hit tests at edges and rims; and whether
 * Transformer2D moves the cursor's coordinates. Every query is read after frame(), which brings in
 * the injected input.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "engine/core/geometry/Circle.h"
#include "engine/core/geometry/Mat3x2.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/RectF.h"
#include "engine/core/input/Input.h"
#include "engine/graphics2d/shape/Graphics2D.h"
#include "tests/core/input/InputFixture.h"

namespace brx
{
	namespace
	{
		using ShapeMouse = test::ShownWindowTest;

		struct RectTests
		{
			bool clicked;

			bool pressed;

			bool released;

			bool over;

			// The defaulted == and the PrintTo below let EXPECT_EQ compare and print all four
			// results at once.
			bool operator==(const RectTests&) const = default;
		};

		[[nodiscard]] RectTests TestsOf(const Rect& r)
		{
			return { r.leftClicked(), r.leftPressed(), r.leftReleased(), r.mouseOver() };
		}

		// RectF has no leftPressed of its own.
		[[nodiscard]] RectTests TestsOf(const RectF& r)
		{
			// pressed is fixed to false, so the RectF rows always expect false there.
			return { r.leftClicked(), false, r.leftReleased(), r.mouseOver() };
		}

		void PrintTo(const RectTests& t, std::ostream* os)
		{
			*os << "{clicked " << t.clicked << ", pressed " << t.pressed << ", released " << t.released << ", over " << t.over << "}";
		}
	}

	TEST_F(ShapeMouse, LeftButtonTestsFollowTheButtonFrameByFrame)
	{
		// Injected button events go to the foreground window, so the test cannot run behind
		// another window.
		ASSERT_TRUE(::GetForegroundWindow() == m_hWnd) << "the window must be in front to get the button";
		const Rect rect(100, 100, 50, 40);
		const RectF rectF(100, 100, 50, 40);
		// The cursor at (120, 115) is inside both rectangles (x 100..149, y 100..139) and 7.07
		// from the circle's centre, within radius 10.
		const Circle circle(125, 120, 10);
		moveTo(Point(120, 115));
		frame();

		const struct
		{
			const char* step;

			DWORD button;

			RectTests rect;

			RectTests rectF;

			bool circleClicked;
		} steps[] = {
			{ "idle", 0, { false, false, false, true }, { false, false, false, true }, false },
			{ "down", MOUSEEVENTF_LEFTDOWN, { true, true, false, true }, { true, false, false, true }, true },
			{ "held", 0, { false, true, false, true }, { false, false, false, true }, false },
			{ "up", MOUSEEVENTF_LEFTUP, { false, false, true, true }, { false, false, true, true }, false },
			{ "after", 0, { false, false, false, true }, { false, false, false, true }, false },
		};
		for (const auto& s : steps)
		{
			SCOPED_TRACE(s.step);
			if (s.button)
			{
				sendMouse(s.button);
			}
			frame();
			EXPECT_EQ(TestsOf(rect), s.rect);
			EXPECT_EQ(TestsOf(rectF), s.rectF);
			EXPECT_EQ(circle.leftClicked(), s.circleClicked);
			EXPECT_TRUE(circle.mouseOver());
		}
	}

	TEST_F(ShapeMouse, RectanglesHoldTheirLeftAndTopEdgesAndCirclesTheirRim)
	{
		ASSERT_TRUE(::GetForegroundWindow() == m_hWnd);
		const Rect rect(100, 100, 10, 10);
		const Circle circle(100, 100, 5);
		const struct
		{
			Point cursor;

			bool inRect;

			bool inCircle;
		} cases[] = {
			{ { 100, 100 }, true, true },
			{ { 109, 105 }, true, false },
			{ { 110, 105 }, false, false },
			{ { 105, 110 }, false, false },
			{ { 103, 104 }, true, true },
			{ { 104, 104 }, true, false },
			{ { 96, 97 }, false, true },
			{ { 99, 100 }, false, true },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(testing::Message() << "cursor " << c.cursor.x << ", " << c.cursor.y);
			moveTo(c.cursor);
			frame();
			EXPECT_EQ(rect.mouseOver(), c.inRect);
			EXPECT_EQ(RectF(rect).mouseOver(), c.inRect);
			EXPECT_EQ(circle.mouseOver(), c.inCircle);

			sendMouse(MOUSEEVENTF_LEFTDOWN);
			frame();
			EXPECT_EQ(rect.leftClicked(), c.inRect);
			EXPECT_EQ(rect.leftPressed(), c.inRect);
			EXPECT_EQ(circle.leftClicked(), c.inCircle);

			sendMouse(MOUSEEVENTF_LEFTUP);
			frame();
			EXPECT_EQ(rect.leftReleased(), c.inRect);
			EXPECT_EQ(RectF(rect).leftReleased(), c.inRect);
		}
	}

	TEST_F(ShapeMouse, TransformerMovesTheCursorOnlyWhenAskedTo)
	{
		// Screen cursor at (220, 200): the scale of 2 puts it at (110, 100), inside the world
		// rectangle 100..119.
		moveTo(Point(220, 200));
		frame();
		// In the doubled space the cursor sits at (110, 100).
		const Rect world(100, 100, 20, 20);
		EXPECT_FALSE(world.mouseOver());
		{
			const Transformer2D drawingOnly(Mat3x2::Scale(2.0f));
			EXPECT_EQ(Mouse::PosF(), Vec2(220, 200));
			EXPECT_FALSE(world.mouseOver());
		}
		{
			const Transformer2D both(Mat3x2::Scale(2.0f), true);
			EXPECT_EQ(Mouse::PosF(), Vec2(110, 100));
			EXPECT_TRUE(world.mouseOver());
			{
				const Transformer2D inner(Mat3x2::Translate(10.0f, 0.0f), true);
				// The inner translation applies after the scale: 105 * 2 + 10 = 220.
				EXPECT_EQ(Mouse::PosF(), Vec2(105, 100));
			}
			EXPECT_EQ(Mouse::PosF(), Vec2(110, 100));
		}
		// Both scopes have ended, so the mouse transform is back to identity and the screen cursor
		// misses the rectangle again.
		EXPECT_EQ(Mouse::GetTransform(), Mat3x2::Identity());
		EXPECT_FALSE(world.mouseOver());
	}
}
