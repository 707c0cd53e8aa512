#pragma once
#include <windows.h>
#include "engine/core/messagebox/IBrixMessageBox.h"
#include "engine/core/types/Optional.h"

namespace brx
{
	class CMessageBox final : public IBrixMessageBox
	{
	public:
		int32 showOnUIThread() override;

		int32 show(const String& caption, const String& text, uint32 style) override;

	private:
		String m_caption;

		String m_text;

		uint32 m_style = MB_OK;
	};

	namespace detail
	{
		// The button a person would press: the scripted one, or without a script the
		// default button of the style.
		[[nodiscard]] int32 ScriptedButton(uint32 style, const Optional<String>& answer);
	}
}
