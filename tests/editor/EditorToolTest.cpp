/*
 * Tests of EditorTool, run headless: each frame calls its update with a hand-made EditorMouse and
 * a local EditorState and StageData. The fixture's helpers set the hover fields the map view would
 * leave behind, hand over a selection the way a panel does, and arm the placing tool. With the
 * grid on, the expected rectangles show 20-unit cells. Placement snaps to the cell under the
 * mouse, scaling snaps to the nearest cell line, and snapped moves advance by half a cell per
 * frame. Table cases call SetUp and reset the stage themselves, because SetUp leaves the stage
 * alone.
 */
#include <gtest/gtest.h>
#include <vector>
#include "engine/core/format/Format.h"
#include "game/editor/EditorState.h"
#include "game/editor/EditorTool.h"
#include "game/play/StageData.h"
#include "tests/support/ConsoleCapture.h"

// The tool runs headless: a local state and stage, the map view's hover search played by
// hand, and the mouse given frame by frame.
namespace
{
	using brx::Point;
	using brx::Rect;
	namespace Kind = EditorObjectKind;
	namespace Mode = EditorToolMode;

	// Sets only the position, so the frame is a plain hover or a drag.
	EditorMouse At(const double x, const double y)
	{
		EditorMouse mouse;
		mouse.pos = brx::Vec2(x, y);
		return mouse;
	}

	EditorMouse Press(const double x, const double y)
	{
		EditorMouse mouse = At(x, y);
		mouse.pressed = true;
		return mouse;
	}

	EditorMouse Release(const double x, const double y)
	{
		EditorMouse mouse = At(x, y);
		mouse.released = true;
		return mouse;
	}

	Rect RectOf(const MapWall& wall)
	{
		return { wall.x, wall.y, wall.w, wall.h };
	}

	class EditorToolTest : public testing::Test
	{
	protected:
		// Restarts the tool from a fresh state in Cursor mode. Table cases call this again so no
		// selection or drag carries from one case to the next.
		void SetUp() override
		{
			state.reset();
			state.toolMode = Mode::Cursor;
			tool.reset(state);
		}

		void frame(const EditorMouse& mouse)
		{
			tool.update(mouse, state, stage);
		}

		// What the map view's hover search leaves behind.
		void hover(const brx::int32 kind, const Rect& rect, const brx::int32 index = 0)
		{
			state.hoverKind = kind;
			state.hoverRect = rect;
			state.hoverWall = state.hoverSlope = state.hoverCheckPoint = state.hoverGuideCheckPoint = index;
		}

		void hoverNothing()
		{
			state.hoverKind = Kind::None;
		}

		void addWall(const Rect& r)
		{
			MapWall wall;
			wall.x = r.x;
			wall.y = r.y;
			wall.w = r.w;
			wall.h = r.h;
			stage.mapObjects.walls.push_back(wall);
		}

		void addCheckPoint(const Rect& r, const EnumShape shape, const std::vector<GuideData>& guides = {})
		{
			CheckPointData checkPoint;
			checkPoint.x = r.x;
			checkPoint.y = r.y;
			checkPoint.w = r.w;
			checkPoint.h = r.h;
			checkPoint.shape = shape;
			checkPoint.guides.assign(guides.begin(), guides.end());
			stage.checkPoints.push_back(checkPoint);
		}

		// A selection a panel hands over.
		void selectByPanel(const brx::int32 kind, const Rect& r)
		{
			state.selectedKind = kind;
			state.selectionRect = r;
			state.selectionRectChanged = true;
			frame(At(-10000, -10000));
		}

		void armPlacing(const brx::int32 kind)
		{
			state.placingKind = kind;
			state.toolMode = Mode::Place;
		}

		EditorState state;
		StageData stage;
		EditorTool tool;
		brx::test::ConsoleCapture console;
	};

