#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Optional.h"

// In test mode nobody is there to answer a message box or a dialog: the UI-thread side
// takes the next scripted answer instead of showing a window. The script comes from
// BRX_TEST_ANSWERS (answers separated by '|', read when first needed) and from
// ScriptAnswer. Answers, one per request in order:
//   message box   the button: "OK", "Cancel", "Yes", "No", "Retry", "TryAgain",
//                 "Continue", "Abort", "Ignore"; anything else closes it as Cancel
//   open, save,
//   folder        the chosen path; empty cancels
//   colour        "#RRGGBB"; empty cancels
//   font          "face,points,style" (style bit 0 bold, bit 1 italic); empty cancels
// With the script used up a message box takes its default button and a dialog is cancelled.
namespace brx::detail
{
	// True in test mode or when BRX_TEST_ANSWERS is set: no system window is shown.
	[[nodiscard]] bool AnswersAreScripted();

	void ScriptAnswer(const String& answer);

	void ClearScriptedAnswers();

	// The next answer, logged; none when the script is used up.
	[[nodiscard]] Optional<String> TakeScriptedAnswer(const wchar_t* request);
}
