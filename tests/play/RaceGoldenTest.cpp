#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include "engine/core/random/DefaultRNG.h"
#include "engine/core/system/System.h"
#include "engine/core/window/IBrixWindow.h"
#include "game/play/LapRecords.h"
#include "tests/play/RaceFixture.h"
#include "tests/support/GoldenImage.h"

// One scripted race of a small hook stage, kept as a few frames: the countdown, a swing with
// both wires out, a passed checkpoint, the goal with its record banner and the pause window.
// The clock steps exactly 1/60 s per frame and the random burst is seeded, so the frames
// repeat on every machine with the same renderer.
namespace
{
	using kestrova::test::RaceTest;

	// The software rasteriser may round glyph and sprite edges differently from run to run.
	constexpr brx::int32 GoldenTolerance = 8;

	constexpr size_t GoldenAllowedPixels = 60;

	constexpr brx::Rect FpsCorner(0, 0, 90, 36);

	class RaceGolden : public RaceTest
	{
	protected:
		// The next frame against its golden image. The frame-rate box reads the wall clock,
		// so its corner is blanked.
		void expectFrame(const wchar_t* name)
		{
			SCOPED_TRACE(brx::String(name).narrow());
			brx::Image shot = shoot();
			for (brx::int32 y = 0; y < std::min(FpsCorner.h, shot.height()); ++y)
			{
				for (brx::int32 x = 0; x < std::min(FpsCorner.w, shot.width()); ++x)
				{
					shot(x, y) = brx::Color(0, 0, 0, 255);
				}
			}
			brx::test::ExpectMatchesGolden(shot, std::wstring(L"play/golden/") + name + L".png", brx::String(name) + L"_actual.png",
				GoldenTolerance, GoldenAllowedPixels);
		}

		[[nodiscard]] static size_t Count(const brx::Effect& group)
		{
			return brx::BrixEngine::GetEffect()->getElementCount(group.id());
		}

		// Frames with the runner at the controls until the condition holds.
		bool raceWhile(const std::function<bool()>& going, int maxFrames)
		{
			for (int i = 0; i < maxFrames && going(); ++i)
			{
				frame();
			}
			return !going();
		}

		void enterSwingStage()
		{
			// The checkpoint's burst is random.
			brx::GetDefaultRNG().seed(47);
			const std::string map = kestrova::test::FixtureMap(L"swing_stage");
			ASSERT_FALSE(map.empty());
			m_runner = kestrova::test::Runner();
			// The footer shows the folder's name.
			enterMap(map, EnumStyle::HookShooter, L"SwingStage");
		}

		// The menus follow the mouse: keep it off their buttons, where the engine sees it.
		static void ParkMouse()
		{
			POINT p = { 20, 500 };
			::ClientToScreen(brx::BrixEngine::GetWindow()->getHandle(), &p);
			::SetCursorPos(p.x, p.y);
			for (int i = 0; i < 2; ++i)
			{
				brx::System::Update();
			}
			brx::BrixEngine::GetRenderer2D()->discard();
		}
	};

	TEST_F(RaceGolden, AScriptedHookRaceShowsItsBannersWiresEffectsAndPanels)
	{
		enterSwingStage();
		Player& player = Player::Instance();

		// The countdown at "2", two rows lit.
		ASSERT_TRUE(raceUntil(1, 200)) << Where();
		for (int i = 0; i < 100; ++i)
		{
			ASSERT_TRUE(frame());
		}
		ASSERT_EQ(player.raceState, 1);
		EXPECT_EQ(Count(m_scene->cutIns.effects), 1u);
		expectFrame(L"race_start");

		// Over the pit on hook A, with hook B fired on the way as well. Letting B go would
		// end the swing, so this race ends with the shot.
		ASSERT_TRUE(raceUntil(2, 200));
		EXPECT_EQ(Count(m_scene->cutIns.effects), 1u) << "the START banner slides out after the countdown";
		int bFrames = 0;
		m_scene->controls = [this, &player, &bFrames] {
			RaceControls c = m_runner(*m_scene);
			if (player.moveState == EnumPlayerState::Swing || bFrames > 0)
			{
				c.game.hookB.clicked = bFrames == 0;
				c.game.hookB.pressed = true;
				++bFrames;
			}
			return c;
		};
		// Three frames out; the shot is the fourth, with B still held.
		ASSERT_TRUE(raceWhile([&] { return bFrames < 3; }, 60 * 30)) << Where();
		ASSERT_EQ(player.moveState, EnumPlayerState::Swing) << Where();
		ASSERT_NE(player.hookA.state, EnumHookState::Idle);
		ASSERT_NE(player.hookB.state, EnumHookState::Idle);
		EXPECT_EQ(Count(m_scene->cutIns.effects), 0u);
		expectFrame(L"race_swing");

		// A second race, run as the runner runs it: the first checkpoint closing, with the
		// landing dust still in the air.
		enterSwingStage();
		ASSERT_TRUE(raceUntil(2, 400));
		ASSERT_TRUE(raceWhile([&] { return player.targetCheckPoint == 1; }, 60 * 30)) << Where();
		ASSERT_TRUE(raceWhile([&] { return Count(m_scene->playerView.groundDust) == 0; }, 50)) << "no landing after the checkpoint";
		for (int i = 0; i < 6; ++i)
		{
			ASSERT_TRUE(frame());
		}
		EXPECT_GT(Count(m_scene->stageObjects.effects), 0u);
		EXPECT_GT(Count(m_scene->playerView.groundDust), 0u);
		expectFrame(L"race_checkpoint");

		// After the goal flash: "GOAL" lit again with the bottom lamps, the first record.
		ASSERT_TRUE(raceUntil(3, 60 * 30)) << Where();
		ASSERT_TRUE(frame());
		EXPECT_EQ(Count(m_scene->cutIns.effects), 2u) << "the GOAL banner and its jingles";
		ASSERT_TRUE(raceUntil(4, 200));
		EXPECT_EQ(Count(m_scene->cutIns.effects), 1u) << "the jingles end after a second";
		for (int i = 0; i < 10; ++i)
		{
			ASSERT_TRUE(frame());
		}
		EXPECT_EQ(LapRecords::Instance().lastTimePlace, 0);
		EXPECT_FALSE(m_scene->hud.timer.recordBanner().empty());
		expectFrame(L"race_goal");

		// The clear menu over the finished race; the banners' clocks stop with it.
		m_scene->controls = [] { return RaceControls(); };
		ParkMouse();
		m_scene->pauseMenu.open = true;
		for (int i = 0; i < 3; ++i)
		{
			ASSERT_TRUE(frame());
		}
		ASSERT_TRUE(player.paused);
		expectFrame(L"race_pause");
		// The guide banner stays clear of the clear menu it is drawn over.
		const GuideCounter& guides = m_scene->hud.overlay.guides;
		const brx::String banner = guides.recordBanner();
		ASSERT_FALSE(banner.empty());
		const brx::Vec2 centre = guides.bannerCentre(960);
		const brx::Rect text = guides.bannerFont(banner).region();
		const brx::Rect menu = m_scene->pauseMenu.clearMenu.rect;
		EXPECT_TRUE(static_cast<brx::int32>(centre.y) + text.h / 2 <= menu.y) << "banner at " << centre.y << ", menu from " << menu.y;
	}
}
