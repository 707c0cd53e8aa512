#pragma once
#include "engine/core/geometry/Point.h"
#include "engine/core/types/Types.h"

namespace brx::detail
{
	// Premultiplied B, G, R, A bytes for a layered window; count pixels.
	void PremultiplyToBGRA(const uint8* rgba, uint8* bgra, size_t count) noexcept;

	// Top-left corner that centres an image on the screen.
	[[nodiscard]] Point SplashPosition(const Size& screen, const Size& image) noexcept;
}
