/*
 * Draws the runner character for each animation frame and skin on a 48-unit design square. PoseFor
 * turns an animation name and frame into hip position, lean and limb angles. DrawRunnerFrame
 * places the neck, head and shoulders from that pose and paints back to front: scarf, back arm and
 * leg, torso, front leg, head and visor, then front arm. It looks up frame counts in
 * RunnerAnimations, and RunnerSkins supplies the colours.
 */
#include "tools/content/Runner.h"
#include <cmath>
#include <numbers>

namespace brx::content
{
	namespace
	{
		// Lengths and radii are in units of the 48-unit frame. With them, StandHip works out to 48
		// - 1.5 - 2.79 - 8.5 - 8.0 = 27.21.
		constexpr double Thigh = 8.5, Shin = 8.0, Torso = 9.0, UpperArm = 6.2, Forearm = 5.6;
		constexpr double LegRadius = 3.1, ArmRadius = 2.6, TorsoRadius = 5.3, HeadRadius = 7.0, Line = 1.5;
		// Hip height that puts straight legs' soles on the frame's bottom edge.
		constexpr double StandHip = 48.0 - Line - LegRadius * 0.9 - Thigh - Shin;

		struct Limb
		{
			// Degrees from straight down, positive swings forward.
			double swing = 0.0;

			// Degrees the lower part bends (knees backward, elbows forward).
			double bend = 0.0;
		};

		struct Pose
		{
			Vec hip{ 24.0, StandHip };

			// Degrees, positive leans forward.
			double lean = 0.0;

			Limb frontLeg, backLeg, frontArm, backArm;

			// Scarf: the direction its tail streams in (degrees from straight back) and its wave phase.
			double scarfAngle = 0.0;

			double scarfPhase = 0.0;
		};

		Vec Down(double length, double swing)
		{
			// Rotating the downward vector by -swing makes positive swings point toward +x, the
			// way the visor faces.
			return Rotated({ 0.0, length }, -swing);
		}

		Pose PoseFor(const std::string& animation, int frame, int frames)
		{
			// p is the frame's phase around one loop, so frame 2 of 8 gives pi/2; frames is
			// floored at 1 to keep the divisor non-zero.
			const double p = 2.0 * std::numbers::pi * frame / std::max(frames, 1);
			Pose pose;
			if (animation == "GroundRun")
			{
				pose.lean = 18.0;
				// The hip rises by up to 1.8 twice per stride, at each peak of the sine's size.
				pose.hip.y = StandHip + 1.0 - 1.8 * std::abs(std::sin(p));
				const auto leg = [](double q) {
					// The leg swings up to 42 degrees each way. The knee bends 14 degrees plus up
					// to 80 more while the shifted cosine is positive, which is half the cycle.
					return Limb{ 42.0 * std::sin(q), 14.0 + 80.0 * std::max(0.0, std::cos(q - 0.35)) };
				};
				pose.frontLeg = leg(p);
				pose.backLeg = leg(p + std::numbers::pi);
				// The arms swing against each other and against the legs' sine.
				pose.frontArm = { -40.0 * std::sin(p), 85.0 };
				pose.backArm = { 40.0 * std::sin(p), 85.0 };
				pose.scarfAngle = 12.0;
				pose.scarfPhase = p;
			}
			else if (animation == "GroundStand")
			{
				// Breath goes from 0 up to 1 and back to 0 over the loop.
				const double breath = 0.5 - 0.5 * std::cos(p);
				pose.hip.y = StandHip + 0.2 + 0.6 * breath;
				pose.lean = 2.0 + 1.5 * breath;
				pose.frontLeg = { 8.0, 6.0 + 6.0 * breath };
				pose.backLeg = { -8.0, 6.0 + 6.0 * breath };
				pose.frontArm = { 10.0 + 3.0 * breath, 20.0 };
				pose.backArm = { -8.0 - 3.0 * breath, 20.0 };
				pose.scarfAngle = -55.0 + 8.0 * breath;
				pose.scarfPhase = p;
			}
			else if (animation == "AirUpper")
			{
				pose.hip.y = StandHip - 2.0;
				pose.lean = 6.0;
				pose.frontLeg = { 70.0, 105.0 };
				pose.backLeg = { -18.0, 35.0 };
				pose.frontArm = { 95.0, 15.0 };
				pose.backArm = { -50.0, 30.0 };
				pose.scarfAngle = -40.0;
				pose.scarfPhase = 1.0;
			}
			else if (animation == "AirFall")
			{
				pose.hip.y = StandHip - 2.5;
				pose.lean = -4.0;
				pose.frontLeg = { 32.0, 40.0 };
				pose.backLeg = { -28.0, 25.0 };
				pose.frontArm = { 100.0, 40.0 };
				pose.backArm = { -100.0, -40.0 };
				pose.scarfAngle = 60.0;
				pose.scarfPhase = 2.0;
			}
			else // WallStick: the wall is on the left edge of the hit box (x = 8).
			{
				// Any name not matched above also gets this pose.
				pose.hip = { 21.0, StandHip + 2.0 };
				pose.lean = -6.0;
				pose.frontLeg = { 25.0, 95.0 };
				pose.backLeg = { -35.0, 70.0 };
				pose.frontArm = { 40.0, 70.0 };
				pose.backArm = { -75.0, -15.0 };
				pose.scarfAngle = -70.0;
				pose.scarfPhase = 0.5;
			}
			return pose;
		}

