/*
 * Shows the system's common dialogs. A get call on the game thread stores its parameters in
 * members, posts a notifier request and waits. The matching OnUIThread method then runs the dialog
 * and writes a result member, which the get call returns after the wait. Each UI-side run first
 * resets its result to none, so cancelling or failing gives no value. When answers are scripted,
 * no dialog appears: a stored answer is taken under a request name, such as "folder dialog", and
 * parsed instead.
 */
#include "engine/core/dialog/CDialog.h"
#include <commdlg.h>
#include <cwchar>
#include <shobjidl.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/library/SystemLibrary.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/notifier/CNotifier.h"
#include "engine/core/notifier/ScriptedAnswers.h"
#include "engine/core/window/IBrixWindow.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/graphics2d/d3d11/ComPtr.h"

namespace brx
{
	namespace
	{
		// Room for the longest path the system knows, so no chosen name is ever cut.
		constexpr DWORD FileBufferLength = 32768;

		[[nodiscard]] String WithBackslashes(String path)
		{
			// Example: "C:/data/maps" becomes "C:\data\maps".
			for (wchar_t& ch : path)
			{
				if (ch == L'/')
				{
					ch = L'\\';
				}
			}
			return path;
		}

		// An empty answer cancels; none stands for no answer at all.
		[[nodiscard]] Optional<String> ScriptedPath(const wchar_t* request)
		{
			const Optional<String> answer = detail::TakeScriptedAnswer(request);
			// A missing answer and an empty answer both give no value, which means the dialog was
			// cancelled.
			if (!answer || answer->empty())
			{
				return none;
			}
			return FileSystem::FullPath(*answer);
		}
	}

	namespace detail
	{
		String ToFilterList(const String& filter)
		{
			String list = filter;
			// Example: "PNG (*.png)\n*.png\n" becomes the two NUL-terminated strings the dialog's
			// filter list expects.
			for (wchar_t& ch : list)
			{
				if (ch == L'\n')
				{
					ch = L'\0';
				}
			}
			return list;
		}

		Optional<Color> ParseScriptedColor(const String& answer)
		{
			// Only exactly seven characters starting with '#' are considered.
			if (answer.size() != 7 || answer[0] != L'#')
			{
				return none;
			}
			wchar_t* end = nullptr;
			const unsigned long rgb = std::wcstoul(answer.c_str() + 1, &end, 16);
			// The end pointer must stop after all six digits. "#12G456" stops at 'G' and gives no
			// value.
			if (end != answer.c_str() + 7)
			{
				return none;
			}
			// Example: "#FF8000" gives 0xFF8000, which becomes red 255, green 128, blue 0, alpha
			// 255.
			return Color(static_cast<uint8>(rgb >> 16), static_cast<uint8>(rgb >> 8), static_cast<uint8>(rgb), 255);
		}

		Optional<FontChoice> ParseScriptedFont(const String& answer)
		{
			const size_t first = answer.find(L',');
			const size_t second = first == String::npos ? String::npos : answer.find(L',', first + 1);
			// Two commas and a non-empty face name are required.
			if (second == String::npos || first == 0)
			{
				return none;
			}
			FontChoice font;
			font.name = String(answer.substr(0, first));
			// The numbers are not checked: text that is not a number reads as 0. Example:
			// "Arial,12,3" gives Arial at 12 points, bold and italic.
			font.size = static_cast<int32>(std::wcstol(answer.c_str() + first + 1, nullptr, 10));
			font.style = static_cast<int32>(std::wcstol(answer.c_str() + second + 1, nullptr, 10));
			return font;
		}
	}

	bool CDialog::init()
	{
		m_hWnd = BrixEngine::GetWindow()->getHandle();
		return true;
	}

	Optional<String> CDialog::runFileDialog(const bool save, const String& title, const String& filter)
	{
		if (detail::AnswersAreScripted())
		{
			return ScriptedPath(save ? L"save-file dialog" : L"open-file dialog");
		}
		// Without the common-dialog library there is no dialog, and the result is no value.
		if (!detail::LoadSystemLibrary(L"comdlg32.dll"))
		{
			return none;
		}
		// The buffer starts as all NULs, so the dialog opens with no file name filled in.
		String file(FileBufferLength, L'\0');
		OPENFILENAMEW ofn = {};
		ofn.lStructSize = sizeof(ofn);
		ofn.hwndOwner = m_hWnd;
		ofn.lpstrFilter = filter.c_str();
		ofn.lpstrFile = file.data();
		ofn.nMaxFile = FileBufferLength;
		ofn.lpstrInitialDir = m_defaultPath.empty() ? nullptr : m_defaultPath.c_str();
		ofn.lpstrTitle = title.c_str();
		ofn.lpstrDefExt = L"";
		// OFN_NOCHANGEDIR keeps the process's current directory unchanged while the user browses.
		ofn.Flags = OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
		if (save)
		{
			ofn.Flags |= OFN_OVERWRITEPROMPT;
		}
		// A false return covers both cancel and error. The extended error is checked only to log a
		// name that did not fit.
		if (!(save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn)))
		{
			if (::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
			{
				Logger::WriteLiteral(LogLevel::Fail, L"The chosen file name is too long to be read");
			}
			return none;
		}
		// The buffer is cut at the first NUL, so the path has no trailing padding.
		file.resize(std::wcslen(file.c_str()));
		return FileSystem::FullPath(file);
	}

	void CDialog::openFileOnUIThread()
	{
		m_openResult = none;
		m_openResult = runFileDialog(false, m_openTitle, m_openFilter);
	}

