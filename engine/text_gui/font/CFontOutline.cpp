/*
 * Caches and paints glyphs for outlined fonts, whose metrics are four times the shown size. For
 * each glyph, OutlineSurface draws the glyph's path on a 24-bit memory bitmap: it fills the
 * background blue, strokes the path green at the outline thickness and fills its body red. It then
 * sums each 4 x 4 block per channel, so one block becomes one shown pixel. cacheOutlineGlyphs
 * turns these sums into RGBA pixels through Reduce and uploads them to an RGBA atlas.
 * paintOutlineText blends the same sums straight into an Image. Positions and boxes in both are in
 * shown pixels, the four-times units divided by four.
 */
#include <algorithm>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/texture/IBrixTexture.h"
#include "engine/text_gui/font/CFont.h"
#include "engine/text_gui/font/GlyphCodes.h"

namespace brx
{
	namespace
	{
		// Channel sums of one 4 x 4 block of the four-times drawing: blue is background,
		// green the stroke, red the body; each 0 to 4080.
		struct BlockSum
		{
			// A block has 16 pixels of 0 to 255 each, so a sum divided by 16 is back on the 0 to
			// 255 scale.
			uint32 b = 0, g = 0, r = 0;
		};

		// A memory drawing surface with the font selected, for one text's outline glyphs.
		class OutlineSurface
		{
		public:
			OutlineSurface(HWND window, HFONT font)
			{
				// The memory surface only needs to be compatible with the window's; the window's
				// own context is released at once.
				const HDC windowDC = ::GetDC(window);
				m_dc = ::CreateCompatibleDC(windowDC);
				::ReleaseDC(window, windowDC);
				if (m_dc)
				{
					// Keeps the previous object so the destructor can restore it before deleting
					// the surface.
					m_previous = ::SelectObject(m_dc, font);
					::GetTextMetricsW(m_dc, &m_metrics);
				}
			}

			~OutlineSurface()
			{
				if (m_dc)
				{
					::SelectObject(m_dc, m_previous);
					::DeleteDC(m_dc);
				}
			}

			OutlineSurface(const OutlineSurface&) = delete;

			OutlineSurface& operator=(const OutlineSurface&) = delete;

			[[nodiscard]] bool valid() const noexcept { return m_dc != nullptr; }

			[[nodiscard]] GLYPHMETRICS metrics(const wchar_t ch, DWORD& size) const
			{
				GLYPHMETRICS gm = {};
				// Asks only for metrics and the needed size; a failure reads as a glyph with no
				// pixels.
				size = ::GetGlyphOutlineW(m_dc, ch, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &detail::GlyphIdentity);
				if (size == GDI_ERROR)
				{
					size = 0;
					gm = {};
				}
				return gm;
			}

			// Draws the glyph's outline path stroked with width t at four times the size, then
			// sums it into (W / 4) x (H / 4) blocks.
			[[nodiscard]] Array<BlockSum> render(const wchar_t ch, const GLYPHMETRICS& gm, const int32 t, const int32 W, const int32 H) const
			{
				// Blocks start zeroed; if the bitmap cannot be made, these zero sums are returned
				// as they are.
				Array<BlockSum> blocks(static_cast<size_t>(W / 4) * (H / 4));
				BITMAPINFO info = {};
				info.bmiHeader.biSize = sizeof(info.bmiHeader);
				info.bmiHeader.biWidth = W;
				// A negative height makes the rows run top-down, so row 0 is the top.
				info.bmiHeader.biHeight = -H;
				info.bmiHeader.biPlanes = 1;
				info.bmiHeader.biBitCount = 24;
				info.bmiHeader.biCompression = BI_RGB;
				void* bits = nullptr;
				const HBITMAP bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
				if (!bitmap || !bits)
				{
					return blocks;
				}
				const HGDIOBJ oldBitmap = ::SelectObject(m_dc, bitmap);
				// A pure blue background lets each block's blue sum measure how much of it lies
				// outside the glyph.
				const HBRUSH background = ::CreateSolidBrush(RGB(0, 0, 255));
				const RECT all = { 0, 0, W, H };
				::FillRect(m_dc, &all, background);
				// The stroke is centred on the path, so half of t falls outside the glyph's box.
				const HPEN pen = ::CreatePen(PS_SOLID, t, RGB(0, 255, 0));
				const HBRUSH body = ::CreateSolidBrush(RGB(255, 0, 0));
				const HGDIOBJ oldPen = ::SelectObject(m_dc, pen);
				const HGDIOBJ oldBrush = ::SelectObject(m_dc, body);
				::SetBkMode(m_dc, TRANSPARENT);
				::BeginPath(m_dc);
				::TextOutW(m_dc, t / 2 - gm.gmptGlyphOrigin.x, gm.gmptGlyphOrigin.y + t / 2 - m_metrics.tmAscent, &ch, 1);
				::EndPath(m_dc);
				::StrokeAndFillPath(m_dc);
				::GdiFlush();
				// DIB rows are padded to 4 bytes: W 10 gives 30 bytes, rounded up to 32.
				const size_t pitch = (static_cast<size_t>(W) * 3 + 3) & ~size_t(3);
				const auto* pixels = static_cast<const uint8*>(bits);
				const int32 w = W / 4;
				// Only whole 4 x 4 blocks are summed; any leftover columns or rows are ignored.
				for (int32 y = 0; y < (H / 4) * 4; ++y)
				{
					const uint8* row = pixels + pitch * y;
					for (int32 x = 0; x < w * 4; ++x)
					{
						BlockSum& sum = blocks[static_cast<size_t>(y / 4) * w + x / 4];
						sum.b += row[x * 3];
						sum.g += row[x * 3 + 1];
						sum.r += row[x * 3 + 2];
					}
				}
				::SelectObject(m_dc, oldBrush);
				::SelectObject(m_dc, oldPen);
				::SelectObject(m_dc, oldBitmap);
				::DeleteObject(body);
				::DeleteObject(pen);
				::DeleteObject(background);
				::DeleteObject(bitmap);
				return blocks;
			}

