/*
 * Draws the runner each frame. follow keeps the view's sprite rectangle centred on the player's
 * position, and draw sets the player depth, draws both hook wires, then the sprite for the current
 * movement state, then updates the two dust effects. The pose helpers turn movement state,
 * vertical velocity and facing into an animation key and a side. drawSprite builds the atlas key
 * from skin, key, side and frame. Hook::draw stretches a wire from the player to the tip and turns
 * it and the anchor by the hook's angle.
 */
#include <cmath>
#include "engine/core/format/Format.h"
#include "engine/graphics2d/shape/Graphics2D.h"
#include "game/frame/GameSystem.h"
#include "game/frame/TextureManager.h"
#include "game/play/Player.h"

void PlayerView::follow()
{
	const Player& p = player();
	// Both position and offset are truncated to int, and spriteRect.w / 2 is integer division:
	// with w = 33 the left edge sits 16 pixels left of the centre.
	spriteRect.x = spriteOffset.x + static_cast<brx::int32>(p.position.x) - spriteRect.w / 2;
	spriteRect.y = spriteOffset.y + static_cast<brx::int32>(p.position.y) - spriteRect.h / 2;
}

void PlayerView::draw()
{
	Player& p = player();
	brx::Graphics2D::SetDepth(static_cast<brx::uint16>(TextureManager::Instance().playerDepth));
	p.hookA.draw(p.position);
	p.hookB.draw(p.position);
	switch (p.moveState)
	{
	case EnumPlayerState::Ground:
		drawGround(spriteRect);
		break;
	case EnumPlayerState::Air:
		drawAir(spriteRect);
		break;
	case EnumPlayerState::WallStick:
		drawWallStick(spriteRect);
		break;
	case EnumPlayerState::Swing:
	case EnumPlayerState::Grapple:
		drawHooked();
		break;
	}
	groundDust.update();
	wallDust.update();
}

namespace
{
	// The hooked states show the air animation, so the three poses cover all five states.
	[[nodiscard]] SpritePose GroundPose(const Player& p)
	{
		// The grounded pose shows the run animation only while running is set; otherwise it shows
		// the stand animation.
		return { p.running ? L"GroundRun" : L"GroundStand", p.facing == FacingLeft };
	}

	[[nodiscard]] SpritePose AirPose(const Player& p)
	{
		// y grows downward, so a positive y velocity means falling; at the apex (y velocity 0) the
		// rising animation still shows.
		return { p.velocity.y > 0.0 ? L"AirFall" : L"AirUpper", p.facing == FacingLeft };
	}

	// Faces away from the wall, whichever way the runner was facing when it caught it.
	[[nodiscard]] SpritePose WallStickPose(const Player& p)
	{
		return { L"WallStick", p.wallFacing == FacingLeft };
	}
}

SpritePose PlayerView::Pose()
{
	const Player& p = player();
	switch (p.moveState)
	{
	case EnumPlayerState::Ground:
		return GroundPose(p);
	case EnumPlayerState::WallStick:
		return WallStickPose(p);
	default:
		return AirPose(p);
	}
}

void PlayerView::drawGround(const brx::Rect& rect)
{
	drawSprite(rect, GroundPose(player()));
}

void PlayerView::drawAir(const brx::Rect& rect)
{
	drawSprite(rect, AirPose(player()));
}

void PlayerView::drawWallStick(const brx::Rect& rect)
{
	drawSprite(rect, WallStickPose(player()));
}

void PlayerView::drawHooked()
{
	const Player& p = player();
	// This rectangle comes from the player's own sprite size and offset at the current position,
	// not from spriteRect, so it does not depend on follow having run.
	const brx::Rect rect(static_cast<brx::int32>(p.position.x) + p.spriteOffset.x - p.spriteSize.x / 2,
		static_cast<brx::int32>(p.position.y) + p.spriteOffset.y - p.spriteSize.y / 2, p.spriteSize.x, p.spriteSize.y);
	drawAir(rect);
}

void PlayerView::drawSprite(const brx::Rect& rect, const SpritePose& pose)
{
	const Player& p = player();
	TextureManager& textures = TextureManager::Instance();
	const brx::Array<brx::String>& skins = textures.skins.skinNames;
	const brx::int32 index = GameSystem::Instance().skin;
	// No skin to draw with: the runner stays invisible rather than reading past the list.
	if (skins.empty())
	{
		return;
	}
	// An out-of-range skin index falls back to the first skin instead of failing.
	const brx::String& skin = skins[(index >= 0 && index < static_cast<brx::int32>(skins.size())) ? index : 0];
	AnimeMap animations = textures.skins.getAnimeMap(skin);
	// Elapsed seconds at the nominal step: 90 frames at 1/60 s gives 1.5 s into the animation.
	const brx::int32 frame = AnimeFrameAt(GetAnimeParam(animations, pose.key), p.animFrames * p.frameTime);
	// For a skin named "A" running left on frame 3 the key is "AGroundRunLeft3".
	textures.playerAtlas.draw(rect, 255, skin + pose.key + (pose.left ? L"Left" : L"Right") + brx::ToString(frame));
}

void Hook::draw(const brx::Vec2& position)
{
	if (state == EnumHookState::Idle)
	{
		return;
	}
	// The angle is refreshed from the current position first, so the rotation below matches where
	// the player is now.
	updateAngle(position);
	const double dx = tip.x - position.x;
	const double dy = tip.y - position.y;
	const brx::Rect anchor(static_cast<brx::int32>(tip.x) - 15, static_cast<brx::int32>(tip.y) - 15, 30, 30);
	const brx::int32 length = static_cast<brx::int32>(std::sqrt(dx * dx + dy * dy));
	// A 6-pixel-wide strip as tall as the wire length, centred on the midpoint between player and
	// tip, so that rotating it about its centre lays it along the wire.
	const brx::Rect wire(static_cast<brx::int32>(position.x + dx * 0.5) - 3, static_cast<brx::int32>(position.y + dy * 0.5) - length / 2, 6, length);
	// When the tip is to the right of the player the rotation gains 180 degrees: player x 100 and
	// tip x 150 draw at angle + 180. Wire and anchor share this rotation.
	const double r = angle + (position.x < tip.x ? 180.0 : 0.0);
	TextureAtlas& atlas = TextureManager::Instance().playerAtlas;
	atlas.drawRotated(wire, 255, wireTexture, r);
	atlas.drawRotated(anchor, 255, anchorTexture, r);
}
