/*
 * Lays out, measures and draws text for plain and outlined fonts. drawText first caches the text's
 * glyphs in the font's atlas, sending outlined fonts to cacheOutlineGlyphs, and then runs
 * detail::LayOut with metrics from the cache, drawing one atlas region per glyph. region and
 * fitCount measure without caching, using cached entries where present and system queries
 * otherwise. paintText skips the atlas and queries the system per glyph, staging bitmaps in the
 * shared m_glyphBuffer before writing them into an Image. When the atlas runs out of height,
 * growAtlas makes a taller, empty atlas and caching restarts.
 */
#include <algorithm>
#include <cmath>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/texture/IBrixTexture.h"
#include "engine/text_gui/font/CFont.h"
#include "engine/text_gui/font/GlyphCodes.h"
#include "engine/text_gui/font/TextLayout.h"

namespace brx
{
	namespace
	{
		using detail::LayoutGlyph;
		using detail::LayoutSize;
		using detail::LayOut;
		using detail::FromInfo;

		// The system's answer for one glyph; size 0 when it has no pixels or the call failed.
		struct SystemGlyph
		{
			GLYPHMETRICS metrics = {};

			DWORD size = 0;
		};

		// Without a buffer the call returns the bytes the bitmap needs; with one, it fills the
		// buffer and returns the bytes written.
		[[nodiscard]] SystemGlyph QueryGlyph(HDC dc, const wchar_t ch, const UINT format, void* buffer = nullptr, const DWORD bufferSize = 0)
		{
			SystemGlyph glyph;
			const DWORD result = ::GetGlyphOutlineW(dc, ch, format, &glyph.metrics, bufferSize, buffer, &detail::GlyphIdentity);
			if (result == GDI_ERROR)
			{
				glyph.metrics = {};
				return glyph;
			}
			glyph.size = result;
			return glyph;
		}

		[[nodiscard]] int32 Divisor(const FontData& data) noexcept
		{
			// Outlined fonts are held at four times the shown size.
			return data.outline ? 4 : 1;
		}

		[[nodiscard]] int32 LineHeight(const FontData& data, const double scale)
		{
			// tmHeight 100 on an outlined font gives 25, and 37 at scale 1.5.
			return static_cast<int32>((data.metrics.tmHeight / Divisor(data)) * scale);
		}

		[[nodiscard]] int32 StrokeWidth(const FontData& data)
		{
			// Four-times units, matching the outlined glyphs' raw metrics.
			return static_cast<int32>(data.outlineParameters.thickness * 4.0);
		}

		// Metrics of a glyph for measuring: from the atlas when cached, else from the system, nothing stored.
		[[nodiscard]] LayoutGlyph MeasuredGlyph(const FontData& data, const wchar_t ch)
		{
			if (const auto it = data.glyphs.find(ch); it != data.glyphs.end())
			{
				return FromInfo(it->second);
			}
			const SystemGlyph system = QueryGlyph(data.dc, ch, GGO_GRAY4_BITMAP);
			const GLYPHMETRICS& gm = system.metrics;
			const int32 k = Divisor(data);
			LayoutGlyph glyph;
			glyph.offsetX = gm.gmptGlyphOrigin.x / k;
			glyph.offsetY = data.metrics.tmAscent / k - gm.gmptGlyphOrigin.y / k;
			// An outlined box adds the stroke before scaling: bw 40 with stroke 8 gives 12.
			glyph.width = data.outline
				? static_cast<int32>((gm.gmBlackBoxX + StrokeWidth(data) + 3) / 4)
				: static_cast<int32>(gm.gmBlackBoxX);
			glyph.advanceX = gm.gmCellIncX / k;
			glyph.pixels = system.size != 0;
			glyph.lineStart = glyph.pixels;
			return glyph;
		}

		[[nodiscard]] int32 TabWidth(const FontData& data)
		{
			// One space is laid out alone, and eight of its widths make the tab stop.
			const LayoutSize space = LayOut(String(L" "), Vec2(0, 0), 0, 0,
				[&](const wchar_t ch) { return MeasuredGlyph(data, ch); }, [](size_t, const Vec2&, const LayoutGlyph&) {});
			return 8 * static_cast<int32>(space.width);
		}

		// Draw-time lookup: a glyph whose caching failed is entered empty, so it draws nothing and takes no room.
		[[nodiscard]] const GlyphInfo& CachedGlyph(FontData& data, const wchar_t ch)
		{
			// operator[] inserts a default entry for a missing character, and that entry draws
			// nothing.
			return data.glyphs[ch];
		}
	}