	// The cell beginPlace picks is the one under the mouse, left of and above the origin too.
	TEST_F(EditorToolTest, APlacementStartsOnTheCellUnderTheMouse)
	{
		struct Case
		{
			double x, y;
			Point cell;
		};
		// The cell's corner is the mouse position rounded down to a multiple of 20, also below
		// zero. For example, -0.5 gives -20, and -21 gives -40, while -20 stays -20.
		const Case cases[] = {
			{ 5, 5, { 0, 0 } },
			{ 19, 0, { 0, 0 } },
			{ 25, 39, { 20, 20 } },
			{ 40, 60, { 40, 60 } },
			{ -5, -5, { -20, -20 } },
			{ -20, -21, { -20, -40 } },
			{ -21, -1, { -40, -20 } },
			{ -0.5, 0.5, { -20, 0 } },
			{ -45, 105, { -60, 100 } },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
			SetUp();
			armPlacing(Kind::Wall);
			frame(Press(c.x, c.y));
			EXPECT_EQ(state.toolMode, Mode::PlaceDrag);
			EXPECT_TRUE(tool.selectionActive);
			// The new placement starts as a single 20 by 20 cell.
			EXPECT_EQ(tool.selection, Rect(c.cell.x, c.cell.y, 20, 20));
			EXPECT_EQ(state.selectionRect, tool.selection);
		}
	}

	// Snapped scaling aims at the nearest cell line and never goes below one cell; circle
	// checkpoints and guides stay square, the smaller side winning, in both scale modes.
	TEST_F(EditorToolTest, ScalingSnapsKeepsOneCellAndKeepsCirclesSquare)
	{
		enum Target { Wall, RectCheckPoint, CircleCheckPoint, CircleGuide };
		struct Case
		{
			bool grid;
			Target target;
			Rect start;
			double x, y;
			Point size;
		};
		// Snapped, the far corner goes to the nearest cell line, and a tie goes to the larger
		// line. From (0,0), the mouse at (50,30) gives 60x40, and (49,29) gives 40x20. Free, a
		// width of 32.5 becomes 32. Neither mode goes under one cell, so (-100,-100) or (5,-3)
		// leaves 20x20. Circle shapes take the smaller side, so 60x40 becomes 40x40.
		const Case cases[] = {
			{ true, Wall, { 0, 0, 20, 20 }, 50, 30, { 60, 40 } },
			{ true, Wall, { 0, 0, 20, 20 }, 49, 29, { 40, 20 } },
			{ true, Wall, { 0, 0, 20, 20 }, -100, -100, { 20, 20 } },
			{ true, Wall, { -60, -40, 20, 20 }, -15, -21, { 40, 20 } },
			{ true, Wall, { -60, -40, 20, 20 }, -10, 0, { 60, 40 } },
			{ true, Wall, { -60, -40, 20, 20 }, -75, -90, { 20, 20 } },
			{ true, RectCheckPoint, { 0, 0, 20, 20 }, 50, 30, { 60, 40 } },
			{ true, CircleCheckPoint, { 0, 0, 20, 20 }, 50, 30, { 40, 40 } },
			{ true, CircleGuide, { 0, 0, 20, 20 }, 30, 70, { 40, 40 } },
			{ false, Wall, { 0, 0, 20, 20 }, 33, 47, { 33, 47 } },
			{ false, Wall, { -60, -40, 20, 20 }, -27.5, -1, { 32, 39 } },
			{ false, Wall, { 0, 0, 20, 20 }, 5, -3, { 20, 20 } },
			{ false, RectCheckPoint, { 0, 0, 20, 20 }, 33, 47, { 33, 47 } },
			{ false, CircleCheckPoint, { 0, 0, 20, 20 }, 33, 47, { 33, 33 } },
			{ false, CircleGuide, { 0, 0, 20, 20 }, 55, 21, { 21, 21 } },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(testing::Message() << c.target << " (" << c.start.x << "," << c.start.y << ") to " << c.x << "," << c.y << (c.grid ? " snapped" : " free"));
			SetUp();
			stage = StageData();
			state.gridEnabled = c.grid;
			addWall(c.start);
			// Checkpoint 0 takes the shape under test. Checkpoint 1 holds two circle guides, so
			// guideCheckPoint 1 and selectedGuide 1 name the second of them.
			addCheckPoint(c.start, c.target == CircleCheckPoint ? EnumShape::Circle : EnumShape::Rect);
			GuideData guide;
			guide.shape = EnumShape::Circle;
			addCheckPoint(c.start, EnumShape::Rect, { guide, guide });
			switch (c.target)
			{
			case Wall:
				selectByPanel(Kind::Wall, c.start);
				break;
			case RectCheckPoint:
			case CircleCheckPoint:
				state.selectedCheckPoint = 0;
				selectByPanel(Kind::CheckPoint, c.start);
				break;
			case CircleGuide:
				// Guides have no handle: they are scaled only through a panel's selection.
				state.guideCheckPoint = 1;
				state.selectedGuide = 1;
				selectByPanel(Kind::Guide, c.start);
				// A guide has no handle, so Scale mode is set directly and the next frame's mouse
				// position drives the corner.
				state.toolMode = Mode::Scale;
				break;
			}
			const double cornerX = c.start.x + c.start.w, cornerY = c.start.y + c.start.h;
			if (c.target != CircleGuide)
			{
				// 3 units past the corner on each axis, inside the handle: the handle test shows
				// the handle as a circle of radius 10 on the corner.
				frame(Press(cornerX + 3, cornerY + 3));
				ASSERT_EQ(state.toolMode, Mode::Scale);
			}
			frame(At(c.x, c.y));
			EXPECT_EQ(tool.selection, Rect(c.start.x, c.start.y, c.size.x, c.size.y));
			EXPECT_EQ(state.selectionRect, tool.selection);
		}
	}

