/*
 * Draws the race's short effects. Each effect's update takes a life fraction t, draws one frame at
 * that point and returns false once t passes its own end (0.5, 0.8 or 1.0), so the caller can drop
 * it. CheckPointPieces and CentredOn lay out a checkpoint's core and two end pieces, which the
 * checkpoint close effect slides together, turns and fades.
 */
#include "game/play/PlayEffects.h"
#include <algorithm>
#include <cmath>
#include <numbers>
#include "engine/core/color/Color.h"
#include "engine/core/easing/Easing.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/random/DefaultRNG.h"
#include "game/frame/TextureManager.h"

brx::Rect CentredOn(const brx::Point& centre, const brx::Size& size)
{
	// Halves use integer division, so odd sizes lean left and up: centre (100, 50) with size (21,
	// 10) gives (90, 45, 21, 10).
	return { centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y };
}

void CheckPointPieces::place(const brx::Point& centre, const brx::int32 e, brx::Rect& core, brx::Rect& partA, brx::Rect& partB) const
{
	const brx::Point a = vertical ? brx::Point(centre.x, centre.y - e) : brx::Point(centre.x - e, centre.y);
	const brx::Point b = vertical ? brx::Point(centre.x, centre.y + e) : brx::Point(centre.x + e, centre.y);
	// Each rect's own width and height are passed back in, so only positions change and the sizes
	// stay the caller's.
	core = CentredOn(centre, { core.w, core.h });
	partA = CentredOn(a, { partA.w, partA.h });
	partB = CentredOn(b, { partB.w, partB.h });
}

void CheckPointPieces::draw(const brx::Rect& core, const brx::Rect& partA, const brx::Rect& partB, const double angle, const brx::int32 alpha) const
{
	TextureAtlas& atlas = TextureManager::Instance().checkpointAtlas;
	atlas.draw(core, alpha, coreId());
	atlas.drawRotated(partA, alpha, aId(), angle);
	atlas.drawRotated(partB, alpha, bId(), angle);
}

namespace TbEffect
{
	CheckPointPass::CheckPointPass(const brx::Vec2& centre, const brx::int32 radius, const brx::int32 count)
	{
		for (brx::int32 i = 0; i < count; ++i)
		{
			// Each square starts a random distance between half and twice the radius from the
			// centre, at a random angle measured from the negative y direction, and rises five
			// radii over its life.
			const brx::int32 k = brx::Random(radius / 2, 2 * radius);
			const double phi = brx::Random(2.0 * std::numbers::pi);
			particles.push_back({ centre + brx::Vec2(k * std::sin(phi), -k * std::cos(phi)), 5 * radius });
		}
	}

	bool CheckPointPass::update(const double t)
	{
		const double q = brx::Easing::Quad(t);
		// Fades linearly with t; because update ends at 0.8, the squares are still roughly a fifth
		// opaque on their last frame.
		const brx::int32 alpha = std::clamp(static_cast<brx::int32>(255.0 - 255.0 * t), 0, 255);
		for (const PassParticle& p : particles)
		{
			const brx::Rect square(static_cast<brx::int32>(p.position.x), static_cast<brx::int32>(p.position.y - p.rise * q), 10, 10);
			square.rotated(2.0 * std::numbers::pi * t).draw(brx::Color(128, 128, 255, static_cast<brx::uint8>(alpha)));
		}
		return t < 0.8;
	}

	PlayerDust::PlayerDust(const brx::Point& origin, const brx::Vec2& velocity, const brx::int32 count)
	{
		for (brx::int32 i = 0; i < count; ++i)
		{
			particles.push_back({ brx::Vec2(origin.x, origin.y), velocity });
		}
	}

	bool PlayerDust::update(const double t)
	{
		const double e = 1.0 - brx::Easing::Expo(1.0 - t);
		const brx::int32 alpha = std::clamp(static_cast<brx::int32>(255.0 - 255.0 * t), 0, 255);
		for (const DustParticle& p : particles)
		{
			// All particles share the origin and travel, so count copies overlap; the shared rect
			// is only moved and keeps its 20 by 20 size.
			rect.x = static_cast<brx::int32>(p.position.x + p.velocity.x * e) - rect.w / 2;
			rect.y = static_cast<brx::int32>(p.position.y + p.velocity.y * e) - rect.h / 2;
			TextureManager::Instance().effectAtlas.drawRotated(rect, alpha, L"100", 520.0 * t);
		}
		return t < 0.5;
	}

	CheckPointClose::CheckPointClose(const brx::Point& topLeft, const brx::Size& size, bool)
		: centre(topLeft.x + size.x / 2, topLeft.y + size.y / 2), size(size) {}

	bool CheckPointClose::update(const double t)
	{
		const CheckPointPieces pieces{ size.x < size.y };
		const brx::int32 d = (pieces.vertical ? size.y : size.x) / 2 - 5;
		brx::int32 o = 0;
		double angle = 0.0;
		brx::int32 alpha = 255;
		if (t < 0.5)
		{
			// The pieces start d pixels out and meet at the centre by t = 0.5, and o stays 0 in
			// the later phases; a 40 by 100 checkpoint is vertical with d = 45.
			o = static_cast<brx::int32>(d - d * brx::EaseInOut(brx::Easing::Circ, 2.0 * t));
		}
		else if (t < 0.8)
		{
			angle = -90.0 * brx::EaseInOut(brx::Easing::Circ, (t - 0.5) / 0.3);
		}
		else
		{
			angle = -90.0;
			// The last fifth of the life fades out: t = 0.9 gives 255 - 127 = 128.
			alpha = std::max(0, 255 - static_cast<brx::int32>((t - 0.8) / 0.2 * 255.0));
		}
		pieces.place(centre, o, core, partA, partB);
		pieces.draw(core, partA, partB, angle, alpha);
		return t < 1.0;
	}

	GuideClose::GuideClose(const brx::Point& topLeft, const brx::Size& size, const EnumDirec direction)
		: centre(topLeft.x + size.x / 2, topLeft.y + size.y / 2), size(size), direction(direction) {}

	bool GuideClose::update(const double t)
	{
		const double angle = DegreeFromDirec(direction) + 360.0 * brx::EaseInOut(brx::Easing::Quart, 2.0 * t);
		const brx::int32 alpha = 255 - std::min(static_cast<brx::int32>(510.0 * t), 255);
		// speed grows by 0.5 per update rather than with t, so the rise and fall follow the update
		// rate: the first step moves centre.y by -7 (truncated from -7.5), and speed reaches 0
		// after 16 updates.
		speed += 0.5;
		centre.y += static_cast<brx::int32>(speed);
		spriteRect = CentredOn(centre, { spriteRect.w, spriteRect.h });
		TextureManager::Instance().checkpointAtlas.drawRotated(spriteRect, alpha, L"guide_up", angle);
		return t < 0.5;
	}
}

std::unique_ptr<brx::IEffect> MakePlayerDust(const brx::Point& origin, const brx::Vec2& velocity, const brx::int32 count)
{
	return std::make_unique<TbEffect::PlayerDust>(origin, velocity, count);
}
