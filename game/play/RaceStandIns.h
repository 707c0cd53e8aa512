#pragma once
// Stand-in until the game frame's pause menu and digit font land: the least that lets a race run.
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/input/Key.h"
#include "engine/core/window/Window.h"
#include "engine/text_gui/font/Font.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/Singleton.h"
#include "game/play/Player.h"

// The game's digit font of the cut-ins.
class GameFont
{
public:
	[[nodiscard]] static GameFont& Instance() { return SingletonInstance<GameFont>(); }

	brx::Font font;

	void load()
	{
		auto reader = AssetArchives::Instance().fontArchive.load(L"Font/DSEG14Modern-Italic.ttf");
		if (brx::Font::Register(reader))
		{
			font = brx::Font(20, L"DSEG14 Modern-Italic");
		}
	}
};

// The in-game pause window: Escape opens and closes it; R restarts the stage while it is open.
class PauseMenu
{
public:
	bool open = false;

	void init() { open = false; }

	void update()
	{
		Player::Instance().paused = open;
		const bool escape = brx::Key{ 0, 0, 27 }.clicked();
		if (open && brx::Key{ 0, 0, 'R' }.clicked())
		{
			GameSystem::Instance().sceneId = 4;
		}
		if (escape)
		{
			open = !open;
		}
	}

	void draw() const
	{
		if (!open)
		{
			return;
		}
		const brx::Size base = brx::Window::BaseSize();
		brx::Rect(0, 0, base.x, base.y).draw(brx::Color(0, 0, 0, 140));
		m_font.drawAt(L"PAUSE   (Esc: resume / R: restart)", brx::Vec2(base.x / 2, base.y / 2), brx::Color(255, 255, 255, 255));
	}

private:
	brx::Font m_font{ 16, L"UmePlus P Gothic" };
};