	// A snapped move runs along half-cell lines, half a cell per frame at most, and catches up
	// with a fast mouse over the following frames. An unaligned selection lands on the nearest
	// line in the direction of the drag, and a plain click leaves it where it is.
	TEST_F(EditorToolTest, SnappedMovesStepHalfACellPerFrame)
	{
		struct Case
		{
			const char* name;
			Point start;
			Point press;
			std::vector<Point> mouse;
			std::vector<Point> expected;
		};
		// With press (5,5), the mouse at 45 is 40 units ahead, so x moves 10, 20, 30 and 40 on
		// successive frames and then holds. A lead of 9 never moves. A lead of 15 moves 10, and
		// the leftover 5 adds to the next frame's lead. An unaligned start of (-15,-33) goes to
		// (-10,-30) when dragged by (+5,+3), and to (-20,-40) when dragged by (-5,-7).
		const Case cases[] = {
			{ "fast drag", { 0, 0 }, { 5, 5 }, { { 45, 5 }, { 45, 5 }, { 45, 5 }, { 45, 5 }, { 45, 5 } },
				{ { 10, 0 }, { 20, 0 }, { 30, 0 }, { 40, 0 }, { 40, 0 } } },
			{ "fast drag up and left", { 0, 0 }, { 5, 5 }, { { -20, -15 }, { -20, -15 }, { -20, -15 } },
				{ { -10, -10 }, { -20, -20 }, { -20, -20 } } },
			{ "short of half a cell", { 0, 0 }, { 5, 5 }, { { 14, -4 }, { 14, -4 } }, { { 0, 0 }, { 0, 0 } } },
			{ "the rest carries over", { 0, 0 }, { 5, 5 }, { { 20, 5 }, { 20, 5 }, { 25, 5 } }, { { 10, 0 }, { 10, 0 }, { 20, 0 } } },
			{ "negative, aligned", { -40, -60 }, { -35, -55 }, { { -46, -44 }, { -46, -44 } }, { { -50, -50 }, { -50, -50 } } },
			{ "unaligned negative, plain click", { -15, -33 }, { -10, -30 }, { { -10, -30 }, { -10, -30 } }, { { -15, -33 }, { -15, -33 } } },
			{ "unaligned negative, small drag", { -15, -33 }, { -10, -30 }, { { -11, -29 }, { -9, -31 } }, { { -15, -33 }, { -15, -33 } } },
			{ "unaligned negative, to the next line", { -15, -33 }, { -10, -30 }, { { -5, -27 } }, { { -10, -30 } } },
			{ "unaligned negative, back to the line", { -15, -33 }, { -10, -30 }, { { -15, -37 } }, { { -20, -40 } } },
			{ "unaligned positive", { 15, 33 }, { 20, 40 }, { { 25, 37 }, { 25, 37 } }, { { 20, 30 }, { 20, 30 } } },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			SetUp();
			stage = StageData();
			addWall({ c.start.x, c.start.y, 20, 20 });
			state.selectedWall = 0;
			selectByPanel(Kind::Wall, { c.start.x, c.start.y, 20, 20 });
			frame(Press(c.press.x, c.press.y));
			ASSERT_EQ(state.toolMode, Mode::Move);
			EXPECT_EQ(tool.selection.pos(), c.start);
			for (size_t i = 0; i < c.mouse.size(); ++i)
			{
				frame(At(c.mouse[i].x, c.mouse[i].y));
				EXPECT_EQ(tool.selection.pos(), c.expected[i]) << "frame " << i;
			}
			// The release writes the selection into the wall, asks for a wall refresh and returns
			// to Cursor.
			frame(Release(c.mouse.back().x, c.mouse.back().y));
			EXPECT_EQ(state.toolMode, Mode::Cursor);
			EXPECT_EQ(RectOf(stage.mapObjects.walls[0]), Rect(c.expected.back().x, c.expected.back().y, 20, 20));
			EXPECT_EQ(state.refreshKind, Kind::Wall);
		}
	}

