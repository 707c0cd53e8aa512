/*
 * Checks the game's enum-to-text and text-to-enum conversions, the direction-to-degree table and
 * the console error marker. The round trips take each enum's underlying values 0 to n-1 in the
 * order of their text tables. The fallback cases capture the console to show that only the two
 * direction conversions print an error.
 */
#include <gtest/gtest.h>
#include "game/frame/Console.h"
#include "game/frame/GameEnums.h"
#include "tests/support/ConsoleCapture.h"

namespace
{
	// Each named value goes to its text and back.
	TEST(EnumTexts, NamedValuesRoundTrip)
	{
		const wchar_t* directions[] = { L"None", L"Up", L"Down", L"Right", L"Left", L"UpRight", L"UpLeft", L"DownRight", L"DownLeft" };
		// Casting the index 0 to 8 gives each named value, which holds only while the enum keeps
		// the table's order.
		for (brx::int32 i = 0; i < 9; ++i)
		{
			EXPECT_EQ(StrFromDirec(static_cast<EnumDirec>(i)), directions[i]);
			EXPECT_EQ(DirecFromStr(directions[i]), static_cast<EnumDirec>(i));
		}

		const wchar_t* drawTypes[] = { L"Nomal", L"RightSide", L"LeftSide", L"BothSides" };
		for (brx::int32 i = 0; i < 4; ++i)
		{
			EXPECT_EQ(StrFromDrawType(static_cast<EnumDrawType>(i)), drawTypes[i]);
			EXPECT_EQ(DrawTypeFromStr(drawTypes[i]), static_cast<EnumDrawType>(i));
		}

		const wchar_t* materials[] = { L"Stone", L"Ice", L"Rubber" };
		for (brx::int32 i = 0; i < 3; ++i)
		{
			EXPECT_EQ(StrFromMaterial(static_cast<EnumMaterialType>(i)), materials[i]);
			EXPECT_EQ(MaterialFromStr(materials[i]), static_cast<EnumMaterialType>(i));
		}

		EXPECT_EQ(StrFromShape(EnumShape::Rect), L"Rect");
		EXPECT_EQ(StrFromShape(EnumShape::Circle), L"Circle");
		EXPECT_EQ(StrFromStyle(EnumStyle::Archetype), L"Archetype");
		EXPECT_EQ(StrFromStyle(EnumStyle::HookShooter), L"HookShooter");
		EXPECT_EQ(StyleFromStr(L"HookShooter"), EnumStyle::HookShooter);
		EXPECT_EQ(StyleFromStr(L"Archetype"), EnumStyle::Archetype);
	}

	// Values and texts outside the tables fall back to the first name, silently except
	// for the two direction conversions.
	TEST(EnumTexts, UnknownValuesFallBack)
	{
		// The capture holds everything printed since it began or was last cleared.
		brx::test::ConsoleCapture console;

		EXPECT_EQ(StrFromShape(static_cast<EnumShape>(7)), L"Rect");
		EXPECT_EQ(StrFromDrawType(static_cast<EnumDrawType>(-1)), L"Nomal");
		EXPECT_EQ(StrFromMaterial(static_cast<EnumMaterialType>(3)), L"Stone");
		EXPECT_EQ(StrFromStyle(static_cast<EnumStyle>(2)), L"Archetype");
		EXPECT_EQ(DrawTypeFromStr(L"Normal"), EnumDrawType::Nomal);
		EXPECT_EQ(MaterialFromStr(L"ice"), EnumMaterialType::Stone);
		EXPECT_EQ(StyleFromStr(L"hookshooter"), EnumStyle::Archetype);
		// None of the seven fallbacks above printed anything.
		EXPECT_EQ(console.text(), L"");

		EXPECT_EQ(StrFromDirec(static_cast<EnumDirec>(9)), L"None");
		EXPECT_EQ(console.text(), L"[Error]StrFromDirec:EnumDirecNotFound\n");

		// Cleared so that the next check sees only the line from DirecFromStr.
		console.clear();
		EXPECT_EQ(DirecFromStr(L"upright"), EnumDirec::None);
		EXPECT_EQ(console.text(), L"[Error]DirecFromStr:StringNotFound\n");
	}

	TEST(EnumTexts, DegreesFromDirections)
	{
		// The degrees run clockwise from Up in 45-degree steps, UpRight 45 through UpLeft 315.
		// None and the out-of-range value 12 both give 0.
		const std::pair<EnumDirec, brx::int32> cases[] = {
			{ EnumDirec::None, 0 }, { EnumDirec::Up, 0 }, { EnumDirec::UpRight, 45 }, { EnumDirec::Right, 90 },
			{ EnumDirec::DownRight, 135 }, { EnumDirec::Down, 180 }, { EnumDirec::DownLeft, 225 },
			{ EnumDirec::Left, 270 }, { EnumDirec::UpLeft, 315 }, { static_cast<EnumDirec>(12), 0 },
		};
		for (const auto& [direction, degrees] : cases)
		{
			// The direction's number names the failing case.
			EXPECT_EQ(DegreeFromDirec(direction), degrees) << static_cast<int>(direction);
		}
	}

	TEST(Console, PrintErrorMarksTheLine)
	{
		brx::test::ConsoleCapture console;
		// PrintError puts the marker before the text and a newline after it.
		PrintError(L"RecordFileLoadError!Stage/a/");
		EXPECT_EQ(console.text(), L"<<<ERROR!>>>RecordFileLoadError!Stage/a/\n");
	}
}
