#pragma once
#include "engine/core/geometry/Line.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/effect/Effect.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

struct PlayerParamSet;

enum class EnumPlayerState : brx::int32 { Ground = 0, Air = 1, WallStick = 2, Swing = 3, Grapple = 4 };

// Facing values of the runner's sprite and of the wall it touches.
inline constexpr brx::int32 FacingRight = 3;
inline constexpr brx::int32 FacingLeft = 2;

// Swing or Grapple: the player hangs on a hook.
[[nodiscard]] constexpr bool IsHooked(const EnumPlayerState state)
{
	return state == EnumPlayerState::Swing || state == EnumPlayerState::Grapple;
}

enum class EnumHookState : brx::int32 { Idle = 0, Flying = 1, Returning = 2, Released = 3, Attached = 4 };

class Player;

// One of the runner's two hook wires.
struct Hook
{
	// The anchor point while Attached.
	brx::Vec2 tip;

	// Pixels per step while Flying.
	brx::Vec2 tipVelocity;

	// Degrees clockwise from up; orients the catch probe.
	double angle = 0.0;

	// Distance flown; after a catch, the distance from the player to the anchor.
	double length = 0.0;

	EnumHookState state = EnumHookState::Idle;

	// EnumDirec: UpRight or UpLeft.
	brx::int32 direction = 0;

	// Steps flown, or steps of the return so far.
	brx::int32 steps = 0;

	brx::int32 returnSteps = 0;

	brx::Line probe;

	EnumHookState catchState = EnumHookState::Attached;

	EnumPlayerState catchMoveState = EnumPlayerState::Swing;

	brx::String anchorTexture;

	brx::String wireTexture;

	// Chooses the firing direction of an Idle hook from the held direction.
	void aim(const Player& player, brx::int32 heldDirection);

	// Starts the hook from the player in its aimed direction.
	void fire(const Player& player);

	// Lets go: the hook comes back as far as it flew.
	void release(Player& player);

	// The flight or return step.
	void fly(const Player& player);

	// Catches on the stage when a Flying or Returning hook's probe or wire meets it.
	void catchMap(Player& player, double range);

	void catchSlopes(Player& player);

	void catchWalls(Player& player);

	// The angle of the wire from the player to the tip, which the next catch uses.
	void updateAngle(const brx::Vec2& position);

	// The wire from the player to the tip and the anchor on it; nothing while Idle.
	void draw(const brx::Vec2& position);

private:
	void attach(Player& player, const brx::Vec2& anchor);
};

// The runner: race counters, the movement block and the two hooks.
class Player
{
public:
	[[nodiscard]] static Player& Instance();

	brx::int32 targetCheckPoint = 0;

	brx::int32 nextCheckPoint = 0;

	brx::int32 lapsDone = 0;

	brx::int32 lapCount = 0;

	brx::int32 checkPointCount = 0;

	brx::int32 guidesTaken = 0;

	brx::int32 guidesToTake = 0;

	bool showNext = false;

	bool finished = false;

	double lapTime = 0.0;

	// Centre of the hit box, in world pixels, y downward.
	brx::Vec2 position;

	// Pixels per second.
	brx::Vec2 velocity;

	brx::Size hitSize;

	brx::Size spriteSize;

	brx::Point spriteOffset;

	// One pixel wider than the hit box on each side and 12 shorter: it reaches a wall
	// flush with the hit box's side but not the floor under it.
	brx::Size wallProbeSize;

	double swingRadius = 0.0;

	double swingAngle = 0.0;

	double swingSpeed = 0.0;

	EnumPlayerState moveState = EnumPlayerState::Ground;

	// The state at the start of the last collision pass: a change since then runs the
	// new state's enter step.
	EnumPlayerState prevMoveState = EnumPlayerState::Ground;

	bool onSlope = false;

	// The slope's width / height, negative for UpRight and DownLeft.
	double slopeFactor = 0.0;

