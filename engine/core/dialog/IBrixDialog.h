#pragma once
#include "engine/core/color/Color.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Optional.h"

namespace brx
{
	struct FontChoice
	{
		String name;

		// Points.
		int32 size = 0;

		// Bit 0 bold, bit 1 italic.
		int32 style = 0;

		[[nodiscard]] bool operator==(const FontChoice&) const = default;
	};

	// The system's common dialogs: asked for on the game thread, shown on the UI thread
	// through the notifier. The get operations wait; no value means cancelled.
	class IBrixDialog
	{
	public:
		virtual ~IBrixDialog() = default;

		virtual bool init() = 0;

		virtual void openFileOnUIThread() = 0;

		// filter: description and pattern of each filter, each followed by a line feed.
		[[nodiscard]] virtual Optional<String> getOpen(const String& title, const String& filter, const String& defaultPath) = 0;

		virtual void saveFileOnUIThread() = 0;

		[[nodiscard]] virtual Optional<String> getSave(const String& title, const String& filter, const String& defaultPath) = 0;

		virtual void chooseColorOnUIThread() = 0;

		[[nodiscard]] virtual Optional<Color> getColor() = 0;

		virtual void selectFolderOnUIThread() = 0;

		[[nodiscard]] virtual Optional<String> getFolder(const String& defaultFolder) = 0;

		virtual void chooseFontOnUIThread() = 0;

		[[nodiscard]] virtual Optional<FontChoice> getFont() = 0;
	};
}