		private:
			HDC m_dc = nullptr;

			HGDIOBJ m_previous = nullptr;

			TEXTMETRICW m_metrics = {};
		};

		[[nodiscard]] uint8 Mix(const uint32 inner, const uint32 outline, const BlockSum& sum)
		{
			// With the body fully red, r/16 is 255, so the result is the inner channel itself;
			// partial green and red mix in proportion.
			return static_cast<uint8>((outline * (sum.g / 16) + inner * (sum.r / 16)) / 255);
		}

		[[nodiscard]] Image Reduce(const Array<BlockSum>& blocks, const int32 w, const int32 h, const FontOutlineParameters& p)
		{
			Image image(w, h);
			for (int32 j = 0; j < h; ++j)
			{
				for (int32 i = 0; i < w; ++i)
				{
					const BlockSum& sum = blocks[static_cast<size_t>(j) * w + i];
					// Blue 2040 gives 127, a coverage of 128; an all-blue block gives 0.
					const uint32 coverage = 255 - sum.b / 16;
					const Color& o = p.outlineColor;
					const Color& n = p.innerColor;
					// Blocks entirely inside the glyph mix inner and outline colours, while edge
					// blocks use the outline colour with alpha scaled by coverage.
					image(i, j) = coverage == 255
						? Color(Mix(n.r, o.r, sum), Mix(n.g, o.g, sum), Mix(n.b, o.b, sum), Mix(n.a, o.a, sum))
						: Color(o.r, o.g, o.b, static_cast<uint8>(o.a * coverage / 255));
				}
			}
			return image;
		}

		[[nodiscard]] int32 Aligned4(const int32 v) noexcept
		{
			// Rounds up to a multiple of 4: 13 gives 16.
			return (v + 3) & ~3;
		}
	}

