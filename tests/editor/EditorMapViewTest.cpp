/*
 * Tests EditorMapView against the StageData and EditorState singletons, which the fixture resets,
 * fills with one overlapping layout and rebuilds the view from before each test. The view is
 * driven only through those singletons: findHover writes the hover fields, applyRequests consumes
 * refresh, delete and move requests, and draw marks guides alive. TearDown puts
 * default-constructed singletons back so later tests do not see this stage. In the request test
 * the cases share one stage, so each case sees what the earlier ones left.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "game/editor/EditorMapView.h"
#include "game/editor/EditorState.h"
#include "game/play/StageData.h"
#include "tests/support/ConsoleCapture.h"

// The map view over a small stage held in memory, without an engine: the drawables it keeps
// and the object it finds under a point.
namespace
{
	using brx::int32;
	using brx::Rect;

	GuideData Guide(const EnumShape shape, const int32 x, const int32 y, const int32 w, const int32 h)
	{
		// Built default and then filled through set, the same path the checkpoint helper uses.
		GuideData guide;
		guide.set(shape, x, y, w, h);
		return guide;
	}

	CheckPointData Point(const EnumShape shape, const int32 x, const int32 y, const int32 w, const int32 h, std::initializer_list<GuideData> guides = {})
	{
		CheckPointData point;
		point.set(shape, x, y, w, h);
		// Guides are copied in list order, and their order is their index; with no list the
		// checkpoint has none.
		point.guides.assign(guides.begin(), guides.end());
		return point;
	}

	MapSlope Slope(const EnumDirec direction, const int32 x, const int32 y, const int32 w, const int32 h)
	{
		// Every slope here is Stone with the Nomal draw type, so a case that changes drawType or
		// direction shows up as a difference.
		return MapSlope(EnumMaterialType::Stone, direction, EnumDrawType::Nomal, x, y, w, h);
	}

	MapWall Wall(const int32 x, const int32 y, const int32 w, const int32 h)
	{
		return MapWall(EnumMaterialType::Stone, x, y, w, h);
	}

	class EditorMapViewTest : public testing::Test
	{
	protected:
		// Held for the fixture's whole life so that console output from the view and the stage is
		// captured rather than printed.
		brx::test::ConsoleCapture quiet;

		EditorMapView view;

		// References to the singletons: the view reads these same objects, so the fixture's writes
		// are what it sees.
		EditorState& state = EditorState::Instance();

		StageData& stage = StageData::Instance();

		// Overlapping objects of every kind (x..x+w, y..y+h):
		//   slope 0        0..100,   0..100
		//   wall 0        50..150,  50..150   over the slope's lower right
		//   wall 1       120..220,  50..150   over wall 0's right side
		//   wall 2         0..200, 200..240   under the player area
		//   checkpoint 0 140..200,  60..120   over wall 1, with a guide at 150..170, 70..90
		//   checkpoint 1 180..240, 100..160   over checkpoint 0's lower right, with a guide
		//                                     at 40..60, 200..220 under the player area
		//   checkpoint 2 a circle of radius 50 about (350, 50)
		//   player area   20..80,  180..240
		void SetUp() override
		{
			// Assigning a fresh state and then calling reset clears hover, selection and request
			// fields left by any earlier test.
			state = EditorState();
			state.reset();
			// The order sets the indices that the hover cases expect: walls 0, 1 and 2 as in the
			// table above.
			stage.mapObjects.walls = { Wall(50, 50, 100, 100), Wall(120, 50, 100, 100), Wall(0, 200, 200, 40) };
			stage.mapObjects.slopes = { Slope(EnumDirec::UpLeft, 0, 0, 100, 100) };
			stage.checkPoints = {
				Point(EnumShape::Rect, 140, 60, 60, 60, { Guide(EnumShape::Circle, 150, 70, 20, 20) }),
				Point(EnumShape::Rect, 180, 100, 60, 60, { Guide(EnumShape::Circle, 40, 200, 20, 20) }),
				Point(EnumShape::Circle, 300, 0, 100, 100),
			};
			stage.playerRespawnRect = Rect(20, 180, 60, 60);
			// Has to follow the filling of the stage, because the drawables are built from what
			// StageData holds at this call.
			view.rebuild();
		}

		void TearDown() override
		{
			// Restores defaults so that the singletons do not carry this layout into other tests.
			stage = StageData();
			state = EditorState();
		}

		// Counts, order and values: every drawable shows its object as StageData holds it now.
		void expectInStep() const
		{
			const StageMapObjects& objects = stage.mapObjects;
			// Sizes are asserted before indexing so that a short drawable list stops the check and
			// does not read out of range.
			ASSERT_EQ(view.walls.size(), objects.walls.size());
			for (size_t i = 0; i < objects.walls.size(); ++i)
			{
				const MapWall& w = objects.walls[i];
				EXPECT_EQ(view.walls[i].rect, Rect(w.x, w.y, w.w, w.h)) << "wall " << i;
			}
			ASSERT_EQ(view.slopes.size(), objects.slopes.size());
			for (size_t i = 0; i < objects.slopes.size(); ++i)
			{
				const MapSlope& s = objects.slopes[i];
				const StageSlope& d = view.slopes[i];
				EXPECT_EQ(Rect(d.x, d.y, d.w, d.h), Rect(s.x, s.y, s.w, s.h)) << "slope " << i;
				EXPECT_EQ(d.direction, s.direction) << "slope " << i;
				EXPECT_EQ(d.drawType, s.drawType) << "slope " << i;
			}
			ASSERT_EQ(view.checkPoints.size(), stage.checkPoints.size());
			for (size_t k = 0; k < stage.checkPoints.size(); ++k)
			{
				const CheckPointData& p = stage.checkPoints[k];
				const CheckPointObject& d = view.checkPoints[k];
				EXPECT_EQ(d.rect, Rect(p.x, p.y, p.w, p.h)) << "checkpoint " << k;
				EXPECT_EQ(d.shape, p.shape) << "checkpoint " << k;
				// A mismatch in guide count stops this check before the guide loop indexes
				// d.guides.
				ASSERT_EQ(d.guides.size(), p.guides.size()) << "checkpoint " << k;
				for (size_t g = 0; g < p.guides.size(); ++g)
				{
					const GuideData& gd = p.guides[g];
					EXPECT_EQ(d.guides[g].rect, Rect(gd.x, gd.y, gd.w, gd.h)) << "checkpoint " << k << " guide " << g;
				}
			}
			EXPECT_EQ(view.playerArea, stage.playerRespawnRect);
		}
	};

	TEST_F(EditorMapViewTest, HoverFollowsThePrecedenceAndKeepsTheLastRectangleOverNothing)
	{
		struct Case
		{
			const char* name;
			double x, y;
			bool overPanel;
			int32 kind;
			Rect rect;
			// The index the kind reports: hoverSlope, hoverWall, hoverCheckPoint, or for a
			// guide its checkpoint (the guide's own index is 0 in this stage).
			int32 index;
		};
		// The cases run in order, and hoverRect over nothing keeps the previous case's rectangle.
		// At (75,75) both slope 0 and wall 0 contain the point and the wall wins; at (160,80) the
		// guide beats checkpoint 0 and wall 1; at (50,210) the player area beats wall 2 and
		// checkpoint 1's guide. At (305,5) the distance to (350,50) is about 63.6, which is more
		// than 50, so nothing is hovered and the circle's rectangle remains.
		const Case cases[] = {
			{ "slope alone", 25, 25, false, EditorObjectKind::Slope, Rect(0, 0, 100, 100), 0 },
			{ "wall over slope", 75, 75, false, EditorObjectKind::Wall, Rect(50, 50, 100, 100), 0 },
			{ "later wall over earlier", 130, 75, false, EditorObjectKind::Wall, Rect(120, 50, 100, 100), 1 },
			{ "checkpoint over wall", 190, 65, false, EditorObjectKind::CheckPoint, Rect(140, 60, 60, 60), 0 },
			{ "guide over its checkpoint and a wall", 160, 80, false, EditorObjectKind::Guide, Rect(150, 70, 20, 20), 0 },
			{ "later checkpoint over earlier", 190, 110, false, EditorObjectKind::CheckPoint, Rect(180, 100, 60, 60), 1 },
			{ "circle checkpoint inside its circle", 350, 50, false, EditorObjectKind::CheckPoint, Rect(300, 0, 100, 100), 2 },
			// Inside the bounding square but outside the circle: nothing, the last rectangle stays.
			{ "circle checkpoint's corner", 305, 5, false, EditorObjectKind::None, Rect(300, 0, 100, 100), -1 },
			{ "player area over wall and guide", 50, 210, false, EditorObjectKind::Player, Rect(20, 180, 60, 60), -1 },
			{ "nothing", 600, 600, false, EditorObjectKind::None, Rect(20, 180, 60, 60), -1 },
			{ "a wall under a panel", 75, 75, true, EditorObjectKind::None, Rect(20, 180, 60, 60), -1 },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// A true value stands for the mouse being over a panel; the case expects no hover even
			// above wall 0.
			state.mouseOverPanel = c.overPanel;
			view.findHover(brx::Vec2(c.x, c.y));
			EXPECT_EQ(state.hoverKind, c.kind);
			EXPECT_EQ(state.hoverRect, c.rect);
			// Only these kinds report an index; None and Player are checked through the kind and
			// the rectangle alone.
			switch (c.kind)
			{
			case EditorObjectKind::Slope:
				EXPECT_EQ(state.hoverSlope, c.index);
				break;
			case EditorObjectKind::Wall:
				EXPECT_EQ(state.hoverWall, c.index);
				break;
			case EditorObjectKind::CheckPoint:
				EXPECT_EQ(state.hoverCheckPoint, c.index);
				break;
			case EditorObjectKind::Guide:
				EXPECT_EQ(state.hoverGuideCheckPoint, c.index);
				EXPECT_EQ(state.hoverGuide, 0);
				break;
			default:
				break;
			}
		}
	}

	// A circle whose size is odd is hovered as the square of its whole-pixel radius.
	TEST_F(EditorMapViewTest, AnOddCircleIsHoveredAsItsTruncatedSquare)
	{
		// A size of 61 truncates to a radius of 30, so the hover rectangle is 2 × 30 = 60 wide
		// from the same corner; (1030,1030) lies inside it.
		stage.checkPoints = { Point(EnumShape::Circle, 1000, 1000, 61, 61) };
		view.rebuild();
		view.findHover(brx::Vec2(1030, 1030));
		EXPECT_EQ(state.hoverKind, EditorObjectKind::CheckPoint);
		EXPECT_EQ(state.hoverRect, Rect(1000, 1000, 60, 60));
	}

	// What the tool and the panels do to StageData, then the request they raise.
	TEST_F(EditorMapViewTest, EveryRequestLeavesTheStageAndTheDrawablesInStep)
	{
		struct Case
		{
			const char* name;
			std::function<void(StageData&, EditorState&)> edit;
			// Checked after the frame's requests, besides the drawables.
			std::function<void(const StageData&, const EditorState&)> check;
		};
		// Used by cases whose only check is expectInStep.
		const auto none = [](const StageData&, const EditorState&) {};
		// Cases depend on each other's results: indices and x values in later checks are traced
		// from the stage as earlier cases changed it.
		const Case cases[] = {
			{ "wall placed",
				[](StageData& s, EditorState& e) {
					s.mapObjects.walls.push_back(Wall(400, 400, 60, 20));
					// Three walls came before the push, so 3 is the new wall's index.
					e.selectedWall = 3;
					e.refreshKind = EditorObjectKind::Wall;
				},
				none },
			{ "wall resized",
				[](StageData& s, EditorState& e) {
					s.mapObjects.walls[1].w = 40;
					e.selectedWall = 1;
					e.refreshKind = EditorObjectKind::Wall;
				},
				none },
			{ "slope placed",
				[](StageData& s, EditorState& e) {
					s.mapObjects.slopes.push_back(Slope(EnumDirec::DownRight, 500, 0, 80, 40));
					e.selectedSlope = 1;
					e.refreshKind = EditorObjectKind::Slope;
				},
				none },
			{ "slope turned",
				[](StageData& s, EditorState& e) {
					s.mapObjects.slopes[0].direction = EnumDirec::UpRight;
					s.mapObjects.slopes[0].drawType = EnumDrawType::BothSides;
					e.selectedSlope = 0;
					e.refreshKind = EditorObjectKind::Slope;
				},
				none },
			{ "player moved",
				[](StageData& s, EditorState& e) {
					s.playerRespawnRect = Rect(-100, -100, 40, 40);
					e.refreshKind = EditorObjectKind::Player;
				},
				none },
			{ "checkpoint appended becomes the selection",
				[](StageData& s, EditorState& e) {
					s.checkPoints.push_back(Point(EnumShape::Rect, 600, 0, 40, 40));
					// The selection is left at 0, but the check expects 3: appending makes the new
					// checkpoint, at index 3, the selection.
					e.selectedCheckPoint = 0;
					e.refreshKind = EditorObjectKind::CheckPoint;
				},
				[](const StageData&, const EditorState& e) { EXPECT_EQ(e.selectedCheckPoint, 3); } },
			{ "checkpoint reshaped",
				[](StageData& s, EditorState& e) {
					s.checkPoints[1].shape = EnumShape::Circle;
					s.checkPoints[1].y = 0;
					e.selectedCheckPoint = 1;
					e.refreshKind = EditorObjectKind::CheckPoint;
				},
				[](const StageData&, const EditorState& e) { EXPECT_EQ(e.selectedCheckPoint, 1); } },
			{ "guide appended",
				[](StageData& s, EditorState& e) {
					s.checkPoints[2].guides.push_back(Guide(EnumShape::Circle, 320, 120, 20, 20));
					e.guideCheckPoint = 2;
					e.refreshKind = EditorObjectKind::Guide;
				},
				[](const StageData&, const EditorState& e) { EXPECT_TRUE(e.checkPointsChanged); } },
			{ "the reserved kind changes nothing",
				[](StageData&, EditorState& e) { e.refreshKind = EditorObjectKind::Start; },
				none },
			{ "wall deleted",
				[](StageData&, EditorState& e) {
					// Deleting wall 0 shifts the wall at x 120 down to index 0.
					e.selectedKind = EditorObjectKind::Wall;
					e.selectedWall = 0;
					e.deleteKind = EditorObjectKind::Wall;
				},
				[](const StageData& s, const EditorState&) { EXPECT_EQ(s.mapObjects.walls[0].x, 120); } },
			{ "slope deleted",
				[](StageData&, EditorState& e) {
					// Slope 0 goes, which leaves only the slope added earlier, at x 500.
					e.selectedKind = EditorObjectKind::Slope;
					e.selectedSlope = 0;
					e.deleteKind = EditorObjectKind::Slope;
				},
				[](const StageData& s, const EditorState&) {
					ASSERT_EQ(s.mapObjects.slopes.size(), 1u);
					EXPECT_EQ(s.mapObjects.slopes[0].x, 500);
				} },
			{ "guide deleted",
				[](StageData&, EditorState& e) {
					e.selectedKind = EditorObjectKind::Guide;
					e.guideCheckPoint = 0;
					e.selectedGuide = 0;
					e.deleteKind = EditorObjectKind::Guide;
				},
				[](const StageData& s, const EditorState& e) {
					EXPECT_TRUE(s.checkPoints[0].guides.empty());
					EXPECT_TRUE(e.guidesChanged);
				} },
			{ "checkpoint deleted keeps the listed guides' checkpoint",
				[](StageData&, EditorState& e) {
					// After the delete the list is the checkpoints at 140, 300 and 600;
					// guideCheckPoint 0 is below the deleted index and stays.
					e.selectedKind = EditorObjectKind::CheckPoint;
					e.selectedCheckPoint = 1;
					e.guideCheckPoint = 0;
					e.selectedGuide = 0;
					e.deleteKind = EditorObjectKind::CheckPoint;
				},
				[](const StageData& s, const EditorState& e) {
					EXPECT_EQ(s.checkPoints[1].shape, EnumShape::Circle);
					EXPECT_EQ(e.guideCheckPoint, 0);
					EXPECT_EQ(e.selectedGuide, 0);
					EXPECT_TRUE(e.checkPointsChanged);
				} },
			{ "moved up: swapped with the next from the destination",
				[](StageData& s, EditorState& e) {
					// Before the move the x values are 140, 300 and 600; afterwards they are 300,
					// 140 and 600. The guide pushed here is refreshed first and moves to index 1
					// with its checkpoint.
					s.checkPoints[0].guides.push_back(Guide(EnumShape::Rect, 0, 0, 20, 20));
					e.refreshKind = EditorObjectKind::Guide;
					e.guideCheckPoint = 0;
					e.selectedCheckPoint = 0;
					e.checkPointMove = 1;
				},
				[](const StageData& s, const EditorState&) {
					EXPECT_EQ(s.checkPoints[0].x, 300);
					EXPECT_EQ(s.checkPoints[1].x, 140);
					// The guides go with their checkpoint.
					EXPECT_EQ(s.checkPoints[1].guides.size(), 1u);
				} },
			{ "moved down: swapped with the previous from the destination",
				[](StageData&, EditorState& e) {
					// Starting from 300, 140 and 600, the result is 300, 600 and 140; the move
					// request is cleared once it has been applied.
					e.selectedCheckPoint = 2;
					e.checkPointMove = 2;
				},
				[](const StageData& s, const EditorState& e) {
					EXPECT_EQ(s.checkPoints[2].x, 140);
					EXPECT_EQ(s.checkPoints[1].x, 600);
					EXPECT_EQ(e.checkPointMove, 0);
				} },
			{ "guide moved",
				[](StageData& s, EditorState& e) {
					// The first checkpoint now sits at index 2 with one guide.
					s.checkPoints[2].guides.push_back(Guide(EnumShape::Circle, 40, 40, 20, 20));
					s.checkPoints[2].guides.push_back(Guide(EnumShape::Circle, 80, 40, 20, 20));
					e.guideCheckPoint = 2;
					e.refreshKind = EditorObjectKind::Guide;
					// The guides are the rect at 0 and the circles at 40 and 80; moving guide 1
					// swaps it with guide 2.
					e.selectedGuide = 1;
					e.guideMove = 1;
				},
				[](const StageData& s, const EditorState& e) {
					EXPECT_EQ(s.checkPoints[2].guides[1].x, 80);
					EXPECT_EQ(s.checkPoints[2].guides[2].x, 40);
					EXPECT_EQ(e.guideMove, 0);
					EXPECT_TRUE(e.guidesChanged);
				} },
			{ "the last checkpoint deleted while its guides are listed",
				[](StageData&, EditorState& e) {
					// Checkpoint 2 is the last one, so deleting it leaves two. The guide list that
					// pointed at it falls back to checkpoint 0 with no guide selected.
					e.selectedCheckPoint = 2;
					e.guideCheckPoint = 2;
					e.selectedGuide = 1;
					e.deleteKind = EditorObjectKind::CheckPoint;
				},
				[](const StageData& s, const EditorState& e) {
					EXPECT_EQ(s.checkPoints.size(), 2u);
					EXPECT_EQ(e.guideCheckPoint, 0);
					EXPECT_EQ(e.selectedGuide, -1);
				} },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// Both flags are cleared so that a true value in the check can only have been set by
			// this case's requests.
			state.checkPointsChanged = false;
			state.guidesChanged = false;
			c.edit(stage, state);
			view.applyRequests();
			EXPECT_EQ(state.refreshKind, 0);
			EXPECT_EQ(state.deleteKind, 0);
			// A delete always drops the selection.
			EXPECT_EQ(state.selectedKind, 0);
			c.check(stage, state);
			// Checked after every case, so drawables that fall out of step are caught at the case
			// that caused it.
			expectInStep();
		}
	}

	TEST_F(EditorMapViewTest, DrawingShowsOnlyTheSelectedCheckpointsGuidesWhenAsked)
	{
		// With showAllGuides off, only the guides of the selected checkpoint (1) are marked alive;
		// switching it on revives checkpoint 0's guide.
		state.showAllGuides = false;
		state.selectedCheckPoint = 1;
		view.draw();
		EXPECT_FALSE(view.checkPoints[0].guides[0].alive);
		EXPECT_TRUE(view.checkPoints[1].guides[0].alive);
		state.showAllGuides = true;
		view.draw();
		EXPECT_TRUE(view.checkPoints[0].guides[0].alive);
	}
}
