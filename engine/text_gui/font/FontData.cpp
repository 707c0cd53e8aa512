/*
 * Builds a GDI font from a face name, size and style, selects it into the screen's device context
 * and reads its text metrics. Each step that fails returns at once and leaves valid false, keeping
 * the handles gained so far for the destructor, which puts the previous object back, releases the
 * DC and deletes the font.
 */
#include "engine/text_gui/font/FontData.h"
#include "engine/core/logger/Logger.h"

namespace brx
{
	FontData::FontData(const String& fontName, const int32 fontSize, const FontStyle fontStyle)
	{
		// LF_FACESIZE counts the terminating null, and the zeroed LOGFONTW keeps the character
		// after the copied name as that terminator.
		if (fontName.size() >= LF_FACESIZE)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"フォントの名前が長すぎるため、Font の作成に失敗しました。");
			return;
		}
		if (fontSize < 1 || fontSize > 128)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Font のサイズは 1 以上 128 以下にしてください。");
			return;
		}
		const bool isOutline = detail::IsOutline(fontStyle);
		LOGFONTW desc = {};
		// Outline glyphs are drawn at four times the size and reduced.
		desc.lfHeight = (isOutline ? 8 : 2) * fontSize;
		desc.lfWeight = detail::IsBold(fontStyle) ? 700 : 0;
		desc.lfItalic = detail::IsItalic(fontStyle) ? TRUE : FALSE;
		desc.lfCharSet = DEFAULT_CHARSET;
		desc.lfQuality = PROOF_QUALITY;
		desc.lfPitchAndFamily = 1;
		fontName.copy(desc.lfFaceName, fontName.size());
		font = ::CreateFontIndirectW(&desc);
		if (!font)
		{
			return;
		}
		dc = ::GetDC(nullptr);
		if (!dc)
		{
			return;
		}
		previousObject = ::SelectObject(dc, font);
		if (!::GetTextMetricsW(dc, &metrics))
		{
			return;
		}
		atlasWidth = 1024;
		// A size of 20 gives 256.
		atlasHeight = AtlasHeightFor(fontSize);
		name = fontName;
		size = fontSize;
		style = fontStyle;
		bitmap = detail::IsBitmap(fontStyle);
		outline = isOutline;
		valid = true;
	}

	FontData::~FontData()
	{
		if (dc)
		{
			if (previousObject)
			{
				::SelectObject(dc, previousObject);
			}
			::ReleaseDC(nullptr, dc);
		}
		if (font)
		{
			::DeleteObject(font);
		}
	}

	int32 FontData::AtlasHeightFor(const int32 fontSize) noexcept
	{
		return fontSize <= 16 ? 160 : fontSize <= 32 ? 256 : fontSize <= 64 ? 384 : 512;
	}
}
