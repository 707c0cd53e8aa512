#pragma once
#include "engine/core/color/Color.h"
#include "engine/core/types/Optional.h"
#include "engine/core/types/Types.h"
#include "engine/graphics2d/texture/Texture.h"
#include "engine/text_gui/font/Font.h"

namespace brx
{
	// Space on the four sides of a box, in pixels.
	struct Spacing
	{
		int32 top = 0;

		int32 right = 0;

		int32 bottom = 0;

		int32 left = 0;

		[[nodiscard]] constexpr bool operator==(const Spacing&) const noexcept = default;
	};

	// How a background texture covers its rect; the texture sits at the rect's top-left corner.
	enum class GUITextureMode : int32
	{
		Clip = 0,
		StretchX = 1,
		StretchY = 2,
		Stretch = 3,
		RepeatX = 4,
		RepeatY = 5,
		Repeat = 6,
	};

	// The fill of a window or a widget.
	struct BackgroundStyle
	{
		Optional<Texture> texture;

		Optional<Color> color;

		// A GUITextureMode value; unset reads as Repeat.
		Optional<int32> textureMode;
	};

	// The look and behaviour of one window.
	struct GUIStyle
	{
		GUIStyle();

		Spacing padding{ 10, 10, 10, 10 };

		BackgroundStyle background{ none, Color(242, 242, 242, 255), none };

		// A fixed outer width; without it the window is as wide as its content.
		Optional<int32> width;

		Optional<Color> frameColor = Color(90, 90, 90, 70);

		Optional<ColorF> shadowColor = ColorF(0, 0, 0, 0.6);

		double borderRadius = 8.0;

		Font font;

		// Windows update and draw in ascending order.
		int32 order = 0;

		bool showTitle = false;

		bool movable = true;

		// Disabled windows' widgets ignore the mouse and the keyboard.
		bool enabled = true;

		bool shown = true;

		bool showBoxModel = false;
	};

	// The font that new window and widget styles take: the GUI component's default font,
	// or an empty font before the component is there.
	[[nodiscard]] Font DefaultGUIFont();
}
