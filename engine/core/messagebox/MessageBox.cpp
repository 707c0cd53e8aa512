/*
 * Translates the engine's box style and default button into Win32 MB_ flags, and the returned
 * system button id back into the engine's selection, around a call to the engine's message box.
 */
#include "engine/core/messagebox/MessageBox.h"
#include <algorithm>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/messagebox/IBrixMessageBox.h"

namespace brx
{
	namespace detail
	{
		uint32 MessageBoxFlags(const MessageBoxStyle style, const int32 defaultButton)
		{
			// Any style not listed, OK included, keeps the single OK button.
			uint32 buttons = MB_OK;
			switch (style)
			{
			case MessageBoxStyle::OKCancel: buttons = MB_OKCANCEL; break;
			case MessageBoxStyle::YesNo: buttons = MB_YESNO; break;
			case MessageBoxStyle::YesNoCancel: buttons = MB_YESNOCANCEL; break;
			case MessageBoxStyle::RetryCancel: buttons = MB_RETRYCANCEL; break;
			case MessageBoxStyle::CancelTryContinue: buttons = MB_CANCELTRYCONTINUE; break;
			default: break;
			}
			// The clamped index lands in the MB_DEFBUTTON bits: 2 gives 0x200, MB_DEFBUTTON3;
			// MB_SYSTEMMODAL is always added.
			return buttons | (static_cast<uint32>(std::clamp(defaultButton, 0, 3)) << 8) | MB_SYSTEMMODAL;
		}

		MessageBoxSelection ToSelection(const int32 buttonId)
		{
			switch (buttonId)
			{
			case IDOK: return MessageBoxSelection::OK;
			case IDYES: return MessageBoxSelection::Yes;
			case IDNO: return MessageBoxSelection::No;
			case IDCONTINUE: return MessageBoxSelection::Continue;
			// IDTRYAGAIN folds into Retry; IDABORT, IDIGNORE and any other id read as Cancel.
			case IDRETRY:
			case IDTRYAGAIN: return MessageBoxSelection::Retry;
			default: return MessageBoxSelection::Cancel;
			}
		}
	}

	namespace MessageBox
	{
		MessageBoxSelection Show(const String& caption, const String& text, const MessageBoxStyle style, const int32 defaultButton)
		{
			const int32 button = BrixEngine::GetMessageBox()->show(caption, text, detail::MessageBoxFlags(style, defaultButton));
			return detail::ToSelection(button);
		}
	}
}