	bool CFont::growAtlas(FontData& data)
	{
		// The old boxes point into the texture about to be replaced, so the whole table is
		// dropped.
		data.glyphs.clear();
		// Grows the height by half: 400 becomes 600.
		data.atlasHeight += data.atlasHeight / 2;
		data.penX = 0;
		data.penY = 0;
		data.atlas = DynamicTexture(data.atlasWidth, data.atlasHeight,
			data.outline ? DXGI_FORMAT_R8G8B8A8_UNORM : DXGI_FORMAT_A8_UNORM);
		return !data.atlas.isEmpty();
	}

	bool CFont::cacheGlyphs(FontData& data, const String& text)
	{
		if (data.outline)
		{
			return cacheOutlineGlyphs(data, text);
		}
		if (data.atlas.isEmpty())
		{
			data.atlas = DynamicTexture(data.atlasWidth, data.atlasHeight, DXGI_FORMAT_A8_UNORM);
		}
		IBrixTexture* const textures = BrixEngine::Exists() ? BrixEngine::GetTexture() : nullptr;
		// Bitmap fonts take 1-bit glyphs; others take 65-level grey.
		const UINT format = data.bitmap ? GGO_BITMAP : GGO_GRAY8_BITMAP;
		const int32 ascent = data.metrics.tmAscent;
		for (const wchar_t ch : text)
		{
			if (data.glyphs.count(ch))
			{
				continue;
			}
			const SystemGlyph probe = QueryGlyph(data.dc, ch, format);
			const GLYPHMETRICS& gm = probe.metrics;
			const int32 ox = gm.gmptGlyphOrigin.x;
			const int32 oy = gm.gmptGlyphOrigin.y;
			const int32 bw = static_cast<int32>(gm.gmBlackBoxX);
			const int32 bh = static_cast<int32>(gm.gmBlackBoxY);
			// Control codes and empty glyphs are stored with bitmap size 0, keeping their advance.
			if (detail::IsControlCode(ch) || probe.size == 0)
			{
				data.glyphs[ch] = { Rect(data.penX + ox, data.penY + ascent - oy, bw, bh), ascent - oy, 0, gm.gmCellIncX, ox };
				continue;
			}
			if (m_glyphBuffer.size() < probe.size)
			{
				// Grows the buffer with half again as slack: a need of 100 bytes allocates 150.
				m_glyphBuffer.resize(static_cast<size_t>(probe.size) * 3 / 2);
			}
			// The second query fills the buffer with the glyph's pixels for the upload.
			const SystemGlyph glyph = QueryGlyph(data.dc, ch, format, m_glyphBuffer.data(), static_cast<DWORD>(m_glyphBuffer.size()));
			data.penX = data.penX != 0 ? data.penX - ox + 2 : -ox;
			// 1-bit rows pad to 4 bytes per 32 pixels, grey rows to a multiple of 4: bw 10 gives 4
			// and 12.
			const uint32 pitch = data.bitmap ? ((bw + 31) / 32) * 4 : (bw + 3) & ~3;
			// Wraps to a new row one line height down when the box would pass the right edge.
			if (data.atlasWidth < data.penX + bw + ox)
			{
				data.penX = -ox;
				data.penY += data.metrics.tmHeight;
			}
			const int32 x = data.penX + ox;
			const int32 y = data.penY + ascent - oy;
			if (data.atlasHeight < y + bh)
			{
				growAtlas(data);
				// The restart re-caches the whole text into the empty, taller atlas.
				return cacheGlyphs(data, text);
			}
			data.penX += bw + ox + 1;
			if (x < 0 || x >= data.atlasWidth || y < 0 || y >= data.atlasHeight)
			{
				return false;
			}
			// Read through int16, so the advance keeps the sign of the 16-bit value.
			const int32 advance = static_cast<int16>(gm.gmCellIncX);
			// A box wider than the atlas cannot be stored: it keeps its advance but is never drawn.
			if (x + bw > data.atlasWidth)
			{
				data.glyphs[ch] = { Rect(x, y, 0, 0), ascent - oy, 0, advance, ox };
				continue;
			}
			const Rect box(x, y, bw, bh);
			data.glyphs[ch] = { box, ascent - oy, static_cast<int32>(glyph.size), advance, ox };
			// Without the texture service the upload cannot happen, and caching reports failure.
			if (!textures || !textures->mapFont(data.atlas, box, m_glyphBuffer.data(), pitch, format))
			{
				return false;
			}
		}
		return true;
	}

	RectF CFont::draw(const uint32 id, const String& text, const Vec2& pos, const double lineHeightScale, const Color& color)
	{
		const auto data = lookup(id);
		// An id without data returns an empty rectangle at pos.
		return data ? drawText(*data, text, pos, nullptr, lineHeightScale, color) : RectF(pos.x, pos.y, 0, 0);
	}