	TEST_F(EditorToolTest, AFreeMoveFollowsTheMouseExactly)
	{
		state.gridEnabled = false;
		addWall({ -15, 5, 40, 20 });
		state.selectedWall = 0;
		selectByPanel(Kind::Wall, { -15, 5, 40, 20 });
		frame(Press(3, 6));
		// The lead is (17,-13), so (-15,5) goes to (2,-8). At 21.5 the lead becomes 18.5, and the
		// stored wall ends at x = 3.
		frame(At(20, -7));
		EXPECT_EQ(tool.selection, Rect(2, -8, 40, 20));
		frame(At(21.5, -7));
		frame(Release(21.5, -7));
		EXPECT_EQ(RectOf(stage.mapObjects.walls[0]), Rect(3, -8, 40, 20));
	}

	// Press on an object: select it and start moving it; release: written back, the map view
	// asked to rebuild it.
	TEST_F(EditorToolTest, APressOnAnObjectSelectsAndMovesIt)
	{
		addWall({ 0, 0, 20, 20 });
		addWall({ 100, 40, 60, 40 });
		// Hover index 1 makes the press select the second wall rather than the first.
		hover(Kind::Wall, { 100, 40, 60, 40 }, 1);
		frame(Press(110, 50));
		EXPECT_TRUE(tool.selectionActive);
		EXPECT_EQ(state.selectedKind, Kind::Wall);
		EXPECT_EQ(state.selectedWall, 1);
		EXPECT_EQ(state.toolMode, Mode::Move);
		EXPECT_EQ(state.selectionRect, Rect(100, 40, 60, 40));
		// While a move is in progress the scale handle is hidden.
		EXPECT_FALSE(tool.showsHandle(state));

		// A lead of 20 takes two frames of half a cell each, which ends the move at x = 120.
		frame(At(130, 50));
		frame(At(130, 50));
		frame(Release(130, 50));
		EXPECT_EQ(state.toolMode, Mode::Cursor);
		EXPECT_EQ(RectOf(stage.mapObjects.walls[1]), Rect(120, 40, 60, 40));
		EXPECT_EQ(RectOf(stage.mapObjects.walls[0]), Rect(0, 0, 20, 20));
		EXPECT_EQ(state.refreshKind, Kind::Wall);
		EXPECT_TRUE(tool.showsHandle(state));
	}

