#pragma once
#include "engine/core/geometry/Point.h"
#include "engine/core/types/Types.h"
#include "engine/graphics2d/texture/Texture.h"

namespace brx
{
	// How the cursor looks over the client area.
	struct CursorStyle
	{
		CursorStyle() = default;

		CursorStyle(const int32 style_, const Point& hotSpot_, const TextureRegion& region_)
			: style(style_), hotSpot(hotSpot_), region(region_) {}

		// The image drawn by the engine, its top-left pixel on the cursor position.
		CursorStyle(const TextureRegion& region_)
			: style(2), region(region_) {}

		// 0 system arrow, 1 system hand, 2 an image the engine draws, anything else hidden.
		int32 style = 0;

		// The pixel of the image that marks the cursor position.
		Point hotSpot;

		// The image of style 2, drawn at its own size.
		TextureRegion region;
	};

	class IBrixCursor
	{
	public:
		virtual ~IBrixCursor() = default;

		virtual bool init() = 0;

		// Client coordinates; only while the window has the focus.
		virtual void setPos(const Point& clientPos) = 0;

		[[nodiscard]] virtual const CursorStyle& getStyle() = 0;

		virtual void setStyle(const CursorStyle& style) = 0;

		// UI thread, for WM_SETCURSOR over the client area.
		virtual void applySystemCursor() = 0;

		virtual void drawCustom() = 0;
	};
}
