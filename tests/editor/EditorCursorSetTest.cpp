/*
 * Tests the editor cursor set three ways: which texture name a tool mode and placing kind pick,
 * the style returned inside and outside a capture frame, and how an arrow and an icon are combined
 * into one composite image. The first two tests need no files. The last test loads the game's own
 * textures from an archive and checks that every composite keeps the whole arrow and copies the
 * icon unchanged.
 */
#include <gtest/gtest.h>
#include "engine/data/archive/FileArchive.h"
#include "engine/data/image/Image.h"
#include "game/editor/EditorCursorSet.h"
#include "game/editor/EditorState.h"

namespace
{
	using brx::Color;
	using brx::Image;
	using brx::String;
	namespace Kind = EditorObjectKind;
	namespace Mode = EditorToolMode;

	// Kinds that have an icon (Wall, Slope, CheckPoint, Guide) win over Place, PlaceDrag and even
	// Scale. Player and Start fall back to the mode's name. With no kind, Place, PlaceDrag and the
	// unknown mode 9 all show "cursor".
	TEST(EditorCursorSet, TheCursorShowsThePlacingKindElseTheMode)
	{
		struct Case
		{
			brx::int32 mode, placing;
			const wchar_t* name;
		};
		const Case cases[] = {
			{ Mode::Cursor, Kind::None, L"cursor" },
			{ Mode::Move, Kind::None, L"move" },
			{ Mode::Scale, Kind::None, L"scale" },
			{ Mode::Place, Kind::None, L"cursor" },
			{ Mode::PlaceDrag, Kind::None, L"cursor" },
			{ Mode::Place, Kind::Wall, L"icon_block" },
			{ Mode::PlaceDrag, Kind::Slope, L"icon_slope" },
			{ Mode::Place, Kind::CheckPoint, L"icon_cp" },
			{ Mode::PlaceDrag, Kind::Guide, L"icon_guide" },
			{ Mode::Scale, Kind::Wall, L"icon_block" },
			{ Mode::Move, Kind::Player, L"move" },
			{ Mode::Scale, Kind::Start, L"scale" },
			{ 9, Kind::None, L"cursor" },
		};
		for (const Case& c : cases)
		{
			// There is no SCOPED_TRACE in this loop, so mode and kind are streamed into the
			// message to identify the failing row.
			EXPECT_EQ(EditorCursorSet::CursorName(c.mode, c.placing), String(c.name)) << c.mode << " " << c.placing;
		}
	}

	TEST(EditorCursorSet, HiddenInACaptureFrame)
	{
		EditorCursorSet cursors;
		EditorState state;
		state.toolMode = Mode::Move;
		state.captureFrame = true;
		// Same Move mode in both calls: only the capture flag turns style 2 into 3.
		EXPECT_EQ(cursors.styleFor(state).style, 3);

		state.captureFrame = false;
		const brx::CursorStyle shown = cursors.styleFor(state);
		EXPECT_EQ(shown.style, 2);
		// A hot spot of (0, 0) matches an arrow whose tip is its top-left pixel, as the archive
		// test checks.
		EXPECT_EQ(shown.hotSpot, brx::Point(0, 0));
		// Not built: the name is taken in with an empty texture.
		EXPECT_TRUE(cursors.textures.contains(L"move"));
	}

	TEST(EditorCursorSet, TheArrowAtTheTopLeftAndTheIconBelowIt)
	{
		const Image composite = EditorCursorSet::Compose(Image(25, 25, Color(255, 0, 0, 255)), Image(20, 20, Color(0, 0, 255, 255)));
		// The icon sits at (7, 19), so the width is 7 + 20 = 27 and the height is 19 + 20 = 39,
		// both past the 25-pixel arrow.
		ASSERT_EQ(composite.size(), brx::Size(27, 39));
		EXPECT_EQ(composite(0, 0), Color(255, 0, 0, 255));
		// Column 6 lies left of the icon, so the arrow's red survives even at its bottom row 24.
		EXPECT_EQ(composite(6, 24), Color(255, 0, 0, 255));
		// The icon's top-left corner overlaps the arrow, and the icon is drawn over it.
		EXPECT_EQ(composite(7, 19), Color(0, 0, 255, 255));
		EXPECT_EQ(composite(26, 38), Color(0, 0, 255, 255));
		// This corner is right of the arrow and above the icon, so nothing is written there; the
		// next pixel is below the arrow and left of the icon.
		EXPECT_EQ(composite(26, 0).a, 0);
		EXPECT_EQ(composite(0, 38).a, 0);
	}

	// The game's own pictures: the arrow's tip is its top-left pixel and none of the arrow
	// lies where an icon is written over it, so every composite shows the whole arrow.
	TEST(EditorCursorSet, TheGameIconsFitTheComposite)
	{
		const brx::FileArchive archive(L"/1030");
		ASSERT_TRUE(archive.isOpened());
		const auto load = [&](const wchar_t* name) {
			brx::ArchivedFileReader reader = archive.load(String(L"Texture/") + name + L".png");
			return reader.isOpened() ? Image(reader) : Image();
		};
		const Image arrow = load(L"cursor");
		ASSERT_EQ(arrow.size(), brx::Size(25, 25));
		// The arrow counts as present at its tip if either of the two top-left diagonal pixels is
		// opaque.
		EXPECT_GT(arrow(0, 0).a + arrow(1, 1).a, 0);
		for (const wchar_t* name : { L"scale", L"move", L"icon_block", L"icon_slope", L"icon_guide", L"icon_cp" })
		{
			SCOPED_TRACE(String(name).narrow());
			const Image icon = load(name);
			ASSERT_EQ(icon.size(), brx::Size(20, 20));
			const Image composite = EditorCursorSet::Compose(arrow, icon);
			int lost = 0;
			for (brx::int32 y = 0; y < arrow.height(); ++y)
			{
				for (brx::int32 x = 0; x < arrow.width(); ++x)
				{
					// Only opaque arrow pixels count; transparent ones may be covered freely.
					if (arrow(x, y).a != 0 && composite(x, y) != arrow(x, y))
					{
						++lost;
					}
				}
			}
			EXPECT_EQ(lost, 0) << "arrow pixels under the icon";
			for (brx::int32 y = 0; y < icon.height(); ++y)
			{
				for (brx::int32 x = 0; x < icon.width(); ++x)
				{
					// The icon's pixels must appear unchanged at the same (7, 19) offset the
					// red/blue test shows.
					ASSERT_EQ(composite(7 + x, 19 + y), icon(x, y)) << x << "," << y;
				}
			}
		}
	}
}