	// A press inside the selection over another object moves the selection from its own
	// rectangle: the hovered one is the other object's (or stale), and the release writes the
	// rectangle into the selected object.
	TEST_F(EditorToolTest, AMoveStartsFromTheSelectionsOwnRectangle)
	{
		struct Case
		{
			const char* name;
			Rect hovered;
			brx::int32 hoveredKind;
		};
		const Case cases[] = {
			{ "an overlapping wall", { 40, 40, 100, 100 }, Kind::Wall },
			{ "nothing, the hover rectangle stale", { 500, 500, 20, 20 }, Kind::None },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			SetUp();
			stage = StageData();
			addCheckPoint({ 0, 0, 60, 60 }, EnumShape::Circle);
			addWall({ 40, 40, 100, 100 });
			state.selectedCheckPoint = 0;
			selectByPanel(Kind::CheckPoint, { 0, 0, 60, 60 });
			// The square's corner, outside the circle.
			hover(c.hoveredKind, c.hovered, 0);
			// The press lies inside both the selection (0,0,60,60) and the wall. The move must
			// still start from the selected checkpoint's rectangle, and a release with no drag
			// must change neither object.
			frame(Press(50, 45));
			EXPECT_EQ(state.selectedKind, Kind::CheckPoint);
			EXPECT_EQ(state.toolMode, Mode::Move);
			EXPECT_EQ(tool.selection, Rect(0, 0, 60, 60));
			frame(Release(50, 45));
			const CheckPointData& checkPoint = stage.checkPoints[0];
			EXPECT_EQ(Rect(checkPoint.x, checkPoint.y, checkPoint.w, checkPoint.h), Rect(0, 0, 60, 60));
			EXPECT_EQ(RectOf(stage.mapObjects.walls[0]), Rect(40, 40, 100, 100));
		}
	}

	TEST_F(EditorToolTest, TheHandleScalesAndMovingThePlayerAreaMovesTheStart)
	{
		stage.playerRespawnRect = { -40, 0, 40, 40 };
		hover(Kind::Player, stage.playerRespawnRect);
		frame(Press(-30, 10));
		frame(Release(-30, 10));
		ASSERT_EQ(state.selectedKind, Kind::Player);
		// The handle is a circle of radius 10 centred on the selection's bottom-right corner, here
		// (0,40).
		EXPECT_EQ(tool.handleCircle, brx::Circle(0, 40, 10));

		// On the handle's rim, outside the selection.
		frame(Press(6, 48));
		EXPECT_EQ(state.toolMode, Mode::Scale);
		frame(At(28, 65));
		EXPECT_EQ(tool.selection, Rect(-40, 0, 60, 60));
		frame(Release(28, 65));
		EXPECT_EQ(state.toolMode, Mode::Cursor);
		EXPECT_EQ(stage.playerRespawnRect, Rect(-40, 0, 60, 60));
		// Writing the player area back also moves the player's position to the area's top-left.
		EXPECT_EQ(stage.playerPosition, brx::Vec2(-40, 0));
		EXPECT_EQ(state.refreshKind, Kind::Player);

		frame(Press(-35, 5));
		frame(At(-15, 5));
		frame(At(-15, 5));
		frame(Release(-15, 5));
		EXPECT_EQ(stage.playerRespawnRect, Rect(-20, 0, 60, 60));
		EXPECT_EQ(stage.playerPosition, brx::Vec2(-20, 0));
	}