	Optional<String> CDialog::getOpen(const String& title, const String& filter, const String& defaultPath)
	{
		// The parameters are stored before posting because the UI thread reads them from these
		// members.
		m_openTitle = title;
		m_openFilter = detail::ToFilterList(filter);
		m_defaultPath = defaultPath;
		detail::PostAndWait(NotifierRequest::OpenFile);
		// The result is read only after the wait, once the UI thread has written it.
		return m_openResult;
	}

	void CDialog::saveFileOnUIThread()
	{
		m_saveResult = none;
		m_saveResult = runFileDialog(true, m_saveTitle, m_saveFilter);
	}

	Optional<String> CDialog::getSave(const String& title, const String& filter, const String& defaultPath)
	{
		m_saveTitle = title;
		m_saveFilter = detail::ToFilterList(filter);
		// m_defaultPath is shared by the open, save and folder requests, and each request
		// overwrites it.
		m_defaultPath = defaultPath;
		detail::PostAndWait(NotifierRequest::SaveFile);
		return m_saveResult;
	}

	void CDialog::chooseColorOnUIThread()
	{
		m_colorResult = none;
		if (detail::AnswersAreScripted())
		{
			if (const Optional<String> answer = detail::TakeScriptedAnswer(L"colour dialog"))
			{
				m_colorResult = detail::ParseScriptedColor(*answer);
			}
			return;
		}
		if (!detail::LoadSystemLibrary(L"comdlg32.dll"))
		{
			return;
		}
		CHOOSECOLORW cc = {};
		cc.lStructSize = sizeof(cc);
		cc.hwndOwner = m_hWnd;
		// The colour dialog starts at white, and the custom colours array is a member so the
		// user's edits carry over to later calls.
		cc.rgbResult = m_initialColor;
		cc.lpCustColors = m_customColors;
		if (::ChooseColorW(&cc))
		{
			const COLORREF c = cc.rgbResult;
			// The colour is converted channel by channel from COLORREF and is always opaque.
			m_colorResult = Color(GetRValue(c), GetGValue(c), GetBValue(c), 255);
		}
	}

	Optional<Color> CDialog::getColor()
	{
		detail::PostAndWait(NotifierRequest::ChooseColor);
		return m_colorResult;
	}

	void CDialog::selectFolderOnUIThread()
	{
		m_folderResult = none;
		if (detail::AnswersAreScripted())
		{
			m_folderResult = ScriptedPath(L"folder dialog");
			return;
		}
		ComPtr<IFileDialog> dialog;
		// If the dialog object cannot be created, the result stays none.
		if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog, dialog.putVoid())))
		{
			return;
		}
		FILEOPENDIALOGOPTIONS options = 0;
		dialog->GetOptions(&options);
		// The folder-picking option is added to the dialog's existing options instead of replacing
		// them.
		dialog->SetOptions(options | FOS_PICKFOLDERS);
		ComPtr<IShellItem> start;
		// The start folder is set only when a default exists and the shell can parse it.
		if (!m_defaultPath.empty()
			&& SUCCEEDED(::SHCreateItemFromParsingName(m_defaultPath.c_str(), nullptr, IID_IShellItem, start.putVoid())))
		{
			dialog->SetFolder(start.get());
		}
		if (FAILED(dialog->Show(nullptr)))
		{
			return;
		}
		ComPtr<IShellItem> chosen;
		if (FAILED(dialog->GetResult(chosen.put())))
		{
			return;
		}
		PWSTR path = nullptr;
		// The display name is allocated by the shell and freed with CoTaskMemFree after it is
		// copied.
		if (SUCCEEDED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path)
		{
			m_folderResult = FileSystem::FullPath(String(path));
			::CoTaskMemFree(path);
		}
	}

	Optional<String> CDialog::getFolder(const String& defaultFolder)
	{
		// The folder is made a full path and given backslashes before the shell parses it.
		m_defaultPath = WithBackslashes(FileSystem::FullPath(defaultFolder));
		detail::PostAndWait(NotifierRequest::SelectFolder);
		return m_folderResult;
	}

	void CDialog::chooseFontOnUIThread()
	{
		m_fontResult = none;
		if (detail::AnswersAreScripted())
		{
			if (const Optional<String> answer = detail::TakeScriptedAnswer(L"font dialog"))
			{
				m_fontResult = detail::ParseScriptedFont(*answer);
			}
			return;
		}
		if (!detail::LoadSystemLibrary(L"comdlg32.dll"))
		{
			return;
		}
		LOGFONTW font = {};
		// A negative height asks for a character height of 16 logical units, and
		// CF_INITTOLOGFONTSTRUCT makes the dialog start from this font.
		font.lfHeight = -16;
		font.lfCharSet = SHIFTJIS_CHARSET;
		std::wcscpy(font.lfFaceName, L"メイリオ");
		CHOOSEFONTW cf = {};
		cf.lStructSize = sizeof(cf);
		cf.hwndOwner = m_hWnd;
		cf.lpLogFont = &font;
		cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOVERTFONTS;
		cf.nFontType = SCREEN_FONTTYPE;
		if (::ChooseFontW(&cf))
		{
			FontChoice choice;
			choice.name = font.lfFaceName;
			// iPointSize is in tenths of a point, so 120 becomes 12.
			choice.size = cf.iPointSize / 10;
			// Example: a bold italic font gives 1 + 2 = 3.
			choice.style = (font.lfWeight >= FW_BOLD ? 1 : 0) + (font.lfItalic ? 2 : 0);
			m_fontResult = choice;
		}
	}

	Optional<FontChoice> CDialog::getFont()
	{
		detail::PostAndWait(NotifierRequest::ChooseFont);
		return m_fontResult;
	}
}