	double moveFactor = 0.0;

	brx::int32 jumpsLeft = 0;

	brx::int32 animFrames = 0;

	bool running = false;

	bool wasRunning = false;

	// Facing away from the wall being touched.
	brx::int32 wallFacing = 0;

	brx::int32 facing = 0;

	Hook hookA;

	Hook hookB;

	double frameTime = 1.0 / 60.0;

	bool controllable = false;

	bool paused = false;

	brx::int32 raceState = 0;

	// The counters of a new race on a stage with that many checkpoints, and a new movement.
	void resetRace(brx::int32 checkPointCount);

	void resetMovement();

	void placeAt(const brx::Vec2& p);

	// Hit box and wall probe at the current position.
	[[nodiscard]] brx::Rect hitBox() const;

	[[nodiscard]] brx::Rect wallProbe() const;

	// Resolves the hit box against the stage's slopes, then its walls, and sets the
	// movement state of the next step.
	void collide();

	void collideSlopes();

	void collideWalls();

	// Aims both hooks and fires or lets them go by the hook buttons (HookShooter only).
	void hookInput();

	// Both hooks back at once, as when contact breaks a swing or a grapple.
	void releaseHooks();
};

// The controls the movement steps read themselves.
struct RunControls
{
	bool right = false;

	bool left = false;

	// Went down this step.
	bool jump = false;
};

// Keyboard, gamepad 0 and XInput controller 0 together.
[[nodiscard]] RunControls ReadRunControls();

// The animation key of a drawn runner and whether its sprite faces left.
struct SpritePose
{
	const wchar_t* key = L"GroundStand";

	bool left = false;
};

// The in-game scene's side of the runner: the movement step and its state handlers.
class PlayerView
{
public:
	// Horizontal push gathered while clinging to a wall.
	double wallPush = 0.0;

	brx::Rect spriteRect;

	brx::Point spriteOffset;

	brx::Effect groundDust;

	brx::Effect wallDust;

	// Puts the runner, falling, at the centre of the stage's start area.
	void place();

	// One step with the controls as they are now.
	void update();

	// One step with the given controls: the state's handler, then the position.
	void update(const RunControls& controls);

	// The sprite follows the position.
	void follow();

	// Hooks, sprite and dust.
	void draw();

	// The pose the sprite is drawn in for the movement state as it is now.
	[[nodiscard]] static SpritePose Pose();

	void drawGround(const brx::Rect& rect);

	void drawAir(const brx::Rect& rect);

	void drawWallStick(const brx::Rect& rect);

	void drawHooked();

	void enterGround();

	void updateGround(const RunControls& controls);

	void groundRunInput(const RunControls& controls);

	void groundRun(bool right);

	void jump();

	void groundBrake();

	void enterAir();

	void updateAir(const RunControls& controls);

	void airRunInput(const RunControls& controls);

	void airBrake();

	void enterWallStick();

	void updateWallStick(const RunControls& controls);

	void wallStickInput(const RunControls& controls);

	void wallJump();

	void wallPushOff();

	void enterSwing();

	void updateSwing();

	void enterGrapple();

	void updateGrapple();

private:
	[[nodiscard]] static Player& player() { return Player::Instance(); }

	[[nodiscard]] static const PlayerParamSet& params();

	// running := false, and the enter step when the state changed since the last collision pass.
	void beginStep(void (PlayerView::*enter)());

	// Starts a swing or grapple around the hook's anchor; the sign is the turning sense
	// of a hook fired up to the right.
	void enterHooked(const Hook& hook, double upRightSign);

	// The sprite of the skin's animation, on the side given.
	void drawSprite(const brx::Rect& rect, const SpritePose& pose);

	// Moves the player to the next point of its circle around the anchor.
	void followCircle(const Hook& hook);
};

// The anchor step of both hooks after the collision pass.
void AnchorHooks(double probeLength);