		void DrawLeg(Canvas& canvas, Vec hip, Limb limb, Paint fill, Paint outline)
		{
			const Vec knee = hip + Down(Thigh, limb.swing);
			// Subtracting the bend turns the shin backward from the thigh; arms add it, so elbows
			// bend forward.
			const double shinSwing = limb.swing - limb.bend;
			const Vec ankle = knee + Down(Shin, shinSwing);
			// The toe sticks out 3.2 units at right angles to the shin, toward the front.
			const Vec toe = ankle + Rotated({ 3.2, 0.0 }, -shinSwing);
			const Shape leg = Union(Union(Capsule(hip, knee, LegRadius), Capsule(knee, ankle, LegRadius * 0.92)),
				Capsule(ankle, toe, LegRadius * 0.9));
			canvas.fillOutlined(leg, fill, outline, Line);
		}

		void DrawArm(Canvas& canvas, Vec shoulder, Limb limb, Paint fill, Paint outline)
		{
			const Vec elbow = shoulder + Down(UpperArm, limb.swing);
			const Vec hand = elbow + Down(Forearm, limb.swing + limb.bend);
			const Shape arm = Union(Union(Capsule(shoulder, elbow, ArmRadius), Capsule(elbow, hand, ArmRadius * 0.9)),
				Circle(hand, ArmRadius * 1.15));
			canvas.fillOutlined(arm, fill, outline, Line);
		}
	}

	const std::vector<Animation>& RunnerAnimations()
	{
		static const std::vector<Animation> animations{
			{ "GroundStand", 4, 1.6 },
			{ "GroundRun", 8, 0.56 },
			{ "AirUpper", 1, 1.0 },
			{ "AirFall", 1, 1.0 },
			{ "WallStick", 1, 1.0 },
		};
		return animations;
	}

	const std::vector<SkinColours>& RunnerSkins()
	{
		static const std::vector<SkinColours> skins{
			{ "Amber", Rgb(255, 160, 40), Rgb(184, 86, 24), Rgb(255, 206, 120), Rgb(30, 16, 22), Rgb(214, 246, 255), Rgb(255, 240, 200) },
			{ "Coral", Rgb(255, 112, 92), Rgb(172, 48, 66), Rgb(255, 180, 150), Rgb(30, 14, 24), Rgb(255, 240, 170), Rgb(255, 214, 80) },
		};
		return skins;
	}

	Canvas DrawRunnerFrame(const SkinColours& skin, const std::string& animation, int frame, int pixels)
	{
		// An unknown name keeps one frame, and if names repeat the last match wins.
		int frames = 1;
		for (const Animation& a : RunnerAnimations())
		{
			if (a.name == animation)
			{
				frames = a.frames;
			}
		}
		const Pose pose = PoseFor(animation, frame, frames);
		// Pixels per unit is the size over 48, so 48 design units fill the square; 96 pixels gives
		// 2.
		Canvas canvas(pixels, pixels, pixels / 48.0);

		const Vec neck = pose.hip + Rotated({ 0.0, -Torso }, pose.lean);
		const Vec head = neck + Rotated({ 0.6, -6.2 }, pose.lean * 0.5);
		const Vec shoulder = neck + Rotated({ 0.0, 1.2 }, pose.lean);

		// The scarf streams behind the neck in a wave.
		Shape scarf = Circle(neck, 2.0);
		Vec last = neck + Vec{ -1.0, 0.0 };
		// The scarf is four capsules, each 3 units back along the scarf angle plus a sideways sine
		// offset, tapering in radius from 1.78 to 1.12.
		for (int i = 1; i <= 4; ++i)
		{
			const Vec along = Rotated({ -3.0, 0.0 }, pose.scarfAngle);
			const Vec across = Rotated({ 0.0, 1.0 }, pose.scarfAngle);
			const Vec next = last + along + across * (1.1 * std::sin(pose.scarfPhase + i * 1.3));
			scarf = Union(scarf, Capsule(last, next, 2.0 - 0.22 * i));
			last = next;
		}
		canvas.fillOutlined(scarf, skin.scarf, skin.outline, Line);

		// The back limbs use the shade colour and are drawn before the torso, so the torso covers
		// their tops.
		DrawArm(canvas, shoulder, pose.backArm, skin.shade, skin.outline);
		DrawLeg(canvas, pose.hip, pose.backLeg, skin.shade, skin.outline);

		const Shape torso = Capsule(pose.hip, neck, TorsoRadius);
		canvas.fillOutlined(torso, skin.body, skin.outline, Line);
		// A lighter chest on the leading side.
		canvas.fill(Capsule(pose.hip + Rotated({ 1.6, -2.0 }, pose.lean), neck + Rotated({ 1.6, 0.6 }, pose.lean), 1.5), skin.light);
		// Belt.
		canvas.fill(Capsule(pose.hip + Rotated({ -3.4, -1.2 }, pose.lean), pose.hip + Rotated({ 3.4, -1.2 }, pose.lean), 0.9), skin.outline);

		DrawLeg(canvas, pose.hip, pose.frontLeg, skin.body, skin.outline);

		canvas.fillOutlined(Circle(head, HeadRadius), skin.body, skin.outline, Line);
		canvas.fill(Circle(head + Vec{ -2.0, -2.6 }, 2.4), skin.light);
		// The visor faces the way the runner goes.
		const Shape visor = Capsule(head + Vec{ 1.6, -0.3 }, head + Vec{ 5.0, -0.3 }, 2.3);
		// The visor gets a thinner outline than the 1.5-unit Line used elsewhere.
		canvas.fillOutlined(visor, skin.visor, skin.outline, 0.8);

		// The front arm is drawn last, over the torso and head.
		DrawArm(canvas, shoulder, pose.frontArm, skin.body, skin.outline);
		return canvas;
	}
}