	bool CFont::cacheOutlineGlyphs(FontData& data, const String& text)
	{
		if (data.atlas.isEmpty())
		{
			// Outline glyphs carry colour, so their atlas is RGBA rather than alpha-only.
			data.atlas = DynamicTexture(data.atlasWidth, data.atlasHeight, DXGI_FORMAT_R8G8B8A8_UNORM);
		}
		IBrixTexture* const textures = BrixEngine::Exists() ? BrixEngine::GetTexture() : nullptr;
		// The stroke width in four-times units: a thickness of 2.0 gives 8.
		const int32 t = static_cast<int32>(data.outlineParameters.thickness * 4.0);
		const OutlineSurface surface(m_hWnd, data.font);
		if (!surface.valid())
		{
			return false;
		}
		const int32 ascent = data.metrics.tmAscent / 4;
		for (const wchar_t ch : text)
		{
			// Glyphs already in the table keep their atlas boxes; only new ones are drawn.
			if (data.glyphs.count(ch))
			{
				continue;
			}
			DWORD size = 0;
			const GLYPHMETRICS gm = surface.metrics(ch, size);
			const int32 bw = static_cast<int32>(gm.gmBlackBoxX);
			const int32 bh = static_cast<int32>(gm.gmBlackBoxY);
			const int32 ox = gm.gmptGlyphOrigin.x / 4;
			const int32 offsetY = ascent - gm.gmptGlyphOrigin.y / 4;
			// Control codes and glyphs without pixels get an entry with bitmap size 0, so they
			// advance but upload nothing.
			if (detail::IsControlCode(ch) || size == 0)
			{
				data.glyphs[ch] = { Rect(data.penX + ox, data.penY + offsetY, bw / 4, bh / 4), offsetY, 0, gm.gmCellIncX / 4, ox };
				continue;
			}
			// The first box starts at x 0; each later one starts three columns past the previous
			// box's right edge, so a box at 0 with width 10 puts the next at 13.
			data.penX = data.penX != 0 ? data.penX - ox + 2 : -ox;
			// The stroke enlarges the box: bw 13 with t 8 gives 21, rounded to W 24, so w is 6.
			const int32 W = Aligned4(bw + t) & ~3;
			const int32 H = Aligned4(bh + t) & ~3;
			const int32 w = W / 4;
			const int32 h = H / 4;
			// Wraps to a new atlas row one shown line height down.
			if (data.atlasWidth < data.penX + w + ox)
			{
				data.penX = -ox;
				data.penY += data.metrics.tmHeight / 4;
			}
			const int32 x = data.penX + ox;
			const int32 y = data.penY + offsetY;
			if (data.atlasHeight < y + H)
			{
				// growAtlas empties the table and replaces the texture, so the whole text is
				// cached again from the start.
				growAtlas(data);
				return cacheOutlineGlyphs(data, text);
			}
			data.penX += ox + 1 + w;
			if (x < 0 || x >= data.atlasWidth || y < 0 || y >= data.atlasHeight)
			{
				// A box starting outside the atlas ends caching; earlier glyphs in this text stay
				// cached.
				return false;
			}
			const int32 advance = gm.gmCellIncX / 4;
			// A box wider than the atlas cannot be stored: it keeps its advance but is never drawn.
			if (x + w > data.atlasWidth)
			{
				data.glyphs[ch] = { Rect(x, y, 0, 0), offsetY, 0, advance, ox };
				continue;
			}
			const Rect box(x, y, w, h);
			data.glyphs[ch] = { box, offsetY, static_cast<int32>(size), advance, ox };
			const Image image = Reduce(surface.render(ch, gm, t, W, H), w, h, data.outlineParameters);
			// Without the texture service nothing can be uploaded, so caching reports failure.
			if (!textures || !textures->mapOutlineFont(data.atlas, box, image))
			{
				return false;
			}
		}
		return true;
	}

