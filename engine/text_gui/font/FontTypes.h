#pragma once
#include <functional>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// Bold, italic and bitmap are read as separate bits of the value; 8 alone is the outline style.
	enum class FontStyle : int32
	{
		Regular = 0,
		Bold = 1,
		Italic = 2,
		BoldItalic = 3,
		Bitmap = 4,
		BitmapBold = 5,
		BitmapItalic = 6,
		BitmapBoldItalic = 7,
		Outline = 8,
	};

	namespace detail
	{
		[[nodiscard]] constexpr int32 StyleValue(const FontStyle style) noexcept { return static_cast<int32>(style); }

		[[nodiscard]] constexpr bool IsBold(const FontStyle s) noexcept { const int32 v = StyleValue(s); return v == 1 || v == 3 || v == 5 || v == 7; }

		[[nodiscard]] constexpr bool IsItalic(const FontStyle s) noexcept { const int32 v = StyleValue(s); return v == 2 || v == 3 || v == 6 || v == 7; }

		[[nodiscard]] constexpr bool IsBitmap(const FontStyle s) noexcept { const int32 v = StyleValue(s); return v >= 4 && v <= 7; }

		[[nodiscard]] constexpr bool IsOutline(const FontStyle s) noexcept { return StyleValue(s) == 8; }
	}

	struct FontOutlineParameters
	{
		Color outlineColor = Color(0, 0, 0, 255);

		Color innerColor = Color(255, 255, 255, 255);

		double thickness = 1.0;
	};

	// One cached glyph of a font's atlas.
	struct GlyphInfo
	{
		Rect region = Rect(0, 0, 0, 0);

		int32 offsetY = 0;

		// 0: the glyph has no pixels and nothing is drawn for it.
		int32 bitmapSize = 0;

		int32 advanceX = 0;

		int32 offsetX = 0;
	};

	// Handed to the per-glyph callback of drawGlyphs; position and color may be changed.
	struct GlyphDrawInfo
	{
		Vec2 position;

		Vec2 origin;

		uint32 textLength = 0;

		uint32 index = 0;

		Color color;

		wchar_t character = 0;
	};

	using GlyphCallback = std::function<void(GlyphDrawInfo&)>;

	namespace FontFamily
	{
		inline const String UmePlusPGothic = L"UmePlus P Gothic";
		inline const String MPlus1p = L"M+ 1p";
		inline const String MPlus1pThin = L"M+ 1p thin";
		inline const String MPlus1pLight = L"M+ 1p light";
		inline const String MPlus1pMedium = L"M+ 1p medium";
		inline const String MPlus1pBold = L"M+ 1p bold";
		inline const String MPlus1pHeavy = L"M+ 1p heavy";
		inline const String MPlus1pBlack = L"M+ 1p black";
	}
}
