#pragma once
#include "engine/core/dialog/IBrixDialog.h"
#include "engine/core/types/Array.h"

namespace brx
{
	struct FileFilter
	{
		String name;

		String pattern;

		FileFilter(const wchar_t* _name, const wchar_t* _pattern)
			: name(_name), pattern(_pattern) {}
	};

	// The ready-made filters, in their fixed order (BMP first, all files last).
	[[nodiscard]] const Array<FileFilter>& PredefinedFileFilters();

	namespace Dialog
	{
		[[nodiscard]] Optional<String> GetOpen(const String& title, const Array<FileFilter>& filters, const String& defaultPath = String());

		[[nodiscard]] Optional<String> GetSave(const String& title, const Array<FileFilter>& filters, const String& defaultPath = String());

		[[nodiscard]] Optional<Color> GetColor();

		// Shows the main window first, so the dialog has something to stand in front of.
		[[nodiscard]] Optional<String> GetFolder(const String& defaultFolder = String());

		[[nodiscard]] Optional<FontChoice> GetFont();
	}

	namespace detail
	{
		// Each filter's description and pattern, each followed by a line feed.
		[[nodiscard]] String FilterText(const Array<FileFilter>& filters);
	}
}
