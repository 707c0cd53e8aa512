/*
 * Declares the Windows clipboard implementation and the bounded text helper it uses.
 */
#pragma once
#include <windows.h>
#include "engine/core/clipboard/IBrixClipboard.h"

namespace brx
{
	class CClipboard final : public IBrixClipboard
	{
	public:
		bool init() override;

		int32 getContentType() override;

		String getText() override;

		Image getImage() override;

		Array<String> getFilePaths() override;

		void setText(const String& text) override;

		void setImage(const Image& image) override;

		void clear() override;

		bool hasChanged() override;

	private:
		// The window whose device context getImage and setImage borrow; set by init.
		HWND m_hWnd = nullptr;

		Array<String> m_filePaths;

		// The last sequence number seen by init or hasChanged.
		DWORD m_sequence = 0;
	};

	namespace detail
	{
		// Another program's text may lack its terminator: never read past its block.
		[[nodiscard]] std::string BoundedText(const char* data, size_t blockSize);
	}
}