	void CFont::drawGlyphs(const uint32 id, const String& text, const Vec2& pos, const GlyphCallback& callback, const double lineHeightScale, const Color& color)
	{
		if (const auto data = lookup(id))
		{
			drawText(*data, text, pos, &callback, lineHeightScale, color);
		}
	}

	RectF CFont::drawText(FontData& data, const String& text, const Vec2& pos, const GlyphCallback* callback, const double lineHeightScale, const Color& color)
	{
		// Caching comes first, so the layout's lookups find atlas boxes; a character that failed
		// gets an empty entry.
		cacheGlyphs(data, text);
		// Quads queued below keep this atlas even if a later text grows the font's.
		const DynamicTexture atlas = data.atlas;
		const int32 lineHeight = LineHeight(data, lineHeightScale);
		const LayoutSize size = LayOut(text, pos, lineHeight, TabWidth(data),
			[&](const wchar_t ch) { return FromInfo(CachedGlyph(data, ch)); },
			[&](const size_t index, const Vec2& box, const LayoutGlyph&) {
				// Uses the cached box, so a glyph too wide for the atlas draws as a zero-sized
				// region.
				const Rect& cell = data.glyphs[text[index]].region;
				const TextureRegion region = atlas(RectF(cell.x, cell.y, cell.w, cell.h));
				if (!callback)
				{
					region.draw(box, color);
					return;
				}
				// The callback may change the glyph's position and colour before it is drawn.
				GlyphDrawInfo glyph{ box, pos, static_cast<uint32>(text.size()), static_cast<uint32>(index), color, text[index] };
				(*callback)(glyph);
				region.draw(glyph.position, glyph.color);
			});
		// Width comes from the layout, and height is the line count times the line height.
		return RectF(pos.x, pos.y, size.width, static_cast<double>(size.lines) * lineHeight);
	}

	Rect CFont::region(const uint32 id, const String& text, const double lineHeightScale)
	{
		const auto data = lookup(id);
		if (!data)
		{
			return Rect(0, 0, 0, 0);
		}
		const int32 lineHeight = LineHeight(*data, lineHeightScale);
		// Measures only, with no caching and a draw step that does nothing.
		const LayoutSize size = LayOut(text, Vec2(0, 0), lineHeight, TabWidth(*data),
			[&](const wchar_t ch) { return MeasuredGlyph(*data, ch); }, [](size_t, const Vec2&, const LayoutGlyph&) {});
		return Rect(0, 0, static_cast<int32>(size.width), size.lines * lineHeight);
	}

	int32 CFont::fitCount(const uint32 id, const String& text, const double width)
	{
		const auto data = lookup(id);
		if (!data)
		{
			return 0;
		}
		const int32 tabWidth = TabWidth(*data);
		int32 count = 0;
		int32 extent = 0;
		int32 pen = 0;
		// Counts each character before checking, so the one that overflows is counted and then
		// taken off: with width 20 and advances of 8, three characters reach 24 and 2 is returned.
		for (size_t i = 0; i < text.size() && extent <= width; ++i)
		{
			++count;
			const wchar_t ch = text[i];
			if (ch == L'\n')
			{
				// A newline is counted and ends the line.
				break;
			}
			if (ch == L'\t')
			{
				if (tabWidth > 0)
				{
					const int32 next = pen - (pen % tabWidth) + tabWidth;
					extent += next - pen;
					pen = next;
				}
				continue;
			}
			if (detail::IsControlCode(ch))
			{
				continue;
			}
			const LayoutGlyph glyph = MeasuredGlyph(*data, ch);
			// Like drawing, the first visible glyph is shifted by its origin before advancing.
			if (pen == 0 && (glyph.pixels || data->glyphs.count(ch)))
			{
				pen -= glyph.offsetX;
				extent -= glyph.offsetX;
			}
			pen += glyph.advanceX;
			extent += glyph.advanceX;
		}
		if (extent > width)
		{
			return std::max(0, count - 1);
		}
		return count;
	}

	TextureRegion CFont::getGlyph(const uint32 id, const wchar_t ch)
	{
		const auto data = lookup(id);
		if (!data)
		{
			return TextureRegion();
		}
		// Caches just this character, so the atlas holds it before the region is taken.
		cacheGlyphs(*data, String(1, ch));
		const DynamicTexture& atlas = data->atlas;
		if (detail::IsControlCode(ch))
		{
			// Control codes give an empty region.
			return atlas(0, 0, 0, 0);
		}
		const GlyphInfo& info = CachedGlyph(*data, ch);
		if (info.bitmapSize == 0)
		{
			// A glyph without pixels gives a region as wide as its advance and 0 high.
			return atlas(info.region.x, info.region.y, info.advanceX, 0);
		}
		return atlas(info.region.x, info.region.y, info.region.w, info.region.h);
	}

