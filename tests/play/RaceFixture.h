#pragma once
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <optional>
#include "engine/core/effect/CEffect.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/renderer2d/IBrixRenderer2D.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/data/filesystem/FileSystem.h"
#include "tests/support/TextureReadBack.h"
#include "engine/core/system/System.h"
#include "engine/core/window/Window.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/TextureManager.h"
#include "game/play/GameScene.h"
#include "game/play/StageData.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/TempFolder.h"

namespace kestrova::test
{
	// The sample stages as the build lays them out.
	inline brx::String SampleStage(const wchar_t* name)
	{
		return brx::String(std::wstring(L"Z:" BRX_TEST_CONTENT_DIR L"/Stage/")) + name + L"/";
	}

	// The map file of a stage kept with the tests.
	inline std::string FixtureMap(const wchar_t* name)
	{
		return brx::test::ReadFileBytes(brx::String(std::wstring(L"Z:" BRX_TEST_SOURCE_DIR L"/play/fixtures/")) + name + L"/map.csv");
	}

	// A player who heads for the current target: runs toward it, jumps at walls, edges and
	// steps, and climbs walls by jumping from one to the other.
	class Runner
	{
	public:
		RaceControls operator()(const GameScene& scene)
		{
			const Player& p = Player::Instance();
			RaceControls c;
			const brx::Vec2 target = scene.stageObjects.current.touchCircle.center();
			const double dx = target.x - p.position.x;
			const double dy = target.y - p.position.y;
			int want = std::abs(dx) > 8.0 ? (dx > 0 ? 1 : -1) : 0;
			if (p.moveState == EnumPlayerState::WallStick)
			{
				// Push off toward the open side and hold there; the other wall takes over.
				m_away = (p.wallFacing == FacingRight) ? 1 : -1;
				m_awayFrames = 24;
				c.run.jump = !m_lastJump;
				want = m_away;
			}
			else if (m_awayFrames > 0)
			{
				--m_awayFrames;
				want = m_away;
			}
			// Far below the target inside a shaft: run at a wall to start climbing it.
			if (dy < -150.0 && std::abs(dx) < 120.0 && m_awayFrames == 0 && p.moveState != EnumPlayerState::WallStick)
			{
				want = 1;
			}
			const bool stuck = want != 0 && std::abs(p.velocity.x) < 20.0 && m_heldFrames > 6;
			const bool below = dy < -60.0 && std::abs(dx) < 100.0;
			const bool edge = want != 0 && !GroundAhead(p.position, want);
			const bool wall = want != 0 && WallAhead(p.position, want);
			if (p.moveState == EnumPlayerState::Ground)
			{
				m_edgeJump = edge;
			}
			if (p.moveState == EnumPlayerState::Ground && (stuck || below || edge || wall))
			{
				c.run.jump = !m_lastJump;
			}
			c.run.right = want > 0;
			c.run.left = want < 0;
			c.game.right.pressed = c.run.right;
			c.game.left.pressed = c.run.left;
			if (GameSystem::Instance().style == static_cast<brx::int32>(EnumStyle::HookShooter))
			{
				useHooks(p, want, dy, c);
			}
			m_heldFrames = (want != 0 && want == m_lastWant) ? m_heldFrames + 1 : 0;
			m_lastWant = want;
			m_lastJump = c.run.jump;
			return c;
		}

	private:
		// Over a pit it cannot jump, the runner swings across on hook A and lets go once past
		// the anchor; below a ledge it cannot climb, hook B pulls it up.
		void useHooks(const Player& p, const int want, const double dy, RaceControls& c)
		{
			const auto hold = [](ControlState& button, const bool down) {
				button.clicked = down;
				button.pressed = true;
			};
			if (p.moveState == EnumPlayerState::Swing)
			{
				// By the position, not the swing angle: the angle is set a step after the catch.
				const brx::Vec2 d = p.position - p.hookA.tip;
				const double ahead = (p.hookA.direction == static_cast<brx::int32>(EnumDirec::UpRight)) ? d.x : -d.x;
				const bool past = ahead > std::cos(ReleaseAngle / 57.29577951308232) * d.length();
				if (past || ++m_swingFrames > 90)
				{
					c.game.hookA.released = true;
					m_edgeJump = false;
					m_swingFrames = 0;
				}
				else
				{
					hold(c.game.hookA, false);
				}
				return;
			}
			if (p.moveState == EnumPlayerState::Grapple)
			{
				if (dy > -40.0 || (p.hookB.tip - p.position).length() < 30.0 || ++m_swingFrames > 90)
				{
					c.game.hookB.released = true;
					m_edgeJump = false;
					m_swingFrames = 0;
				}
				else
				{
					hold(c.game.hookB, false);
				}
				return;
			}
			if (p.hookA.state == EnumHookState::Flying)
			{
				hold(c.game.hookA, false);
			}
			if (p.hookB.state == EnumHookState::Flying)
			{
				hold(c.game.hookB, false);
			}
			if (p.moveState != EnumPlayerState::Air || want == 0 || p.velocity.y < -FireRise)
			{
				return;
			}
			const bool idle = p.hookA.state == EnumHookState::Idle && p.hookB.state == EnumHookState::Idle;
			if (idle && m_edgeJump && dy < -150.0 && WallAhead(p.position, want, 300))
			{
				hold(c.game.hookB, true);
			}
			else if (idle && m_edgeJump && !GroundBelow(p.position, want))
			{
				hold(c.game.hookA, true);
			}
		}

