#pragma once
#include <array>
#include "engine/core/effect/Effect.h"
#include "engine/core/geometry/Circle.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/text_gui/font/Font.h"

class SoundTable;

// The banners of a race: the START countdown and the repeating GOAL.
namespace TbCutInEffect
{
	// What a banner shows at a moment: the lit lamp rows (top, middle, bottom) and its text.
	struct BannerFace
	{
		std::array<bool, 3> rows{};

		const wchar_t* text = L" ";
	};

	// The banner and its two columns of three lamps.
	struct Banner
	{
		brx::Rect banner{ 0, 0, 250, 100 };

		// Right column top, middle, bottom, then the left column.
		std::array<brx::Circle, 6> lamps;

		brx::Vec2 basePosition;

		const brx::Font* font = nullptr;

		SoundTable* sounds = nullptr;

		explicit Banner(const brx::Vec2& position);

		void layout(double x, double y);

		// The banner, the lamp rows lit as told, the backdrop and the text centred on the point.
		void draw(const brx::Vec2& centre, const std::array<bool, 3>& rows, const brx::String& backdrop, const brx::String& text) const;
	};

	class CutInStart : public brx::IEffect, public Banner
	{
	public:
		explicit CutInStart(const brx::Vec2& position) : Banner(position) {}

		bool update(double t) override;

		// The countdown at t seconds.
		[[nodiscard]] static BannerFace Face(double t);

		std::array<bool, 4> beeped{};
	};

	class CutInGoal : public brx::IEffect, public Banner
	{
	public:
		explicit CutInGoal(const brx::Vec2& position) : Banner(position) {}

		bool update(double t) override;

		// The blink and lamp sweep at t seconds.
		[[nodiscard]] static BannerFace Face(double t);
	};

	// The three goal jingles.
	class GoalSound : public brx::IEffect
	{
	public:
		GoalSound();

		bool update(double t) override;

		SoundTable* sounds = nullptr;

		std::array<bool, 3> played{};
	};
}

class CutInManager
{
public:
	brx::Effect effects;

	// A START banner 100 pixels above the point.
	void startCutIn(const brx::Vec2& position);

	void goalCutIn(const brx::Vec2& position);

	// Every drawn frame: speed by the pause, the goal repeat, then the banners.
	void update();
};
