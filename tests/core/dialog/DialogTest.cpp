/*
 * Drives the dialog component through its scripted-answer queue instead of real system dialogs.
 * Each answer queued with ScriptAnswer is taken by the next dialog asked from the game thread and
 * comes back converted to that dialog's type, or as none when it is empty or missing. Further
 * tests check the filter text format, its conversion to the NUL-separated system list, and the
 * strict parsers for scripted colours and fonts.
 */
#include <gtest/gtest.h>
#include "engine/core/dialog/CDialog.h"
#include "engine/core/dialog/Dialog.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/notifier/ScriptedAnswers.h"
#include "engine/data/filesystem/FileSystem.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/core/notifier/GameThread.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	TEST(Dialogs, ScriptedAnswersComeBackThroughEachDialog)
	{
		test::TestEngine engine(false);
		test::LogCapture log;
		// Empties the queue, so no answer left by another test is taken first.
		detail::ClearScriptedAnswers();
		IBrixDialog* const dialog = BrixEngine::GetDialog();
		// Filter text built from a single predefined filter.
		const String filters = detail::FilterText({ PredefinedFileFilters()[1] });

		detail::ScriptAnswer(L"C:\\Data\\stage1.png");
		// A backslashed answer comes back with forward slashes.
		EXPECT_EQ(test::AskFromGameThread([&] { return dialog->getOpen(L"開く", filters, L""); }), Optional<String>(L"C:/Data/stage1.png"));
		detail::ScriptAnswer(L"");
		EXPECT_EQ(test::AskFromGameThread([&] { return dialog->getOpen(L"開く", filters, L""); }), none) << "an empty answer cancels";

		// A name longer than the old 260-unit buffer comes back whole.
		const String longName = L"C:/Data/" + String(300, L'n') + L".kst";
		detail::ScriptAnswer(longName);
		EXPECT_EQ(test::AskFromGameThread([&] { return dialog->getSave(L"保存", filters, L"C:/Data"); }), Optional<String>(longName));

		detail::ScriptAnswer(L"#FF8000");
		// Six hex digits give red, green and blue; alpha is always 255, so #FF8000 is (255, 128,
		// 0, 255).
		EXPECT_EQ(test::AskFromGameThread([&] { return Dialog::GetColor(); }), Optional<Color>(Color(255, 128, 0, 255)));
		detail::ScriptAnswer(L"");
		EXPECT_EQ(test::AskFromGameThread([&] { return Dialog::GetColor(); }), none);

		detail::ScriptAnswer(L"C:/Stages");
		// A folder answer is returned through FileSystem::FullPath, not as typed.
		EXPECT_EQ(test::AskFromGameThread([&] { return dialog->getFolder(L"C:/Data/"); }), Optional<String>(FileSystem::FullPath(L"C:/Stages")));

		detail::ScriptAnswer(L"メイリオ,12,3");
		// A font answer is written as name, size and a third number, separated by commas.
		EXPECT_EQ(test::AskFromGameThread([&] { return Dialog::GetFont(); }), Optional<FontChoice>(FontChoice{ L"メイリオ", 12, 3 }));

		// Nothing scripted: every dialog is cancelled rather than waiting for a person.
		EXPECT_EQ(test::AskFromGameThread([&] { return dialog->getOpen(L"開く", filters, L""); }), none);
		EXPECT_EQ(test::AskFromGameThread([&] { return Dialog::GetFont(); }), none);
		// The empty queue is reported in the log, naming the dialog that was closed.
		EXPECT_TRUE(log.contains(L"No scripted answer left for the font dialog; it is closed unanswered"));
	}

	TEST(Dialogs, FilterTextBecomesTheSystemFilterList)
	{
		const String text = detail::FilterText({ FileFilter(L"PNG (*.png)", L"*.png") });
		// Each name and each pattern is followed by a newline.
		EXPECT_EQ(text, String(L"PNG (*.png)\n*.png\n"));
		// Each newline becomes a NUL: "PNG (*.png)" is 11 units and "*.png" is 5, so 11+1+5+1
		// gives the 18 units below.
		const String list = detail::ToFilterList(text);
		// Two entries, each NUL-terminated, and the string's own terminator makes the double NUL.
		EXPECT_EQ(list, String(L"PNG (*.png)\0*.png\0", 18));
		// Reads one past the size to see the terminator that ends the list with a double NUL.
		EXPECT_EQ(list.c_str()[list.size()], L'\0');

		const Array<FileFilter>& filters = PredefinedFileFilters();
		// The predefined list has 29 entries; two of them share a name and the last one matches
		// everything.
		ASSERT_EQ(filters.size(), 29u);
		EXPECT_EQ(filters[10].name, filters[11].name);
		EXPECT_EQ(filters[28].pattern, String(L"*.*"));
	}

	TEST(Dialogs, ScriptedColoursAndFontsAreParsedStrictly)
	{
		EXPECT_EQ(detail::ParseScriptedColor(L"#102030"), Optional<Color>(Color(0x10, 0x20, 0x30, 255)));
		// Rejected in turn: no leading #, too few digits, a non-hex digit, and too many digits.
		for (const wchar_t* bad : { L"102030", L"#1020", L"#10203G", L"#1020304" })
		{
			EXPECT_EQ(detail::ParseScriptedColor(bad), none) << bad;
		}
		EXPECT_EQ(detail::ParseScriptedFont(L"Meiryo,9,0"), Optional<FontChoice>(FontChoice{ L"Meiryo", 9, 0 }));
		// A name with no size or third field is refused, as is an empty name.
		EXPECT_EQ(detail::ParseScriptedFont(L"Meiryo"), none);
		EXPECT_EQ(detail::ParseScriptedFont(L",9,1"), none);
	}
}
