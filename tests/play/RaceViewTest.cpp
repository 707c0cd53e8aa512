/*
 * Checks what the race shows at each moment, mostly by calling the banner, pose, HUD and record
 * code directly at chosen times and states, not by playing a whole race. The pure checks call the
 * static Face and Pose functions with a time or a set of runner fields. The RaceTest cases first
 * enter a stage, then write straight into the shared Player, LapRecords and TextureManager
 * singletons and read back what the HUD or banner makes of them. Because those singletons outlive
 * each test, some cases put fields back, such as the race state or the cut-in request, before they
 * end.
 */
#include <gtest/gtest.h>
#include <array>
#include <vector>
#include <string>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/format/Format.h"
#include "engine/core/profiler/Profiler.h"
#include "game/play/LapRecords.h"
#include "tests/play/RaceFixture.h"

// What the race shows, state by state: banners, HUD texts and places, the runner's pose.
namespace
{
	using kestrova::test::RaceTest;

	// One sampled moment of a banner: the time in seconds, the three lamp rows expected lit, top
	// to bottom, and the banner's text.
	struct FaceCase
	{
		double t;
		std::array<bool, 3> rows;
		const wchar_t* text;
	};

	TEST(CutInFaces, TheStartCountdownLightsARowAndCountsDownEveryHalfSecond)
	{
		// The samples bracket each half-second step: rows are lit by 1.0, 1.5 and 2.0 and the
		// digits shown by 1.2, 1.7 and 2.2. The pair 2.5 and 2.5001 pins the end of the countdown:
		// exactly 2.5 still counts as "1", and just after it the rows go dark and START shows.
		const FaceCase cases[] = {
			{ 0.0, { false, false, false }, L" " },
			{ 1.0, { true, false, false }, L" " },
			{ 1.2, { true, false, false }, L"3" },
			{ 1.5, { true, true, false }, L"3" },
			{ 1.7, { true, true, false }, L"2" },
			{ 2.0, { true, true, true }, L"2" },
			{ 2.2, { true, true, true }, L"1" },
			// The last moment of the countdown: all lit, still "1".
			{ 2.5, { true, true, true }, L"1" },
			{ 2.5001, { false, false, false }, L"START" },
			{ 3.4, { false, false, false }, L"START" },
		};
		for (const FaceCase& c : cases)
		{
			SCOPED_TRACE(testing::Message() << "t " << c.t);
			const TbCutInEffect::BannerFace face = TbCutInEffect::CutInStart::Face(c.t);
			EXPECT_EQ(face.rows, c.rows);
			EXPECT_EQ(std::wstring(face.text), c.text);
		}
	}

	TEST(CutInFaces, TheGoalBannerBlinksWithALampSweepBetweenStrictBounds)
	{
		// At these samples the text alternates blank and GOAL in half-second steps, and one lamp
		// lights in each second: the top row at 0.7, the middle at 1.2, the bottom at 1.7.
		const FaceCase cases[] = {
			{ 0.2, { false, false, false }, L" " },
			{ 0.5, { false, false, false }, L" " },
			{ 0.7, { true, false, false }, L"GOAL" },
			{ 1.0, { false, false, false }, L"GOAL" },
			{ 1.2, { false, true, false }, L" " },
			{ 1.5, { false, false, false }, L" " },
			{ 1.7, { false, false, true }, L"GOAL" },
			{ 2.0, { false, false, false }, L"GOAL" },
		};
		for (const FaceCase& c : cases)
		{
			SCOPED_TRACE(testing::Message() << "t " << c.t);
			const TbCutInEffect::BannerFace face = TbCutInEffect::CutInGoal::Face(c.t);
			EXPECT_EQ(face.rows, c.rows);
			EXPECT_EQ(std::wstring(face.text), c.text);
		}
	}

