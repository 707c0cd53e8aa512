/*
 * Draws timed banners for a race. Each effect's update receives the time since it was added, draws
 * the banner for that moment and returns false to be removed. CutInStart slides in, counts down
 * with lamps and beeps and releases the player at 2.5 s; CutInGoal blinks GOAL over 2 s and then
 * sets the goal request on TextureManager, which CutInManager::update turns into a fresh CutInGoal
 * at the same place on its next call, so the goal banner repeats.
 */
#include "game/play/CutIns.h"
#include "engine/core/color/Color.h"
#include "engine/core/easing/Easing.h"
#include "engine/core/window/Window.h"
#include "game/frame/SoundManager.h"
#include "game/frame/TextureManager.h"
#include "game/play/Player.h"
#include "game/frame/GameFont.h"

namespace
{
	constexpr brx::Color BannerColour(15, 15, 15, 255);
	constexpr brx::Color OffColour(40, 40, 40, 255);
	constexpr brx::Color OnColour(255, 0, 0, 255);
}

namespace TbCutInEffect
{
	Banner::Banner(const brx::Vec2& position)
		: basePosition(position), font(&GameFont::Instance().font), sounds(&SoundManager::Instance().cutInSE)
	{
		layout(position.x, position.y);
	}

	void Banner::layout(const double x, const double y)
	{
		// A 250×100 banner centred on (x, y); three lamps of radius 12 lie 15 pixels in from each
		// side, at y - 30, y and y + 30.
		banner.x = static_cast<brx::int32>(x - 250 / 2);
		banner.y = static_cast<brx::int32>(y - 100 / 2);
		const double bx = banner.x;
		lamps = { brx::Circle(bx + 250 - 15, y - 30, 12.0), brx::Circle(bx + 235, y, 12.0), brx::Circle(bx + 235, y + 30, 12.0),
			brx::Circle(bx + 15, y - 30, 12.0), brx::Circle(bx + 15, y, 12.0), brx::Circle(bx + 15, y + 30, 12.0) };
	}

	void Banner::draw(const brx::Vec2& centre, const std::array<bool, 3>& rows, const brx::String& backdrop, const brx::String& text) const
	{
		banner.draw(BannerColour);
		for (size_t i = 0; i < lamps.size(); ++i)
		{
			// Lamp i follows rows[i % 3], so a left and a right lamp share each row.
			lamps[i].draw(rows[i % 3] ? OnColour : OffColour);
		}
		(*font)(backdrop).drawAt(centre, OffColour);
		(*font)(text).drawAt(centre, OnColour);
	}

	bool CutInStart::update(const double t)
	{
		// Each beep sounds once, the first time t passes its mark: beep1 at 1, 1.5 and 2 s, beep2
		// at 2.5 s.
		const double beepTimes[4] = { 1.0, 1.5, 2.0, 2.5 };
		for (size_t i = 0; i < beeped.size(); ++i)
		{
			if (t > beepTimes[i] && !beeped[i])
			{
				beeped[i] = true;
				sounds->play(i < 3 ? L"beep1" : L"beep2");
			}
		}

		// Half the banner plus half the window: with a width of 1280, d is 765, so at t 0 the
		// banner sits 765 pixels right of its place and reaches it at t 0.5; after 3 s it slides
		// as far left by t 3.5.
		const brx::int32 d = 250 / 2 + brx::Window::BaseSize().x / 2;
		brx::Vec2 position = basePosition;
		if (t < 0.5)
		{
			position.x = basePosition.x + d - d * brx::EaseOut(brx::Easing::Back, 2.0 * t);
		}
		if (t > 3.0)
		{
			position.x = basePosition.x - d * brx::EaseIn(brx::Easing::Back, 2.0 * (t - 3.0));
		}
		layout(position.x, position.y);

		// The banner holds the race until the countdown ends. A goal already reached stays
		// a goal: the countdown only moves a race that has not finished.
		Player& player = Player::Instance();
		// Below 3 the race has not finished, so only then does the countdown set control and
		// state.
		if (player.raceState < 3)
		{
			player.controllable = t > 2.5;
			player.raceState = t > 2.5 ? 2 : 1;
		}

		const BannerFace face = Face(t);
		draw(position, face.rows, L"~~~~~", face.text);
		return t < 3.5;
	}

	BannerFace CutInStart::Face(const double t)
	{
		BannerFace face;
		// The lamp rows light one by one at 1, 1.5 and 2 s and all stay on through 2.5 s.
		face.rows = { t >= 1.0 && t <= 2.5, t >= 1.5 && t <= 2.5, t >= 2.0 && t <= 2.5 };
		if (t > 2.5)
		{
			face.text = L"START";
		}
		else if (t > 2.0)
		{
			face.text = L"1";
		}
		else if (t > 1.5)
		{
			face.text = L"2";
		}
		else if (t > 1.0)
		{
			face.text = L"3";
		}
		return face;
	}

	BannerFace CutInGoal::Face(const double t)
	{
		BannerFace face;
		face.rows = { t > 0.5 && t < 1.0, t > 1.0 && t < 1.5, t > 1.5 && t < 2.0 };
		// Lit, dark, lit again: the text blinks with the sweep.
		if (t > 1.5 || (t > 0.5 && t <= 1.0))
		{
			face.text = L"GOAL";
		}
		return face;
	}

	bool CutInGoal::update(const double t)
	{
		const BannerFace face = Face(t);
		draw(basePosition, face.rows, L"~~~~", face.text);
		// The request is read before the effects update, so the next banner starts on the
		// following call.
		if (t >= 2.0)
		{
			TextureManager& textures = TextureManager::Instance();
			textures.cutInRequested = true;
			textures.cutInPos = basePosition;
			return false;
		}
		return true;
	}

	GoalSound::GoalSound()
		: sounds(&SoundManager::Instance().cutInSE) {}

	bool GoalSound::update(const double t)
	{
		const double times[3] = { 0.0, 0.5, 1.0 };
		const wchar_t* ids[3] = { L"goalsound1", L"goalsound2", L"goalsound3" };
		for (size_t i = 0; i < played.size(); ++i)
		{
			if (t > times[i] && !played[i])
			{
				played[i] = true;
				sounds->play(ids[i]);
			}
		}
		// The third sound plays in the same call that returns false.
		return t < 1.0;
	}
}

void CutInManager::startCutIn(const brx::Vec2& position)
{
	// Banners sit 100 pixels above the given position.
	effects.add(std::make_unique<TbCutInEffect::CutInStart>(brx::Vec2(position.x, position.y - 100)));
}

void CutInManager::goalCutIn(const brx::Vec2& position)
{
	effects.add(std::make_unique<TbCutInEffect::CutInGoal>(brx::Vec2(position.x, position.y - 100)));
	effects.add(std::make_unique<TbCutInEffect::GoalSound>());
}

void CutInManager::update()
{
	// A paused player stops the effects' clocks.
	effects.setSpeed(Player::Instance().paused ? 0.0 : 1.0);
	TextureManager& textures = TextureManager::Instance();
	if (textures.cutInRequested)
	{
		textures.cutInRequested = false;
		effects.add(std::make_unique<TbCutInEffect::CutInGoal>(textures.cutInPos));
	}
	effects.update();
}
