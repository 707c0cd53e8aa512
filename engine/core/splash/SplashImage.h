#pragma once
#include <vector>
#include "engine/core/geometry/Point.h"
#include "engine/core/text/String.h"

namespace brx::detail
{
	// Stand-in for brx::Image until the image type exists: RGBA pixels decoded through WIC.
	struct SplashImage
	{
		int32 width = 0;

		int32 height = 0;

		std::vector<uint8> rgba;

		[[nodiscard]] bool isEmpty() const noexcept { return rgba.empty(); }
	};

	// Empty when the file or resource cannot be read or decoded.
	[[nodiscard]] SplashImage LoadSplashImage(const String& path);

	// Premultiplied B, G, R, A bytes for a layered window; count pixels.
	void PremultiplyToBGRA(const uint8* rgba, uint8* bgra, size_t count) noexcept;

	// Top-left corner that centres an image on the screen.
	[[nodiscard]] Point SplashPosition(const Size& screen, const Size& image) noexcept;
}