	TEST(RunnerPose, TheSpriteFollowsTheMovementStateAndFacesAwayFromAWall)
	{
		struct Case
		{
			EnumPlayerState state;
			bool running;
			double vy;
			brx::int32 facing;
			brx::int32 wallFacing;
			const wchar_t* key;
			bool left;
		};
		// In the air a negative vertical speed (rising) or zero gives AirUpper and a positive one
		// gives AirFall; Swing and Grapple pick the same way. For WallStick, left comes from
		// wallFacing, so facing is set opposite to prove it is ignored.
		const Case cases[] = {
			{ EnumPlayerState::Ground, false, 0.0, FacingRight, 0, L"GroundStand", false },
			{ EnumPlayerState::Ground, true, 0.0, FacingLeft, 0, L"GroundRun", true },
			{ EnumPlayerState::Air, false, -50.0, FacingRight, 0, L"AirUpper", false },
			{ EnumPlayerState::Air, false, 0.0, FacingLeft, 0, L"AirUpper", true },
			{ EnumPlayerState::Air, false, 50.0, FacingLeft, 0, L"AirFall", true },
			// Hooked, the runner shows the air pose.
			{ EnumPlayerState::Swing, false, 80.0, FacingRight, 0, L"AirFall", false },
			{ EnumPlayerState::Grapple, false, -80.0, FacingLeft, 0, L"AirUpper", true },
			// On a wall the side follows the wall, not the way the runner faced.
			{ EnumPlayerState::WallStick, false, 0.0, FacingLeft, FacingRight, L"WallStick", false },
			{ EnumPlayerState::WallStick, false, 0.0, FacingRight, FacingLeft, L"WallStick", true },
		};
		Player& p = Player::Instance();
		for (const Case& c : cases)
		{
			SCOPED_TRACE(testing::Message() << "state " << static_cast<int>(c.state) << " running " << c.running << " vy " << c.vy);
			p.moveState = c.state;
			p.running = c.running;
			p.velocity.y = c.vy;
			p.facing = c.facing;
			p.wallFacing = c.wallFacing;
			const SpritePose pose = PlayerView::Pose();
			EXPECT_EQ(std::wstring(pose.key), c.key);
			EXPECT_EQ(pose.left, c.left);
		}
		// Only moveState is set back to Ground; the other fields keep the last case's values.
		p.moveState = EnumPlayerState::Ground;
	}

	TEST_F(RaceTest, TheStartBannerHoldsTheRaceUntilItsCountdownEndsAndTheGoalBannerAsksForItsRepeat)
	{
		enterStage(L"01_Runway");
		Player& player = Player::Instance();
		struct Case
		{
			double t;
			brx::int32 state;
			bool controllable;
			bool lives;
		};
		// The banner holds the race in state 1 up to and including 2.5 s, frees it into state 2
		// from 2.6 s, and update returns false from 3.5 s, when the banner ends.
		const Case cases[] = {
			{ 0.1, 1, false, true },
			{ 2.5, 1, false, true },
			{ 2.6, 2, true, true },
			{ 3.49, 2, true, true },
			{ 3.5, 2, true, false },
		};
		TbCutInEffect::CutInStart start({ 400.0, 300.0 });
		for (const Case& c : cases)
		{
			SCOPED_TRACE(testing::Message() << "t " << c.t);
			// Reset to 0 each time, so every case starts from before the countdown and does not
			// depend on what the previous update set.
			player.raceState = 0;
			EXPECT_EQ(start.update(c.t), c.lives);
			EXPECT_EQ(player.raceState, c.state);
			EXPECT_EQ(player.controllable, c.controllable);
		}
		brx::BrixEngine::GetRenderer2D()->discard();

		TextureManager& textures = TextureManager::Instance();
		// Cleared first so that only this goal banner can raise the request.
		textures.cutInRequested = false;
		TbCutInEffect::CutInGoal goal({ 700.0, 200.0 });
		EXPECT_TRUE(goal.update(1.99));
		EXPECT_FALSE(textures.cutInRequested);
		// At 2.0 s the goal banner ends and asks for its repeat at its own position.
		EXPECT_FALSE(goal.update(2.0));
		EXPECT_TRUE(textures.cutInRequested);
		EXPECT_EQ(textures.cutInPos, brx::Vec2(700.0, 200.0)) << "the repeat stands where the first banner stood";
		// Cleared again so no later test finds a stale request.
		textures.cutInRequested = false;
		brx::BrixEngine::GetRenderer2D()->discard();
	}

