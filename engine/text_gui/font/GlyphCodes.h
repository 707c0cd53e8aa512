#pragma once
#include <windows.h>

namespace brx::detail
{
	// Glyphs are read without any transform.
	inline constexpr MAT2 GlyphIdentity = { { 0, 1 }, { 0, 0 }, { 0, 0 }, { 0, 1 } };

	// Control codes are never drawn; of them only '\n' and '\t' move the pen.
	[[nodiscard]] constexpr bool IsControlCode(const wchar_t ch) noexcept
	{
		return ch < 32 || (ch >= 127 && ch <= 159);
	}
}
