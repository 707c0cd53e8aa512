/*
 * Interface of the engine's font component: fonts are created by name, size and style and are then
 * addressed only by the returned id, through which metrics, outline parameters, measuring, drawing
 * into images or onto the screen and glyph lookup all go. Font keeps the id and forwards to these
 * methods.
 */
#pragma once
#include <windows.h>
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/RectF.h"
#include "engine/data/image/Image.h"
#include "engine/data/io/IReader.h"
#include "engine/graphics2d/texture/Texture.h"
#include "engine/text_gui/font/FontTypes.h"

namespace brx
{
	// The engine's fonts by id; id 0 is the null font that stands in for any font that failed.
	class IBrixFont
	{
	public:
		// Virtual so that deleting a component through this interface runs the derived destructor.
		virtual ~IBrixFont() = default;

		virtual bool init() = 0;

		virtual bool registerFontFromReader(IReader& reader) = 0;

		// A file path, or '/' and the number of an embedded resource.
		virtual bool registerFont(const String& path) = 0;

		virtual uint32 create(const String& name, int32 size, FontStyle style) = 0;

		// Font::Handle::release passes ids here.
		virtual void release(uint32 id) = 0;

		[[nodiscard]] virtual String getName(uint32 id) = 0;

		[[nodiscard]] virtual int32 getSize(uint32 id) = 0;

		[[nodiscard]] virtual FontStyle getStyle(uint32 id) = 0;

		[[nodiscard]] virtual const TEXTMETRICW& getMetrics(uint32 id) = 0;

		[[nodiscard]] virtual const FontOutlineParameters& getOutlineParameters(uint32 id) = 0;

		virtual bool setOutlineParameters(uint32 id, const FontOutlineParameters& parameters) = 0;

		virtual Rect paint(uint32 id, Image& image, const String& text, const Point& pos, double lineHeightScale, const Color& color) = 0;

		virtual Rect overwrite(uint32 id, Image& image, const String& text, const Point& pos, double lineHeightScale, const Color& color) = 0;

		// Measured at the origin; Font::region adds the position afterwards.
		[[nodiscard]] virtual Rect region(uint32 id, const String& text, double lineHeightScale) = 0;

		virtual RectF draw(uint32 id, const String& text, const Vec2& pos, double lineHeightScale, const Color& color) = 0;

		virtual void drawGlyphs(uint32 id, const String& text, const Vec2& pos, const GlyphCallback& callback, double lineHeightScale, const Color& color) = 0;

		[[nodiscard]] virtual TextureRegion getGlyph(uint32 id, wchar_t ch) = 0;

		// Font::fitCount returns 0 instead when there is no component.
		[[nodiscard]] virtual int32 fitCount(uint32 id, const String& text, double width) = 0;
	};
}
