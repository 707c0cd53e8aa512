#pragma once
#include <memory>
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/RectF.h"
#include "engine/core/handle/BrixHandle.h"
#include "engine/data/io/IReader.h"
#include "engine/text_gui/font/FontTypes.h"

namespace brx
{
	class DrawableText;

	// A font of the font component, shared by id; the last copy releases it.
	// A failed creation holds id 0, the null font.
	class Font
	{
	public:
		struct Handle
		{
			[[nodiscard]] static Handle* Owner();

			void release(uint32 id);
		};

		Font();

		Font(int32 size, const String& name, FontStyle style = FontStyle::Regular);

		// Registers a font file for this process, read from the reader.
		static bool Register(IReader& reader);

		[[nodiscard]] uint32 id() const noexcept { return m_handle->id(); }

		[[nodiscard]] int32 height() const;

		[[nodiscard]] DrawableText operator()(const String& text) const;

		[[nodiscard]] Rect region(const String& text, const Point& pos = Point(0, 0), double lineHeightScale = 1.0) const;

		RectF draw(const String& text, const Vec2& pos = Vec2(0, 0), const Color& color = Color(255, 255, 255, 255), double lineHeightScale = 1.0) const;

		RectF drawAt(const String& text, const Vec2& center, const Color& color = Color(255, 255, 255, 255), double lineHeightScale = 1.0) const;

		[[nodiscard]] int32 fitCount(const String& text, double width) const;

	private:
		std::shared_ptr<BrixHandle<Handle>> m_handle;
	};

	// A text bound to a font that must outlive it.
	class DrawableText
	{
	public:
		DrawableText(const Font& font, const String& text)
			: font(&font), text(text) {}

		RectF draw(const Vec2& pos = Vec2(0, 0), const Color& color = Color(255, 255, 255, 255), double lineHeightScale = 1.0) const;

		RectF draw(double x, double y, const Color& color = Color(255, 255, 255, 255), double lineHeightScale = 1.0) const
		{
			return draw(Vec2(x, y), color, lineHeightScale);
		}

		RectF drawAt(const Vec2& center, const Color& color = Color(255, 255, 255, 255), double lineHeightScale = 1.0) const;

		[[nodiscard]] Rect region(const Point& pos = Point(0, 0), double lineHeightScale = 1.0) const;

		const Font* font;

		String text;
	};
}