	// The START banner lives 3.5 s of unpaused time and holds the race for 2.5 s of it; the GOAL
	// banner follows the goal with its jingles and comes back every 2 s for as long as the scene runs.
	TEST_F(RaceTest, CutInsLiveByTheRaceStateAndTheirClocksStopWithThePause)
	{
		const std::string map = kestrova::test::FixtureMap(L"swing_stage");
		ASSERT_FALSE(map.empty());
		enterMap(map, EnumStyle::HookShooter);
		Player& player = Player::Instance();
		// Counts the live elements in the scene's cut-in effect group.
		const auto cutIns = [this] { return brx::BrixEngine::GetEffect()->getElementCount(m_scene->cutIns.effects.id()); };
		const auto frames = [this](const int n) {
			for (int i = 0; i < n; ++i)
			{
				frame();
			}
		};
		EXPECT_EQ(cutIns(), 0u) << "nothing before the fall ends";
		ASSERT_TRUE(raceUntil(1, 200));
		ASSERT_TRUE(frame());
		// The START banner appears on the first frame after the state reaches 1.
		EXPECT_EQ(cutIns(), 1u);
		// With the one frame above, 60 frames: one second of banner time at 60 frames a second.
		frames(59);

		// Two seconds of pause, then the countdown goes on from where it stood.
		m_scene->pauseMenu.open = true;
		// 120 paused frames, two seconds in which neither the race state nor the banner may move.
		frames(120);
		EXPECT_EQ(player.raceState, 1);
		EXPECT_FALSE(player.controllable);
		EXPECT_EQ(cutIns(), 1u);
		m_scene->pauseMenu.open = false;
		// The hold is 2.5 s and 1 s has passed, so about 90 frames should remain. The test allows
		// 3 frames either way around the pause.
		int toStart = 0;
		// The 400-frame cap stops the loop if the state never leaves 1.
		while (player.raceState == 1 && toStart < 400)
		{
			ASSERT_TRUE(frame());
			++toStart;
		}
		// 1.5 s left, and a frame each way for the pause to end.
		EXPECT_NEAR(toStart, 90, 3);
		// Unpaused frames so far are about 60 + 90 + 55 = 205, just under the 210 frames of a 3.5
		// s life. The next 10 frames take it to about 215, past its end.
		frames(55);
		EXPECT_EQ(cutIns(), 1u) << "sliding out";
		frames(10);
		EXPECT_EQ(cutIns(), 0u) << "gone 3.5 s after it came";

		ASSERT_TRUE(raceUntil(3, 60 * 30)) << Where();
		ASSERT_TRUE(frame());
		EXPECT_EQ(cutIns(), 2u) << "the GOAL banner and its jingles";
		// 62 frames, just over a second, outlast the jingles.
		frames(62);
		EXPECT_EQ(cutIns(), 1u) << "the jingles end after a second";
		// Sampled once a second for six seconds: with the banner repeating every 2 s, a sample may
		// fall between an ended banner and its replacement.
		for (int second = 0; second < 6; ++second)
		{
			frames(60);
			// Between an ended banner and its replacement the request stands.
			EXPECT_TRUE(cutIns() == 1u || (cutIns() == 0u && TextureManager::Instance().cutInRequested)) << second << " s on";
		}
	}

	TEST_F(RaceTest, RecordBannersShowTheirPlaceOnlyAfterTheGoal)
	{
		enterStage(L"01_Runway");
		LapRecords& records = LapRecords::Instance();
		// Empties the record lists so the banners depend only on the place and state set below.
		records.reset();
		struct Case
		{
			brx::int32 state;
			brx::int32 place;
			const wchar_t* time;
			const wchar_t* guides;
		};
		// Places 0 to 4 read 1st to 5th; the guide banner adds a second "!" for places 3 and 4.
		// Place 5 means not entered, and states below 3 show nothing whatever the place.
		const Case cases[] = {
			{ 3, 0, L"1st Record !", L"Guide Count 1st Record !" },
			{ 4, 1, L"2nd Record !", L"Guide Count 2nd Record !" },
			{ 3, 2, L"3rd Record !", L"Guide Count 3rd Record !" },
			{ 4, 3, L"4th Record !", L"Guide Count 4th Record !!" },
			{ 3, 4, L"5th Record !", L"Guide Count 5th Record !!" },
			// Not entered: the place is the list's length.
			{ 3, 5, L"", L"" },
			{ 4, 5, L"", L"" },
			// Before the goal nothing shows, whatever the last race left.
			{ 2, 0, L"", L"" },
			{ 1, 3, L"", L"" },
		};
		Player& player = Player::Instance();
		const GameHud& hud = m_scene->hud;
		for (const Case& c : cases)
		{
			SCOPED_TRACE(testing::Message() << "state " << c.state << " place " << c.place);
			player.raceState = c.state;
			records.lastTimePlace = c.place;
			records.lastGuidePlace = c.place;
			EXPECT_EQ(hud.timer.recordBanner(), brx::String(c.time));
			EXPECT_EQ(hud.overlay.guides.recordBanner(), brx::String(c.guides));
		}
	}

