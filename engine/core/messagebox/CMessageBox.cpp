/*
 * Implements the message box in two halves: show runs on the requesting thread, stores caption,
 * text and style and waits through the notifier, while showOnUIThread, run when the UI thread
 * serves the request, shows the system box or, with scripted answers, picks a button without a
 * window. The stored members carry the box between the two threads.
 */
#include "engine/core/messagebox/CMessageBox.h"
#include "engine/core/notifier/CNotifier.h"
#include "engine/core/notifier/ScriptedAnswers.h"

namespace brx
{
	namespace detail
	{
		int32 ScriptedButton(const uint32 style, const Optional<String>& answer)
		{
			if (answer)
			{
				static constexpr struct
				{
					const wchar_t* name;

					int32 id;
				} names[] = {
					{ L"OK", IDOK }, { L"Cancel", IDCANCEL }, { L"Yes", IDYES }, { L"No", IDNO },
					{ L"Retry", IDRETRY }, { L"TryAgain", IDTRYAGAIN }, { L"Continue", IDCONTINUE },
					{ L"Abort", IDABORT }, { L"Ignore", IDIGNORE },
				};
				for (const auto& n : names)
				{
					if (*answer == n.name)
					{
						return n.id;
					}
				}
				// Any unknown name, the empty one included, counts as Cancel.
				return IDCANCEL;
			}

			struct Buttons
			{
				int32 ids[3];

				int32 count;
			};
			Buttons buttons = { { IDOK }, 1 };
			switch (style & MB_TYPEMASK)
			{
			case MB_OKCANCEL: buttons = { { IDOK, IDCANCEL }, 2 }; break;
			case MB_ABORTRETRYIGNORE: buttons = { { IDABORT, IDRETRY, IDIGNORE }, 3 }; break;
			case MB_YESNOCANCEL: buttons = { { IDYES, IDNO, IDCANCEL }, 3 }; break;
			case MB_YESNO: buttons = { { IDYES, IDNO }, 2 }; break;
			case MB_RETRYCANCEL: buttons = { { IDRETRY, IDCANCEL }, 2 }; break;
			case MB_CANCELTRYCONTINUE: buttons = { { IDCANCEL, IDTRYAGAIN, IDCONTINUE }, 3 }; break;
			default: break;
			}
			// MB_DEFBUTTON2 is 0x100, so the shift gives the 0-based default index; MB_YESNO with
			// MB_DEFBUTTON3 gives index 2, clamped to the last of two buttons, IDNO.
			const int32 index = static_cast<int32>((style & MB_DEFMASK) >> 8);
			return buttons.ids[index < buttons.count ? index : buttons.count - 1];
		}
	}

	int32 CMessageBox::showOnUIThread()
	{
		if (detail::AnswersAreScripted())
		{
			return detail::ScriptedButton(m_style, detail::TakeScriptedAnswer(L"message box"));
		}
		return ::MessageBoxW(nullptr, m_text.c_str(), m_caption.c_str(), m_style);
	}

	int32 CMessageBox::show(const String& caption, const String& text, const uint32 style)
	{
		m_caption = caption;
		m_text = text;
		m_style = style;
		return detail::PostAndWait(NotifierRequest::MessageBox);
	}
}
