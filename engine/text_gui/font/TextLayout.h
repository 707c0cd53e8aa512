#pragma once
#include <algorithm>
#include "engine/core/geometry/Vec2.h"
#include "engine/core/text/String.h"
#include "engine/text_gui/font/FontTypes.h"
#include "engine/text_gui/font/GlyphCodes.h"

namespace brx::detail
{
	// What the layout needs of one printable glyph.
	struct LayoutGlyph
	{
		int32 offsetX = 0;

		int32 offsetY = 0;

		int32 width = 0;

		int32 advanceX = 0;

		bool pixels = false;

		// Whether the pen moves left by offsetX when the glyph begins a line.
		bool lineStart = true;
	};

	[[nodiscard]] inline LayoutGlyph FromInfo(const GlyphInfo& info)
	{
		return { info.offsetX, info.offsetY, info.region.w, info.advanceX, info.bitmapSize != 0, true };
	}

	struct LayoutSize
	{
		double width = 0;

		int32 lines = 1;
	};

	// Lays a text out line by line from start; visit(index, boxPosition, glyph) is called for
	// every printable glyph with pixels. A tab width of 0 (a face whose space has no width)
	// leaves the pen where it is.
	template <class Metrics, class Visit>
	LayoutSize LayOut(const String& text, const Vec2& start, const int32 lineHeight, const int32 tabWidth, Metrics&& metricsOf, Visit&& visit)
	{
		LayoutSize result;
		Vec2 pen = start;
		double extent = 0;
		double blankRight = 0;
		for (size_t i = 0; i < text.size(); ++i)
		{
			const wchar_t ch = text[i];
			if (ch == L'\n')
			{
				pen = Vec2(start.x, pen.y + lineHeight);
				extent = 0;
				blankRight = 0;
				if (i + 1 < text.size())
				{
					++result.lines;
				}
				continue;
			}
			if (ch == L'\t')
			{
				if (tabWidth > 0)
				{
					const double d = pen.x - start.x;
					pen.x = start.x + (d - (static_cast<int32>(d) % tabWidth) + tabWidth);
				}
				extent = pen.x - start.x;
			}
			else if (IsControlCode(ch))
			{
				extent = pen.x - start.x;
			}
			else
			{
				const LayoutGlyph glyph = metricsOf(ch);
				if (pen.x == start.x && glyph.lineStart)
				{
					pen.x -= glyph.offsetX;
				}
				if (glyph.pixels)
				{
					visit(i, Vec2(pen.x + glyph.offsetX, pen.y + glyph.offsetY), glyph);
					blankRight = glyph.advanceX - glyph.offsetX - glyph.width;
				}
				pen.x += glyph.advanceX;
				extent = pen.x - start.x - blankRight;
			}
			result.width = std::max(result.width, extent);
		}
		return result;
	}
}