	// The lap panel at the right edge, the section panel left of it, both half a line below the
	// top, with 20-pixel lines; the time banner at the lap panel's foot; the guide banner under
	// the counter.
	TEST_F(RaceTest, TheTimePanelsAndBannersStandWhereTheirLineHeightPutsThem)
	{
		struct Case
		{
			const wchar_t* stage;
			brx::int32 laps;
			brx::int32 lapPanelHeight;
		};
		// The lap panel's height is (laps + 5) × 20: 2 laps give 140 and 3 give 160.
		for (const Case& c : { Case{ L"01_Runway", 2, 140 }, Case{ L"04_Loop", 3, 160 } })
		{
			SCOPED_TRACE(testing::Message() << brx::String(c.stage).narrow());
			enterStage(c.stage);
			LapTimer& timer = m_scene->hud.timer;
			ASSERT_EQ(static_cast<brx::int32>(timer.laps.size()), c.laps);
			EXPECT_EQ(timer.lineHeight, 20);
			const brx::Font small(12, L"UmePlus P Gothic");
			const brx::Font large(16, L"UmePlus P Gothic");
			EXPECT_EQ(timer.smallFont.height(), small.height());
			EXPECT_EQ(timer.largeFont.height(), large.height());

			constexpr brx::int32 W = 960;
			// The widest lap-time text and the section label width set the panel columns.
			const brx::int32 wT = small(L"00'00\"000").region().w;
			const brx::int32 wS = small(L"SectionTime").region().w;
			// The lap column's left edge, 20 px in from the right edge, less the time text's
			// width.
			const brx::int32 x0 = W - 20 - wT;
			// The section column is two column widths, each 20 plus the label's width, in from the
			// right edge.
			const brx::int32 x1 = W - 2 * (20 + wS);
			const TimePanelLayout l = timer.layout(W);
			// Each backdrop reaches 10 px left of and above its text and is 20 px wider than it.
			EXPECT_EQ(l.lapBackdrop, brx::Rect(x0 - 10, 10, wT + 20, c.lapPanelHeight));
			EXPECT_EQ(l.lapLabel, brx::Point(x0, 20));
			// The total label comes laps + 2 lines below the first line, and the total value one
			// line lower.
			EXPECT_EQ(l.totalLabel, brx::Point(x0, 20 + (c.laps + 2) * 20));
			EXPECT_EQ(l.total, brx::Point(x0, 20 + (c.laps + 3) * 20));
			EXPECT_EQ(l.sectionBackdrop, brx::Rect(x1 - 10, 10, wS + 20, 80));
			EXPECT_EQ(l.sectionLabel, brx::Point(x1, 20));

			Player::Instance().raceState = 3;
			LapRecords::Instance().lastTimePlace = 0;
			const TimePanelLayout goal = timer.layout(W);
			// The time banner is right-aligned 20 px from the edge, 10 px below the lap panel's
			// height.
			EXPECT_EQ(goal.banner, brx::Point(W - large(L"1st Record !").region().w - 20, c.lapPanelHeight + 10));

			// The guide banner centres under the counter, wherever the panels stand.
			const GuideCounter& guides = m_scene->hud.overlay.guides;
			// x is half the 960-pixel width; y is twice the guide icon's height plus 20.
			EXPECT_EQ(guides.bannerCentre(W), brx::Vec2(480, 2 * guides.iconRect.h + 20));
			// Put back so the next stage and later tests do not start in the goal state.
			Player::Instance().raceState = 0;
		}
	}

