#pragma once
#include <cmath>
#include <functional>

namespace brx
{
	// Curves from 0 at t = 0 to 1 at t = 1; none clamps t.
	namespace Easing
	{
		[[nodiscard]] inline double Quad(double t) noexcept { return t * t; }

		[[nodiscard]] inline double Quart(double t) noexcept { return (t * t) * (t * t); }

		[[nodiscard]] inline double Circ(double t) noexcept { return 1.0 - std::sqrt(1.0 - t * t); }

		[[nodiscard]] inline double Expo(double t) noexcept { return (t == 0.0) ? 0.0 : std::exp2(10.0 * (t - 1.0)); }

		// Overshoots below 0 early on (s = 1.70158).
		[[nodiscard]] inline double Back(double t) noexcept { return (2.70158 * t - 1.70158) * (t * t); }
	}

	// An empty curve throws std::bad_function_call.
	[[nodiscard]] double EaseIn(const std::function<double(double)>& f, double t);

	[[nodiscard]] double EaseOut(const std::function<double(double)>& f, double t);

	[[nodiscard]] double EaseInOut(const std::function<double(double)>& f, double t);
}