	Rect CFont::paint(const uint32 id, Image& image, const String& text, const Point& pos, const double lineHeightScale, const Color& color)
	{
		const auto data = lookup(id);
		return data ? paintText(*data, image, text, pos, lineHeightScale, color, false) : Rect(pos.x, pos.y, 0, 0);
	}

	Rect CFont::overwrite(const uint32 id, Image& image, const String& text, const Point& pos, const double lineHeightScale, const Color& color)
	{
		const auto data = lookup(id);
		return data ? paintText(*data, image, text, pos, lineHeightScale, color, true) : Rect(pos.x, pos.y, 0, 0);
	}

	Rect CFont::paintText(FontData& data, Image& image, const String& text, const Point& pos, const double lineHeightScale, const Color& color, const bool replace)
	{
		if (data.outline)
		{
			// Outlined fonts paint through their own path, in four-times units.
			return paintOutlineText(data, image, text, pos, lineHeightScale, color, replace);
		}
		const UINT format = data.bitmap ? GGO_BITMAP : GGO_GRAY8_BITMAP;
		const int32 lineHeight = LineHeight(data, lineHeightScale);
		SystemGlyph current;
		// The draw step reads current and m_glyphBuffer, which hold the glyph most recently
		// queried by the metrics step.
		const LayoutSize size = LayOut(text, Vec2(pos.x, pos.y), lineHeight, TabWidth(data),
			[&](const wchar_t ch) {
				current = QueryGlyph(data.dc, ch, format);
				if (current.size != 0)
				{
					if (m_glyphBuffer.size() < current.size)
					{
						m_glyphBuffer.resize(static_cast<size_t>(current.size) * 3 / 2);
					}
					current = QueryGlyph(data.dc, ch, format, m_glyphBuffer.data(), static_cast<DWORD>(m_glyphBuffer.size()));
				}
				const GLYPHMETRICS& gm = current.metrics;
				LayoutGlyph glyph{ gm.gmptGlyphOrigin.x, data.metrics.tmAscent - gm.gmptGlyphOrigin.y,
					static_cast<int32>(gm.gmBlackBoxX), static_cast<int16>(gm.gmCellIncX), current.size != 0, current.size != 0 };
				return glyph;
			},
			[&](size_t, const Vec2& box, const LayoutGlyph&) {
				const GLYPHMETRICS& gm = current.metrics;
				const int32 bw = static_cast<int32>(gm.gmBlackBoxX);
				const int32 bh = static_cast<int32>(gm.gmBlackBoxY);
				// Same row padding as in caching, because the buffer uses the system's row layout.
				const uint32 pitch = data.bitmap ? ((bw + 31) / 32) * 4 : (bw + 3) & ~3;
				const int32 left = static_cast<int32>(box.x);
				const int32 top = static_cast<int32>(box.y);
				for (int32 row = std::max(0, -top); row < bh && top + row < image.height(); ++row)
				{
					const uint8* in = m_glyphBuffer.data() + static_cast<size_t>(row) * pitch;
					Color* out = image[static_cast<size_t>(top + row)];
					for (int32 column = std::max(0, -left); column < bw && left + column < image.width(); ++column)
					{
						// 1-bit rows read from the high bit down; grey levels 0 to 64 scale to 0
						// to 255, so 32 gives 127.
						const uint32 coverage = data.bitmap
							? (((in[column / 8] >> (7 - column % 8)) & 1) ? 255u : 0u)
							: std::min<uint32>(64, in[column]) * 255u / 64u;
						Color& pixel = out[left + column];
						if (replace)
						{
							// Replace mode writes the colour everywhere in the box, with alpha
							// from coverage, even where coverage is 0.
							pixel = Color(color.r, color.g, color.b, static_cast<uint8>(coverage * color.a / 255));
							continue;
						}
						if (coverage == 0)
						{
							continue;
						}
						// Coverage times alpha, up to 65025, weighs the text colour against the
						// old pixel; the pixel's alpha is not changed.
						const uint32 h = color.a * coverage;
						pixel.r = static_cast<uint8>((color.r * h + pixel.r * (65025 - h)) / 65025);
						pixel.g = static_cast<uint8>((color.g * h + pixel.g * (65025 - h)) / 65025);
						pixel.b = static_cast<uint8>((color.b * h + pixel.b * (65025 - h)) / 65025);
					}
				}
			});
		// Width comes from the layout, and height is the line count times the line height.
		return Rect(pos.x, pos.y, static_cast<int32>(size.width), size.lines * lineHeight);
	}
}
