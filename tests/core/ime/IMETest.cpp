/*
 * Starts a real engine with its window and stores a composition position through the IME
 * interface. It then checks with the Imm API that a composition start sent to the window puts the
 * composition window at that point, with the set font. Once the input context is detached, it
 * checks that an update leaves the stored form alone. It is skipped when there is no display or no
 * input context.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <imm.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/ime/CIME.h"
#include "engine/core/window/IBrixWindow.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx
{
	TEST(IME, CompositionWindowGoesToTheStoredPositionWithItsFont)
	{
		if (!test::HasDisplay())
		{
			GTEST_SKIP() << "needs an X display";
		}
		test::TestEngine engine;
		ASSERT_TRUE(engine.started());
		const HWND hWnd = BrixEngine::GetWindow()->getHandle();
		IBrixIME* const ime = BrixEngine::GetIME();
		// The position starts at the origin, and a negative coordinate is kept as given.
		EXPECT_EQ(ime->getCompositionPos(), Point(0, 0));
		ime->setCompositionPos(Point(120, -8));
		EXPECT_EQ(ime->getCompositionPos(), Point(120, -8));

		const HIMC context = ::ImmGetContext(hWnd);
		if (!context)
		{
			GTEST_SKIP() << "the window has no input context here";
		}
		// Through the window procedure, as a composition start arrives.
		::SendMessageW(hWnd, WM_IME_STARTCOMPOSITION, 0, 0);
		COMPOSITIONFORM form = {};
		EXPECT_TRUE(::ImmGetCompositionWindow(context, &form));
		EXPECT_EQ(form.dwStyle, static_cast<DWORD>(CFS_POINT));
		EXPECT_EQ(form.ptCurrentPos.x, 120);
		EXPECT_EQ(form.ptCurrentPos.y, -8);
		LOGFONTW font = {};
		EXPECT_TRUE(::ImmGetCompositionFontW(context, &font));
		EXPECT_STREQ(font.lfFaceName, L"Meiryo");
		EXPECT_EQ(font.lfHeight, 24);

		// Without an input context nothing is touched.
		const HIMC detached = ::ImmAssociateContext(hWnd, nullptr);
		ime->setCompositionPos(Point(1, 1));
		ime->updateCompositionWindow();
		EXPECT_TRUE(::ImmGetCompositionWindow(context, &form));
		// The x is still 120 from before, not 1, so the detached update did not reach the context.
		EXPECT_EQ(form.ptCurrentPos.x, 120);
		::ImmAssociateContext(hWnd, detached);
		::ImmReleaseContext(hWnd, context);
	}
}
