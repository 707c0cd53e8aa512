/*
 * Declares the dialog component. Parameters pass from the game thread to the UI thread, and
 * results pass back, through members that are written before and read after each posted request.
 */
#pragma once
#include <windows.h>
#include "engine/core/dialog/IBrixDialog.h"

namespace brx
{
	class CDialog final : public IBrixDialog
	{
	public:
		bool init() override;

		void openFileOnUIThread() override;

		Optional<String> getOpen(const String& title, const String& filter, const String& defaultPath) override;

		void saveFileOnUIThread() override;

		Optional<String> getSave(const String& title, const String& filter, const String& defaultPath) override;

		void chooseColorOnUIThread() override;

		Optional<Color> getColor() override;

		void selectFolderOnUIThread() override;

		Optional<String> getFolder(const String& defaultFolder) override;

		void chooseFontOnUIThread() override;

		Optional<FontChoice> getFont() override;

		// The colours the colour dialog keeps between calls.
		[[nodiscard]] const COLORREF* customColors() const noexcept { return m_customColors; }

	private:
		// Shared by the open and save requests. save chooses the save dialog and adds the
		// overwrite prompt.
		Optional<String> runFileDialog(bool save, const String& title, const String& filter);

		HWND m_hWnd = nullptr;

		// Written on the UI thread and read by getOpen after the wait.
		Optional<String> m_openResult;

		Optional<String> m_saveResult;

		String m_openTitle;

		String m_openFilter;

		String m_saveTitle;

		String m_saveFilter;

		// Set by getOpen, getSave and getFolder. The dialogs start here when it is not empty.
		String m_defaultPath;

		Optional<Color> m_colorResult;

		Optional<String> m_folderResult;

		Optional<FontChoice> m_fontResult;

		// COLORREF white, the colour dialog's starting choice on every call.
		COLORREF m_initialColor = 0x00FFFFFF;

		// Sixteen entries, the size the colour dialog expects for its custom colours.
		COLORREF m_customColors[16] = {
			0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF,
			0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF,
		};
	};

	namespace detail
	{
		// Line feeds become NULs, so the text ends in the double NUL of a filter list.
		[[nodiscard]] String ToFilterList(const String& filter);

		// "#RRGGBB" as an opaque colour.
		[[nodiscard]] Optional<Color> ParseScriptedColor(const String& answer);

		// "face,points,style".
		[[nodiscard]] Optional<FontChoice> ParseScriptedFont(const String& answer);
	}
}