	// Guides to take count every lap but the first checkpoint's first pass, in the race and in
	// the stage select alike; the warnings list an old map version and a stage that cannot start.
	TEST_F(RaceTest, TheGuideCounterAndWarningsFollowTheStage)
	{
		// Builds map text of the given version and lap count with one floor wall and the runner's
		// start, followed by the given checkpoint and guide lines in file order.
		const auto map = [](const char* version, const char* laps, const std::string& gates) {
			return std::string("\"System\",\"AppVer\",\"0.3\",\"MapVer\",\"") + version + "\",\"LapNum\",\"" + laps + "\"\n"
				"\"Map\",\"Type\",\"MaterialType\",\"Direction\",\"DrawType\",\"PosX\",\"PosY\",\"SizeX\",\"SizeY\"\n"
				"\"\",\"Wall\",\"Stone\",\"\",\"\",\"-60\",\"600\",\"1200\",\"60\"\n"
				"\"CheckPoint\",\"Id\",\"Type\",\"Shape\",\"PosX\",\"PosY\",\"SizeX\",\"SizeY\"\n"
				"\"\",\"Player\",\"Player\",\"\",\"100\",\"400\",\"60\",\"60\"\n"
				+ gates;
		};
		const std::string start = "\"\",\"CheckPoint\",\"CheckPoint\",\"Rect\",\"60\",\"460\",\"140\",\"140\"\n";
		const std::string goal = "\"\",\"CheckPoint\",\"CheckPoint\",\"Rect\",\"800\",\"460\",\"140\",\"140\"\n";
		const std::string guide = "\"\",\"Guide\",\"Guide\",\"Circle\",\"400\",\"540\",\"20\",\"20\"\n";
		// The warning text expected for a map whose version is not the current one.
		const brx::String oldVersion = L"古いバージョンのステージデータを使用しています。";
		struct Case
		{
			const char* name;
			std::string map;
			brx::int32 guidesToTake;
			// One entry per expected warning line, in order: true for the old-version text, false
			// for the stage's problem text.
			std::vector<bool> oldVersionThenProblem;
		};
		// For "many guides, three laps" the two guides after the first checkpoint count one lap
		// less (2 × 2) and the three after the second count every lap (3 × 3), 13 in all. With a
		// single checkpoint, its two guides over three laps give 2 × 2 = 4.
		const Case cases[] = {
			{ "no guide", map("0.3", "2", start + goal), 0, {} },
			{ "one guide on the way, two laps", map("0.3", "2", start + goal + guide), 2, {} },
			{ "one guide at the start, one lap", map("0.3", "1", start + guide + goal), 0, {} },
			{ "many guides, three laps", map("0.3", "3", start + guide + guide + goal + guide + guide + guide), 2 * 2 + 3 * 3, {} },
			{ "an older map", map("0.2", "1", start + goal + guide), 1, { true } },
			{ "a newer map", map("0.4", "1", start + goal), 0, { true } },
			{ "one checkpoint only", map("0.2", "1", start + guide), 0, { true, false } },
			{ "one checkpoint with guides, three laps", map("0.3", "3", start + guide + guide), 4, { false } },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			enterMap(c.map);
			EXPECT_EQ(Player::Instance().guidesToTake, c.guidesToTake);
			// The stage select counts the same from the map file.
			EXPECT_EQ(LapRecords::Instance().guidesToTake, c.guidesToTake);
			EXPECT_EQ(Player::Instance().guidesTaken, 0);
			const WarningList& warnings = m_scene->hud.overlay.warnings;
			ASSERT_EQ(warnings.texts.size(), c.oldVersionThenProblem.size());
			for (size_t i = 0; i < warnings.texts.size(); ++i)
			{
				if (c.oldVersionThenProblem[i])
				{
					EXPECT_EQ(warnings.texts[i], oldVersion);
				}
				else
				{
					EXPECT_EQ(warnings.texts[i], m_scene->stageObjects.problem);
				}
			}
			// The box holds every line with its inset, under the frame-rate box.
			brx::int32 height = 0;
			// The expected box height is the sum over lines of each line's font height plus
			// insetY.
			for (const brx::String& text : warnings.texts)
			{
				height += warnings.font(text).region().h + warnings.insetY;
			}
			EXPECT_EQ(warnings.totalHeight, height);
		}
	}

	TEST_F(RaceTest, TheFrameRateBoxReadsTheRateFollowedByFPS)
	{
		enterStage(L"01_Runway");
		const FpsBox& fps = m_scene->hud.overlay.fps;
		const brx::String text = fps.text();
		EXPECT_EQ(text, brx::ToString(brx::Profiler::FPS()) + L"FPS");
		ASSERT_GT(text.size(), 3u);
		// Every character before the trailing "FPS" must be a digit.
		for (size_t i = 0; i + 3 < text.size(); ++i)
		{
			EXPECT_TRUE(text[i] >= L'0' && text[i] <= L'9') << text.narrow();
		}
		const brx::Rect region = fps.font(text).region();
		// The box is 9 px larger than the text in each dimension.
		EXPECT_EQ(fps.size(), brx::Size(9 + region.w, 9 + region.h));
	}
}
