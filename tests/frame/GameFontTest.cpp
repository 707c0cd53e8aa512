/*
 * Checks that GameFont loads its digit font from a font archive, giving a nonzero id and text that
 * can be measured. Where the archive lacks the font file, it prints a LoadError line naming that
 * file instead.
 */
#include <gtest/gtest.h>
#include "engine/data/archive/FileArchive.h"
#include "game/frame/GameFont.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"

namespace
{
	using namespace brx;

	// Registering needs the started engine's font component.
	using GameFontTest = test::StartedEngineTest;

	TEST_F(GameFontTest, TheDigitFontComesFromTheFontArchiveOrIsReportedMissing)
	{
		if (!ready())
		{
			return;
		}
		struct Case
		{
			const wchar_t* archive;
			bool found;
		};
		// The sound archive stands for a font archive without the font file.
		const Case cases[] = { { L"/1000", true }, { L"/1010", false }, { L"/4242", false } };
		for (const Case& c : cases)
		{
			SCOPED_TRACE(String(c.archive).narrow());
			test::ConsoleCapture console;
			GameFont font;
			font.load(FileArchive(c.archive));
			// An id of zero means that no font was loaded.
			EXPECT_EQ(font.font.id() != 0, c.found);
			EXPECT_EQ(console.text().find(L"<<<ERROR!>>>LoadError:Font/DSEG14Modern-Italic.ttf") != String::npos, !c.found);
			if (c.found)
			{
				EXPECT_GT(font.font.region(L"0:00").w, 0);
			}
		}
	}
}