		static bool Overlaps(const brx::Rect& a, const brx::Rect& b)
		{
			return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
		}

		// A wall side within a short run ahead at the body's height.
		static bool WallAhead(const brx::Vec2& position, int direction, brx::int32 reach = 30)
		{
			const brx::int32 x = static_cast<brx::int32>(position.x) + (direction > 0 ? 60 : -60 - reach);
			const brx::Rect probe(x, static_cast<brx::int32>(position.y) - 14, reach, 28);
			for (const MapWall& wall : StageData::Instance().mapObjects.walls)
			{
				if (Overlaps(probe, brx::Rect(wall.x, wall.y, wall.w, wall.h)))
				{
					return true;
				}
			}
			return false;
		}

		// Any wall top or slope within a step's drop ahead of the feet.
		static bool GroundAhead(const brx::Vec2& position, int direction)
		{
			const brx::Rect probe(static_cast<brx::int32>(position.x) + direction * 30 - 4, static_cast<brx::int32>(position.y) + 16, 8, 40);
			for (const MapWall& wall : StageData::Instance().mapObjects.walls)
			{
				if (Overlaps(probe, brx::Rect(wall.x, wall.y, wall.w, wall.h)))
				{
					return true;
				}
			}
			for (const MapSlope& slope : StageData::Instance().mapObjects.slopes)
			{
				if (Overlaps(probe, brx::Rect(slope.x, slope.y, slope.w, slope.h)))
				{
					return true;
				}
			}
			return false;
		}

		// A pit: nothing to land on within a fall of 250 px ahead.
		static bool GroundBelow(const brx::Vec2& position, int direction)
		{
			const brx::Rect probe(static_cast<brx::int32>(position.x) + direction * 100 - 4, static_cast<brx::int32>(position.y), 8, 250);
			for (const MapWall& wall : StageData::Instance().mapObjects.walls)
			{
				if (Overlaps(probe, brx::Rect(wall.x, wall.y, wall.w, wall.h)))
				{
					return true;
				}
			}
			return false;
		}

		// Degrees above the anchor's level, on its far side, at which a swing is let go.
		static constexpr double ReleaseAngle = 35.0;

		// Hooks are fired near the top of a jump, when the rise has slowed to this.
		static constexpr double FireRise = 120.0;

		int m_lastWant = 0;

		// The last jump left an edge; frames on the current hook.
		bool m_edgeJump = false;

		int m_swingFrames = 0;

		int m_heldFrames = 0;

		bool m_lastJump = false;

		int m_away = 0;

		int m_awayFrames = 0;
	};

