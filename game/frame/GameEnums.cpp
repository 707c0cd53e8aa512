/*
 * Converts the stage enumerations to and from texts kept in name tables indexed by enumerator
 * value, so each table's order must follow its enum. Out-of-range values give the first name and
 * unknown texts give value 0; only the direction conversions report these on the console. Shape
 * and style choose between two texts instead of using a table, and DegreeFromDirec maps directions
 * to clockwise angles.
 */
#include "game/frame/GameEnums.h"
#include <array>
#include "game/frame/Console.h"

namespace
{
	constexpr std::array<const wchar_t*, 9> DirecNames{
		L"None", L"Up", L"Down", L"Right", L"Left", L"UpRight", L"UpLeft", L"DownRight", L"DownLeft" };

	constexpr std::array<const wchar_t*, 4> DrawTypeNames{ L"Nomal", L"RightSide", L"LeftSide", L"BothSides" };

	constexpr std::array<const wchar_t*, 3> MaterialNames{ L"Stone", L"Ice", L"Rubber" };

	// The name of a value, or the first name for a value outside the table.
	template <size_t N, class Enum>
	[[nodiscard]] brx::String NameOr0(const std::array<const wchar_t*, N>& names, const Enum value)
	{
		// Example: a draw type of 5 is past the four names and gives "Nomal".
		const auto index = static_cast<brx::int32>(value);
		return brx::String((0 <= index && index < static_cast<brx::int32>(N)) ? names[index] : names[0]);
	}

	// The index of a name; -1 when the text names nothing.
	template <size_t N>
	[[nodiscard]] brx::int32 IndexOf(const std::array<const wchar_t*, N>& names, const brx::String& text)
	{
		for (size_t i = 0; i < N; ++i)
		{
			// Compared with ==; the first match wins.
			if (text == names[i])
			{
				return static_cast<brx::int32>(i);
			}
		}
		return -1;
	}

	// The value named by a text, or 0 when none is.
	template <class Enum, size_t N>
	[[nodiscard]] Enum ValueOr0(const std::array<const wchar_t*, N>& names, const brx::String& text)
	{
		const brx::int32 index = IndexOf(names, text);
		// IndexOf's -1 becomes 0, the first enumerator.
		return static_cast<Enum>((index < 0) ? 0 : index);
	}

	[[nodiscard]] bool IsNamedDirec(const EnumDirec direction)
	{
		const auto index = static_cast<brx::int32>(direction);
		return 0 <= index && index < static_cast<brx::int32>(DirecNames.size());
	}
}

brx::String StrFromDirec(const EnumDirec direction)
{
	if (!IsNamedDirec(direction))
	{
		// After the report this still falls through to NameOr0, which gives "None".
		ConsoleOut(L"[Error]StrFromDirec:EnumDirecNotFound\n");
	}
	return NameOr0(DirecNames, direction);
}

EnumDirec DirecFromStr(const brx::String& text)
{
	const brx::int32 index = IndexOf(DirecNames, text);
	if (index < 0)
	{
		ConsoleOut(L"[Error]DirecFromStr:StringNotFound\n");
		return EnumDirec::None;
	}
	return static_cast<EnumDirec>(index);
}

brx::String StrFromShape(const EnumShape shape)
{
	// Any value other than Circle, in range or not, gives "Rect".
	return brx::String((shape == EnumShape::Circle) ? L"Circle" : L"Rect");
}

brx::String StrFromDrawType(const EnumDrawType drawType)
{
	return NameOr0(DrawTypeNames, drawType);
}

EnumDrawType DrawTypeFromStr(const brx::String& text)
{
	return ValueOr0<EnumDrawType>(DrawTypeNames, text);
}

brx::String StrFromMaterial(const EnumMaterialType material)
{
	return NameOr0(MaterialNames, material);
}

EnumMaterialType MaterialFromStr(const brx::String& text)
{
	return ValueOr0<EnumMaterialType>(MaterialNames, text);
}

brx::String StrFromStyle(const EnumStyle style)
{
	return brx::String((style == EnumStyle::HookShooter) ? L"HookShooter" : L"Archetype");
}

EnumStyle StyleFromStr(const brx::String& text)
{
	// Any text other than "HookShooter", empty included, gives Archetype.
	return (text == L"HookShooter") ? EnumStyle::HookShooter : EnumStyle::Archetype;
}

brx::int32 DegreeFromDirec(const EnumDirec direction)
{
	// Up falls to the default with None and unknown values; DownLeft gives 225.
	switch (direction)
	{
	case EnumDirec::UpRight:
		return 45;
	case EnumDirec::Right:
		return 90;
	case EnumDirec::DownRight:
		return 135;
	case EnumDirec::Down:
		return 180;
	case EnumDirec::DownLeft:
		return 225;
	case EnumDirec::Left:
		return 270;
	case EnumDirec::UpLeft:
		return 315;
	default:
		return 0;
	}
}