	// Press on free ground, drag, release: the object is added, the map view asked to build it,
	// and the tool stays armed with nothing new selected.
	TEST_F(EditorToolTest, APlacementAddsTheObjectAndStaysArmed)
	{
		addCheckPoint({ 0, 0, 20, 20 }, EnumShape::Rect);
		struct Case
		{
			brx::int32 kind;
			Point from, to;
			Rect placed;
		};
		// Snapped like a scale: from (5,5) the start cell is (0,0), and (65,45) gives 60x40.
		// Pressing and releasing at the same spot leaves one cell. A guide stays one cell however
		// far it is dragged.
		const Case cases[] = {
			{ Kind::Wall, { 5, 5 }, { 65, 45 }, { 0, 0, 60, 40 } },
			{ Kind::Wall, { -5, -5 }, { -5, -5 }, { -20, -20, 20, 20 } },
			{ Kind::Slope, { 45, -35 }, { 91, 11 }, { 40, -40, 60, 60 } },
			{ Kind::CheckPoint, { 205, 5 }, { 250, 35 }, { 200, 0, 60, 40 } },
			{ Kind::Guide, { -25, 45 }, { 80, 90 }, { -40, 40, 20, 20 } },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.kind);
			armPlacing(c.kind);
			// The loop does not call SetUp, so the same tool and state go from case to case; this
			// is how the test shows the tool stays armed.
			state.refreshKind = Kind::None;
			console.clear();
			hoverNothing();
			frame(Press(c.from.x, c.from.y));
			ASSERT_EQ(state.toolMode, Mode::PlaceDrag);
			frame(At(c.to.x, c.to.y));
			frame(Release(c.to.x, c.to.y));

			EXPECT_EQ(state.toolMode, Mode::Place);
			EXPECT_EQ(state.placingKind, c.kind);
			EXPECT_FALSE(tool.selectionActive);
			EXPECT_EQ(state.selectedKind, Kind::None);
			EXPECT_EQ(state.refreshKind, c.kind);
			switch (c.kind)
			{
			case Kind::Wall:
			{
				// The selected index points at the new entry, even though selectedKind is None.
				ASSERT_EQ(state.selectedWall + 1, static_cast<brx::int32>(stage.mapObjects.walls.size()));
				const MapWall& wall = stage.mapObjects.walls.back();
				EXPECT_EQ(RectOf(wall), c.placed);
				EXPECT_EQ(wall.material, EnumMaterialType::Stone);
				// The line the wall prints when it is made.
				EXPECT_NE(console.text().find(brx::Format(c.placed.pos(), c.placed.size())), brx::String::npos);
				break;
			}
			case Kind::Slope:
			{
				ASSERT_EQ(state.selectedSlope + 1, static_cast<brx::int32>(stage.mapObjects.slopes.size()));
				const MapSlope& slope = stage.mapObjects.slopes.back();
				EXPECT_EQ(Rect(slope.x, slope.y, slope.w, slope.h), c.placed);
				EXPECT_EQ(slope.direction, EnumDirec::UpRight);
				EXPECT_EQ(slope.drawType, EnumDrawType::Nomal);
				break;
			}
			case Kind::CheckPoint:
			{
				// Index 1, because one checkpoint existed before the loop.
				ASSERT_EQ(state.selectedCheckPoint, 1);
				const CheckPointData& checkPoint = stage.checkPoints[1];
				EXPECT_EQ(Rect(checkPoint.x, checkPoint.y, checkPoint.w, checkPoint.h), c.placed);
				EXPECT_EQ(checkPoint.shape, EnumShape::Rect);
				EXPECT_TRUE(checkPoint.guides.empty());
				EXPECT_TRUE(state.checkPointsChanged);
				break;
			}
			case Kind::Guide:
			{
				const brx::Array<GuideData>& guides = stage.checkPoints[0].guides;
				ASSERT_EQ(guides.size(), 1u);
				EXPECT_EQ(state.selectedGuide, 0);
				EXPECT_EQ(Rect(guides[0].x, guides[0].y, guides[0].w, guides[0].h), c.placed);
				EXPECT_EQ(guides[0].shape, EnumShape::Rect);
				EXPECT_EQ(guides[0].direction, EnumDirec::Up);
				EXPECT_TRUE(state.guidesChanged);
				break;
			}
			default:
				break;
			}
		}
		// Still armed: the next press starts the next object.
		armPlacing(Kind::Wall);
		frame(Press(305, 5));
		frame(Release(305, 5));
		EXPECT_EQ(RectOf(stage.mapObjects.walls.back()), Rect(300, 0, 20, 20));
		// Two walls from the cases plus this one.
		EXPECT_EQ(stage.mapObjects.walls.size(), 3u);
	}

	TEST_F(EditorToolTest, AGuideIsOneCellWithoutAHandle)
	{
		GuideData guide;
		guide.set(EnumShape::Rect, 40, 40, 20, 20);
		addCheckPoint({ 0, 0, 20, 20 }, EnumShape::Rect, { guide });
		state.guideCheckPoint = 0;
		hover(Kind::Guide, { 40, 40, 20, 20 }, 0);
		state.hoverGuide = 0;
		frame(Press(45, 45));
		frame(Release(45, 45));
		ASSERT_EQ(state.selectedKind, Kind::Guide);
		EXPECT_EQ(state.selectedGuide, 0);
		EXPECT_FALSE(tool.showsHandle(state));

		// The handle's spot, outside the guide: nothing to grab there.
		hoverNothing();
		// (63,63) is where a handle would be on the guide's corner (60,60). With no handle there,
		// no scale starts, and the drag that follows leaves the guide as it was.
		frame(Press(63, 63));
		EXPECT_NE(state.toolMode, Mode::Scale);
		frame(At(100, 100));
		frame(Release(100, 100));
		const GuideData& kept = stage.checkPoints[0].guides[0];
		EXPECT_EQ(Rect(kept.x, kept.y, kept.w, kept.h), Rect(40, 40, 20, 20));
	}

	TEST_F(EditorToolTest, AGuideWithoutACheckPointIsNotPlaced)
	{
		// guideCheckPoint 0 names a checkpoint that does not exist, so nothing is added, nothing
		// is refreshed and the tool stays armed.
		armPlacing(Kind::Guide);
		state.guideCheckPoint = 0;
		frame(Press(5, 5));
		frame(Release(5, 5));
		EXPECT_TRUE(stage.checkPoints.empty());
		EXPECT_EQ(state.refreshKind, Kind::None);
		EXPECT_FALSE(state.guidesChanged);
		EXPECT_EQ(state.toolMode, Mode::Place);
	}

	// Which clicks keep the selection and which drop it.
	TEST_F(EditorToolTest, ClicksThatKeepOrDropTheSelection)
	{
		struct Case
		{
			const char* name;
			bool overPanel;
			bool overSelectPanel;
			brx::int32 placing;
			Point at;
			bool kept;
		};
		// A press on a main-bar panel drops the selection, even above the selected object. A
		// selection panel keeps it. Empty ground drops it unless placing is armed, and a press
		// inside the selection keeps it.
		const Case cases[] = {
			{ "a main-bar button", true, false, Kind::None, { 300, 10 }, false },
			{ "a main-bar button over the selection", true, false, Kind::None, { 10, 10 }, false },
			{ "a selection panel", true, true, Kind::None, { 300, 10 }, true },
			{ "a selection panel over the selection", true, true, Kind::None, { 10, 10 }, true },
			{ "empty ground", false, false, Kind::None, { 300, 300 }, false },
			{ "empty ground, placing armed", false, false, Kind::Slope, { 300, 300 }, true },
			{ "inside the selection", false, false, Kind::None, { 10, 10 }, true },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			SetUp();
			stage = StageData();
			addWall({ 0, 0, 40, 40 });
			state.selectedWall = 0;
			selectByPanel(Kind::Wall, { 0, 0, 40, 40 });
			if (c.placing != Kind::None)
			{
				armPlacing(c.placing);
			}
			hoverNothing();
			state.mouseOverPanel = c.overPanel;
			state.mouseOverSelectPanel = c.overSelectPanel;
			frame(Press(c.at.x, c.at.y));
			EXPECT_EQ(state.selectedKind != Kind::None, c.kept);
			if (c.overPanel)
			{
				// Nothing on the map starts under a window.
				EXPECT_EQ(state.toolMode, Mode::Cursor);
				EXPECT_EQ(tool.selectionActive, c.kept);
			}
		}
	}

	// With the placing tool armed, a press on an object selects it and leaves the placing
	// tool; where an object was deleted (its rectangle still the last hovered) a press places.
	TEST_F(EditorToolTest, ThePlacingToolOverObjectsAndWhereOneWas)
	{
		addWall({ 0, 0, 40, 40 });
		armPlacing(Kind::Wall);
		hover(Kind::Wall, { 0, 0, 40, 40 }, 0);
		// With placing armed, a press on a hovered wall selects it and clears the placing kind,
		// and the release adds no wall.
		frame(Press(10, 10));
		EXPECT_EQ(state.placingKind, Kind::None);
		EXPECT_EQ(state.selectedKind, Kind::Wall);
		frame(Release(10, 10));
		EXPECT_EQ(stage.mapObjects.walls.size(), 1u);

		// Deleted: the map view drops the selection, the hover rectangle stays.
		stage.mapObjects.walls.clear();
		state.selectedKind = Kind::None;
		// A plain frame with nothing selected. The hover rectangle still covers (0,0,40,40), yet
		// with no hover kind the press must place a one-cell wall there.
		frame(At(500, 500));
		armPlacing(Kind::Wall);
		hoverNothing();
		frame(Press(10, 10));
		EXPECT_EQ(state.toolMode, Mode::PlaceDrag);
		frame(Release(10, 10));
		ASSERT_EQ(stage.mapObjects.walls.size(), 1u);
		EXPECT_EQ(RectOf(stage.mapObjects.walls[0]), Rect(0, 0, 20, 20));
	}

	TEST_F(EditorToolTest, TheScaleIconSitsOnTheCornerOnlyWhereItCanBeUsed)
	{
		addWall({ -60, -40, 20, 20 });
		state.selectedWall = 0;
		selectByPanel(Kind::Wall, { -60, -40, 20, 20 });
		// A 16 by 16 icon centred on the corner (-40,-20) of the selection.
		EXPECT_EQ(tool.handleDrawRect(), Rect(-48, -28, 16, 16));

		struct Case
		{
			brx::int32 mode;
			brx::int32 kind;
			bool shown;
		};
		// The handle shows only in Cursor and Scale modes, and never for a guide.
		const Case cases[] = {
			{ Mode::Cursor, Kind::Wall, true },
			{ Mode::Scale, Kind::Wall, true },
			{ Mode::Move, Kind::Wall, false },
			{ Mode::Place, Kind::Wall, false },
			{ Mode::PlaceDrag, Kind::Wall, false },
			{ Mode::Cursor, Kind::Guide, false },
		};
		for (const Case& c : cases)
		{
			state.toolMode = c.mode;
			state.selectedKind = c.kind;
			EXPECT_EQ(tool.showsHandle(state), c.shown) << c.mode << " " << c.kind;
		}
		// Without an active selection the handle is hidden even in Cursor mode.
		tool.selectionActive = false;
		state.toolMode = Mode::Cursor;
		state.selectedKind = Kind::Wall;
		EXPECT_FALSE(tool.showsHandle(state));
	}
}
