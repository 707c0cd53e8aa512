/*
 * Converts RGBA pixels to premultiplied BGRA and centres the splash on the screen.
 */
#include "engine/core/splash/SplashImage.h"

namespace brx::detail
{
	void PremultiplyToBGRA(const uint8* rgba, uint8* bgra, const size_t count) noexcept
	{
		for (size_t i = 0; i < count; ++i, rgba += 4, bgra += 4)
		{
			const uint32 a = rgba[3];
			// Truncating scale, e.g. red 200 at alpha 128 gives 200·128/255 = 100.
			bgra[0] = static_cast<uint8>(rgba[2] * a / 255);
			bgra[1] = static_cast<uint8>(rgba[1] * a / 255);
			bgra[2] = static_cast<uint8>(rgba[0] * a / 255);
			bgra[3] = static_cast<uint8>(a);
		}
	}

	Point SplashPosition(const Size& screen, const Size& image) noexcept
	{
		return Point((screen.x - image.x) / 2, (screen.y - image.y) / 2);
	}
}