	Rect CFont::paintOutlineText(FontData& data, Image& image, const String& text, const Point& pos, const double lineHeightScale, const Color& color, const bool replace)
	{
		const OutlineSurface surface(m_hWnd, data.font);
		const int32 t = static_cast<int32>(data.outlineParameters.thickness * 4.0);
		const FontOutlineParameters& p = data.outlineParameters;
		// Four-times metrics: tmHeight 100 at scale 1.5 gives 37.
		const int32 lineHeight = static_cast<int32>((data.metrics.tmHeight / 4) * lineHeightScale);
		int32 penX = pos.x;
		int32 penY = pos.y;
		int32 lines = 1;
		int32 width = 0;
		int32 extent = 0;
		bool anyPixels = false;
		DWORD spaceSize = 0;
		// A tab stop every eight space advances.
		const int32 tabWidth = 8 * (surface.metrics(L' ', spaceSize).gmCellIncX / 4);
		// An invalid surface stops the loop, leaving an empty rectangle of one line's height.
		for (size_t i = 0; i < text.size() && surface.valid(); ++i)
		{
			const wchar_t ch = text[i];
			if (ch == L'\n')
			{
				penX = pos.x;
				penY += lineHeight;
				extent = 0;
				anyPixels = false;
				// A newline as the last character adds no line, so "ab\n" measures one line.
				lines += i + 1 < text.size() ? 1 : 0;
				continue;
			}
			if (ch == L'\t')
			{
				if (tabWidth > 0)
				{
					const int32 d = penX - pos.x;
					// Moves to the next stop even when already on one: with stops of 32, 10 goes
					// to 32 and 32 goes to 64.
					penX = pos.x + (d - d % tabWidth + tabWidth);
				}
				extent = penX - pos.x;
			}
			else if (detail::IsControlCode(ch))
			{
				extent = penX - pos.x;
			}
			else
			{
				DWORD size = 0;
				const GLYPHMETRICS gm = surface.metrics(ch, size);
				if (size == 0)
				{
					penX += gm.gmCellIncX / 4;
					// An empty glyph adds its advance; the stroke margin counts only once ink has
					// been drawn on the line.
					extent = penX - pos.x + (anyPixels ? t / 4 : 0);
					width = std::max(width, extent);
					continue;
				}
				if (penX == pos.x)
				{
					// The first glyph of a line is shifted by its origin so its box starts at
					// pos.x.
					penX -= gm.gmptGlyphOrigin.x / 4;
				}
				const int32 W = Aligned4(static_cast<int32>(gm.gmBlackBoxX) + t);
				const int32 H = Aligned4(static_cast<int32>(gm.gmBlackBoxY) + t);
				const int32 w = W / 4;
				const int32 h = H / 4;
				const Array<BlockSum> blocks = surface.render(ch, gm, t, W, H);
				const int32 left = penX + gm.gmptGlyphOrigin.x / 4;
				const int32 top = penY + data.metrics.tmAscent / 4 - gm.gmptGlyphOrigin.y / 4;
				// Starting at -top and -left, and stopping at the image's edges, clips the glyph
				// to the image.
				for (int32 j = std::max(0, -top); j < h && top + j < image.height(); ++j)
				{
					for (int32 k = std::max(0, -left); k < w && left + k < image.width(); ++k)
					{
						const BlockSum& sum = blocks[static_cast<size_t>(j) * w + k];
						Color& pixel = image(left + k, top + j);
						// A block counts as background only when all 16 pixels are pure blue.
						const bool background = sum.b / 16 == 255;
						if (replace)
						{
							if (background)
							{
								// Background pixels in replace mode keep a colour but get alpha 0.
								pixel = Color(static_cast<uint8>(color.r * p.outlineColor.r / 255), static_cast<uint8>(color.g * p.outlineColor.g / 255),
									static_cast<uint8>(color.b * p.outlineColor.b / 255), 0);
								continue;
							}
							const auto channel = [&](uint32 n, uint32 o, uint32 c) {
								// Each weight is at most 255 and the tint is at most 255, so
								// dividing by 65025 brings the result back to 0 to 255.
								return static_cast<uint8>((n * (sum.r / 16) + o * (sum.g / 16)) * c / 65025);
							};
							pixel = Color(channel(p.innerColor.r, p.outlineColor.r, color.r), channel(p.innerColor.g, p.outlineColor.g, color.g),
								channel(p.innerColor.b, p.outlineColor.b, color.b), channel(p.innerColor.a, p.outlineColor.a, color.a));
							continue;
						}
						if (background)
						{
							continue;
						}
						// Coverage times text alpha, up to 65025, is the blend weight.
						const uint64 J = static_cast<uint64>(255 - sum.b / 16) * color.a;
						const auto channel = [&](uint8 old, uint32 n, uint32 o, uint32 c) {
							const uint64 m = (o * (sum.g / 16) + n * (sum.r / 16)) / 255;
							// m is the mixed glyph colour; the pixel moves toward m tinted by c in
							// proportion to J, and the pixel's alpha is left as it was.
							return static_cast<uint8>((old * (65025 - J) * 255 + J * m * c) / (255ull * 255 * 255));
						};
						pixel.r = channel(pixel.r, p.innerColor.r, p.outlineColor.r, color.r);
						pixel.g = channel(pixel.g, p.innerColor.g, p.outlineColor.g, color.g);
						pixel.b = channel(pixel.b, p.innerColor.b, p.outlineColor.b, color.b);
					}
				}
				// Rounds the advance up: 45 gives 12.
				penX += (gm.gmCellIncX + 3) / 4;
				anyPixels = true;
				// Adds a quarter of the stroke, because the outline reaches past the advance.
				extent = penX - pos.x + t / 4;
			}
			width = std::max(width, extent);
		}
		// Height is the line count times the scaled line height, so a trailing newline adds
		// nothing.
		return Rect(pos.x, pos.y, width, lines * lineHeight);
	}
}
