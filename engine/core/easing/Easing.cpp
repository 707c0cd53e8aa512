/*
 * Derives the in, out and in-out forms of a 0-to-1 curve by passing t through, mirroring it, or
 * running each half at double speed.
 */
#include "engine/core/easing/Easing.h"

namespace brx
{
	double EaseIn(const std::function<double(double)>& f, const double t)
	{
		return f(t);
	}

	double EaseOut(const std::function<double(double)>& f, const double t)
	{
		return 1.0 - f(1.0 - t);
	}

	double EaseInOut(const std::function<double(double)>& f, const double t)
	{
		if (t < 0.5)
		{
			return f(2.0 * t) * 0.5;
		}
		// With Quad and t = 0.75, EaseOut(Quad, 0.5) is 0.75, so the result is 0.875.
		return EaseOut(f, 2.0 * t - 1.0) * 0.5 + 0.5;
	}
}