	// A started engine with the game's archives and pictures, a race scene, and a clock that
	// gives every frame exactly 1/60 s, so a race runs the same however fast the machine is.
	class RaceTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			if (!brx::test::HasDisplay())
			{
				GTEST_SKIP() << "needs an X display";
			}
			m_engine.emplace();
			ASSERT_TRUE(m_engine->started());
			static_cast<brx::CEffect*>(brx::BrixEngine::GetEffect())->setClock([this] { return m_now; });
			GameSystem::Instance().setDefaults();
			brx::Window::Resize({ GameSystem::Instance().windowWidth, GameSystem::Instance().windowHeight });
			// The new size takes effect as the frames go by.
			for (int i = 0; i < 3; ++i)
			{
				brx::System::Update();
			}
			AssetArchives::Instance().open();
			TextureManager::Instance().loadAll();
			GameFont::Instance().load();
			m_scene = std::make_unique<GameScene>();
		}

		void TearDown() override
		{
			// The pictures and fonts go with the engine that made them.
			m_scene.reset();
			TextureManager& textures = TextureManager::Instance();
			for (TextureAtlas* atlas : { &textures.stageAtlas, &textures.playerAtlas, &textures.effectAtlas, &textures.uiAtlas, &textures.checkpointAtlas })
			{
				atlas->clear();
			}
			GameFont::Instance().font = brx::Font();
			AssetArchives::Instance().release();
			m_engine.reset();
		}

		// Copies a sample stage into a fresh folder (the race writes its records there) and
		// enters the race on it in the style given.
		void enterStage(const wchar_t* name, EnumStyle style = EnumStyle::Archetype)
		{
			const std::string map = brx::test::ReadFileBytes(SampleStage(name) + L"map.csv");
			ASSERT_FALSE(map.empty()) << "missing sample stage";
			enterMap(map, style);
		}

		// The same with a map file's text; with a folder name the stage is named after it.
		void enterMap(const std::string& map, EnumStyle style = EnumStyle::Archetype, const wchar_t* folderName = nullptr)
		{
			brx::String folder = m_folder.path();
			if (folderName)
			{
				folder = m_folder / (brx::String(folderName) + L"/");
				brx::FileSystem::CreateDirectories(folder);
			}
			ASSERT_TRUE(brx::test::WriteFileBytes(folder + L"map.csv", map));
			GameSystem& system = GameSystem::Instance();
			system.style = static_cast<brx::int32>(style);
			system.sceneId = 3;
			system.returnScene = 0;
			StageData::Instance().setStage(1, folder);
			ASSERT_TRUE(m_scene->enter());
		}

		// One frame of 1/60 s. The drawing is queued and dropped, not presented: a race of
		// thousands of frames then takes seconds; a screenshot composes the frame it wants.
		bool frame()
		{
			m_now += 16'667;
			m_scene->frame(++m_frameCount);
			brx::BrixEngine::GetRenderer2D()->discard();
			return true;
		}

		// The next frame as the player sees it.
		brx::Image shoot()
		{
			brx::IBrixGraphics* const graphics = brx::BrixEngine::GetGraphics();
			graphics->clear();
			m_now += 16'667;
			m_scene->frame(++m_frameCount);
			if (!graphics->render())
			{
				return {};
			}
			brx::D3D11Device* const device = graphics->getDevice();
			ID3D11Texture2D* const buffer = graphics->getRenderTarget()->getBackBuffer().getTexture2D();
			D3D11_TEXTURE2D_DESC desc = {};
			buffer->GetDesc(&desc);
			return brx::test::ReadBack(device->getDevice(), device->getContext(), buffer,
				brx::Rect(0, 0, static_cast<brx::int32>(desc.Width), static_cast<brx::int32>(desc.Height)));
		}

		// The next frame, kept beside the build's other artefacts.
		void screenshot(const wchar_t* name)
		{
			const brx::Image shot = shoot();
			ASSERT_FALSE(shot.isEmpty());
			brx::FileSystem::CreateDirectories(L"../artefacts/");
			EXPECT_TRUE(shot.save(brx::String(L"../artefacts/") + name));
		}

		// Frames with the runner at the controls until the state is reached or the frames run out.
		[[nodiscard]] static std::string Where()
		{
			const Player& p = Player::Instance();
			return "state " + std::to_string(p.raceState) + " move " + std::to_string(static_cast<int>(p.moveState)) + " target " + std::to_string(p.targetCheckPoint)
				+ " at " + std::to_string(p.position.x) + "," + std::to_string(p.position.y);
		}

		bool raceUntil(brx::int32 state, int maxFrames)
		{
			m_scene->controls = [this] { return m_runner(*m_scene); };
			for (int i = 0; i < maxFrames; ++i)
			{
				if (Player::Instance().raceState >= state)
				{
					return true;
				}
				if (!frame())
				{
					return false;
				}
			}
			return Player::Instance().raceState >= state;
		}

		std::optional<brx::test::TestEngine> m_engine;

		std::unique_ptr<GameScene> m_scene;

		brx::test::TempFolder m_folder;

		Runner m_runner;

		brx::uint64 m_now = 1'000'000;

		brx::uint32 m_frameCount = 0;
	};
}
