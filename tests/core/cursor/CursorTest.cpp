/*
 * Checks the cursor component against the system cursor and the 2D renderer. A plain style must
 * set the matching system cursor. A style built from a texture region must be drawn as one quad,
 * placed by its hot spot and the input's cursor transform, and must keep its texture alive after
 * the caller drops it. The first test builds its own engine and cursor; the others use a shown
 * window and read back the renderer's batch.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <windows.h>
#include "engine/core/cursor/CCursor.h"
#include "engine/core/cursor/Cursor.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/input/Input.h"
#include "engine/data/image/Image.h"
#include "engine/graphics2d/renderer2d/CD3D11Renderer2D.h"
#include "engine/graphics2d/texture/Texture.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/core/input/InputFixture.h"

namespace brx
{
	TEST(Cursor, SystemCursorFollowsTheStyle)
	{
		test::TestEngine engine(false);
		CCursor cursor;
		ASSERT_TRUE(cursor.init());
		// Each style is paired with the system cursor it should leave. The custom style 2 expects
		// no system cursor, like Hidden, because its image is drawn by drawCustom instead.
		const struct
		{
			CursorStyle style;

			HCURSOR expected;
		} cases[] = {
			{ Cursor::Preset::Hand, ::LoadCursorW(nullptr, IDC_HAND) },
			{ Cursor::Preset::Arrow, ::LoadCursorW(nullptr, IDC_ARROW) },
			{ Cursor::Preset::Hidden, nullptr },
			{ CursorStyle{ 2, Point(4, 4), {} }, nullptr },
		};
		for (const auto& c : cases)
		{
			cursor.setStyle(c.style);
			cursor.applySystemCursor();
			EXPECT_EQ(::GetCursor(), c.expected) << "style " << c.style.style;
			// setStyle keeps the hot spot it was given, whatever the style.
			EXPECT_EQ(cursor.getStyle().hotSpot, c.style.hotSpot);
		}
	}

	namespace
	{
		using CustomCursor = test::ShownWindowTest;
	}

	TEST_F(CustomCursor, ImageIsDrawnWithItsHotSpotOnTheCursorOfTheInput)
	{
		const Texture texture(Image(8, 8));
		// A custom style with hot spot (3, 4) over the whole 8 by 8 texture.
		const CursorStyle style{ 2, Point(3, 4), texture(0, 0, 8, 8) };
		BrixEngine::GetCursor()->setStyle(style);
		const Renderer2DBatch& batch = static_cast<CD3D11Renderer2D*>(BrixEngine::GetRenderer2D())->getBatch();
		// The move and the frame put the input's cursor at (150, 100) before anything is drawn.
		moveTo(Point(150, 100));
		frame();
		const struct
		{
			Mat3x2 transform;

			Vec2 topLeft;
		} cases[] = {
			{ Mat3x2::Identity(), { 147, 96 } },
			// The frame draws it under the identity; any other cursor transform moves it.
			{ Mat3x2::Scale(2.0f), { 72, 46 } },
		};
		for (const auto& c : cases)
		{
			Mouse::SetTransform(c.transform);
			// Counting first means only the four vertices of this call are read, whatever the
			// frame already batched.
			const uint32 before = batch.vertexCount();
			BrixEngine::GetCursor()->drawCustom();
			ASSERT_EQ(batch.vertexCount(), before + 4);
			const Vertex2D* const v = batch.vertices().data() + before;
			// A bounding box over the four corners, so the check does not depend on the order of
			// the vertices.
			float left = v[0].pos.x, top = v[0].pos.y, right = left, bottom = top;
			for (int32 i = 1; i < 4; ++i)
			{
				left = std::min(left, v[i].pos.x);
				top = std::min(top, v[i].pos.y);
				right = std::max(right, v[i].pos.x);
				bottom = std::max(bottom, v[i].pos.y);
			}
			EXPECT_FLOAT_EQ(left, static_cast<float>(c.topLeft.x));
			EXPECT_FLOAT_EQ(top, static_cast<float>(c.topLeft.y));
			EXPECT_FLOAT_EQ(right - left, 8.0f);
			EXPECT_FLOAT_EQ(bottom - top, 8.0f);
		}
		// Puts back the identity transform and the arrow style, so later tests do not inherit this
		// one's cursor.
		Mouse::SetTransform(Mat3x2::Identity());
		BrixEngine::GetCursor()->setStyle(Cursor::Preset::Arrow);
	}

	TEST_F(CustomCursor, AStyleMadeFromARegionHoldsItsTexture)
	{
		// The texture lives only in the inner block, so the checks below run after the caller's
		// copy is gone.
		uint32 id = 0;
		{
			const Texture texture(Image(5, 3, Color(1, 2, 3)));
			id = texture.id();
			ASSERT_NE(id, 0u);
			// A region passed alone gives style 2 with hot spot (0, 0).
			Cursor::SetStyle(texture(0, 0, 5, 3));
		}
		const CursorStyle& style = BrixEngine::GetCursor()->getStyle();
		EXPECT_EQ(style.style, 2);
		EXPECT_EQ(style.hotSpot, Point(0, 0));
		EXPECT_EQ(style.region.texture.id(), id);
		EXPECT_EQ(style.region.texture.size(), Size(5, 3)) << "the style holds the texture after the caller dropped it";
		Cursor::SetStyle(Cursor::Preset::Arrow);
	}
}
