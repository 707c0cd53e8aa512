#pragma once
#include <unordered_map>
#include <windows.h>
#include "engine/graphics2d/texture/Texture.h"
#include "engine/text_gui/font/FontTypes.h"

namespace brx
{
	// One GDI font selected into the screen's device context, with its glyph atlas.
	class FontData
	{
	public:
		FontData(const String& name, int32 size, FontStyle style);

		~FontData();

		FontData(const FontData&) = delete;

		FontData& operator=(const FontData&) = delete;

		// 160 up to size 16, 256 up to 32, 384 up to 64, 512 above.
		[[nodiscard]] static int32 AtlasHeightFor(int32 size) noexcept;

		HFONT font = nullptr;

		HGDIOBJ previousObject = nullptr;

		HDC dc = nullptr;

		TEXTMETRICW metrics = {};

		String name;

		int32 size = 0;

		FontStyle style = FontStyle::Regular;

		FontOutlineParameters outlineParameters;

		bool valid = false;

		bool bitmap = false;

		bool outline = false;

		std::unordered_map<wchar_t, GlyphInfo> glyphs;

		int32 atlasWidth = 1024;

		int32 atlasHeight = 160;

		int32 penX = 0;

		int32 penY = 0;

		DynamicTexture atlas;
	};
}
