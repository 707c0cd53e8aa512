#pragma once
#include <string>
#include <vector>
#include "tools/content/Canvas.h"

// The runner: a jointed figure posed per animation frame. Frames are designed
// in a 48 x 48 box (the size the game draws them), feet on the bottom edge,
// facing right; the left-facing frames are mirror images.
namespace brx::content
{
	struct SkinColours
	{
		std::string name;

		Paint body;

		Paint shade;

		Paint light;

		Paint outline;

		Paint visor;

		Paint scarf;
	};

	struct Animation
	{
		std::string name;

		int frames = 1;

		// Seconds for the whole cycle.
		double time = 1.0;
	};

	// The animations in sheet order, as the skin table lists them.
	const std::vector<Animation>& RunnerAnimations();

	const std::vector<SkinColours>& RunnerSkins();

	// One frame, `pixels` square.
	Canvas DrawRunnerFrame(const SkinColours& skin, const std::string& animation, int frame, int pixels);
}
