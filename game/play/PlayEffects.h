#pragma once
#include <memory>
#include "engine/core/effect/IBrixEffect.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/types/Array.h"
#include "game/frame/GameEnums.h"

// The short-lived pictures of a race; each draws itself in update and ends by returning false.
namespace TbEffect
{
	struct PassParticle
	{
		brx::Vec2 position;

		brx::int32 rise = 0;
	};

	// Small squares bursting up from a passed checkpoint.
	class CheckPointPass : public brx::IEffect
	{
	public:
		CheckPointPass(const brx::Vec2& centre, brx::int32 radius, brx::int32 count);

		bool update(double t) override;

		brx::Array<PassParticle> particles;
	};

	struct DustParticle
	{
		brx::Vec2 position;

		// The whole way the puff travels over its life, in pixels.
		brx::Vec2 velocity;
	};

	// Star dust from the runner's feet or side.
	class PlayerDust : public brx::IEffect
	{
	public:
		PlayerDust(const brx::Point& origin, const brx::Vec2& velocity, brx::int32 count);

		bool update(double t) override;

		brx::Array<DustParticle> particles;

		brx::Rect rect{ 0, 0, 20, 20 };
	};

	// A passed checkpoint's frame pieces sliding together, turning and fading.
	class CheckPointClose : public brx::IEffect
	{
	public:
		CheckPointClose(const brx::Point& topLeft, const brx::Size& size, bool isRect);

		bool update(double t) override;

		brx::Point centre;

		brx::Size size;

		brx::Rect partA{ 0, 0, 20, 20 };

		brx::Rect partB{ 0, 0, 20, 20 };

		brx::Rect core{ 0, 0, 20, 20 };
	};

	// A taken or lost guide jumping up while it spins away.
	class GuideClose : public brx::IEffect
	{
	public:
		GuideClose(const brx::Point& topLeft, const brx::Size& size, EnumDirec direction);

		bool update(double t) override;

		brx::Point centre;

		brx::Size size;

		// Pixels per update.
		double speed = -8.0;

		brx::Rect spriteRect{ 0, 0, 20, 20 };

		EnumDirec direction = EnumDirec::Up;
	};
}

[[nodiscard]] std::unique_ptr<brx::IEffect> MakePlayerDust(const brx::Point& origin, const brx::Vec2& velocity, brx::int32 count);

// The checkpoint pieces centred on a point; shared by the checkpoint and its close effect.
struct CheckPointPieces
{
	// Vertical when the checkpoint is taller than wide.
	bool vertical = false;

	[[nodiscard]] const wchar_t* coreId() const { return vertical ? L"core_v" : L"core_h"; }

	[[nodiscard]] const wchar_t* aId() const { return vertical ? L"top" : L"right"; }

	[[nodiscard]] const wchar_t* bId() const { return vertical ? L"bottom" : L"left"; }

	// The piece positions e pixels from the centre along the long side.
	void place(const brx::Point& centre, brx::int32 e, brx::Rect& core, brx::Rect& partA, brx::Rect& partB) const;

	void draw(const brx::Rect& core, const brx::Rect& partA, const brx::Rect& partB, double angle, brx::int32 alpha) const;
};

// A rectangle of the size centred on a point, with integer halves.
[[nodiscard]] brx::Rect CentredOn(const brx::Point& centre, const brx::Size& size);
