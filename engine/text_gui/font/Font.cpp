/*
 * Font forwards each query and draw to the engine's font component under its own id, and answers
 * with zero sizes or an empty rectangle at the given position when no component exists.
 * DrawableText keeps a pointer to a Font and its own copy of the text, and passes both to the
 * matching Font method. drawAt measures the text at the origin with region, then draws it shifted
 * back by half that size.
 */
#include "engine/text_gui/font/Font.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/text_gui/font/IBrixFont.h"

namespace brx
{
	namespace
	{
		[[nodiscard]] IBrixFont* Component()
		{
			// Null while the engine does not exist, which is why every caller checks it before
			// use.
			return BrixEngine::Exists() ? BrixEngine::GetFont() : nullptr;
		}
	}

	Font::Handle* Font::Handle::Owner()
	{
		static Handle handle;
		// The one static handle object is shared by every Font, and is given out only while the
		// engine has a font component.
		return BrixEngine::GetFont() ? &handle : nullptr;
	}

	void Font::Handle::release(const uint32 id)
	{
		BrixEngine::GetFont()->release(id);
	}

	Font::Font()
		: m_handle(BrixHandle<Handle>::Make(0)) {}

	Font::Font(const int32 size, const String& name, const FontStyle style)
	{
		IBrixFont* const component = Component();
		// Without a component the font holds id 0.
		m_handle = BrixHandle<Handle>::Make(component ? component->create(name, size, style) : 0);
		if (BrixEngine::Exists() && BrixEngine::GetProfiler())
		{
			BrixEngine::GetProfiler()->reportAssetCreation();
		}
	}

	bool Font::Register(IReader& reader)
	{
		IBrixFont* const component = Component();
		return component && component->registerFontFromReader(reader);
	}

	int32 Font::height() const
	{
		IBrixFont* const component = Component();
		return component ? component->getMetrics(id()).tmHeight : 0;
	}

	DrawableText Font::operator()(const String& text) const
	{
		return DrawableText(*this, text);
	}

	Rect Font::region(const String& text, const Point& pos, const double lineHeightScale) const
	{
		IBrixFont* const component = Component();
		// The component measures at the origin and the position is added here: a region of (2, 3,
		// 40, 12) at pos (10, 20) gives (12, 23, 40, 12).
		Rect rect = component ? component->region(id(), text, lineHeightScale) : Rect(0, 0, 0, 0);
		rect.x += pos.x;
		rect.y += pos.y;
		return rect;
	}

	RectF Font::draw(const String& text, const Vec2& pos, const Color& color, const double lineHeightScale) const
	{
		IBrixFont* const component = Component();
		return component ? component->draw(id(), text, pos, lineHeightScale, color) : RectF(pos.x, pos.y, 0, 0);
	}

	RectF Font::drawAt(const String& text, const Vec2& center, const Color& color, const double lineHeightScale) const
	{
		const Rect size = region(text, Point(0, 0), lineHeightScale);
		// A 40 by 12 text centred on (100, 50) is drawn from (80, 44).
		return draw(text, Vec2(center.x - size.w / 2, center.y - size.h / 2), color, lineHeightScale);
	}

	int32 Font::fitCount(const String& text, const double width) const
	{
		IBrixFont* const component = Component();
		return component ? component->fitCount(id(), text, width) : 0;
	}

	RectF DrawableText::draw(const Vec2& pos, const Color& color, const double lineHeightScale) const
	{
		return font->draw(text, pos, color, lineHeightScale);
	}

	RectF DrawableText::drawAt(const Vec2& center, const Color& color, const double lineHeightScale) const
	{
		return font->drawAt(text, center, color, lineHeightScale);
	}

	Rect DrawableText::region(const Point& pos, const double lineHeightScale) const
	{
		return font->region(text, pos, lineHeightScale);
	}
}
