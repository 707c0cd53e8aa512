/*
 * Wraps the system clipboard for the engine. Each read or write opens the clipboard through a
 * scoped guard that closes it on return. Text goes through the ANSI code page, bitmaps are
 * converted to and from the engine's Image, and file lists come from a dropped-file handle. init
 * must run first, because it takes the window handle used for device contexts and the sequence
 * number that hasChanged compares against.
 */
#include "engine/core/clipboard/CClipboard.h"
#include <cstring>
#include <shellapi.h>
#include "engine/core/clipboard/Clipboard.h"
#include "engine/core/dragdrop/CDragdrop.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/core/window/IBrixWindow.h"

namespace brx
{
	namespace
	{
		// Closes the clipboard on every path out.
		class OpenedClipboard
		{
		public:
			// Opens with no owner window; every method checks the result before it touches
			// clipboard data.
			OpenedClipboard()
				: m_open(::OpenClipboard(nullptr) != FALSE) {}

			~OpenedClipboard()
			{
				if (m_open)
				{
					::CloseClipboard();
				}
			}

			OpenedClipboard(const OpenedClipboard&) = delete;

			OpenedClipboard& operator=(const OpenedClipboard&) = delete;

			[[nodiscard]] explicit operator bool() const noexcept { return m_open; }

		private:
			bool m_open;
		};
	}

	namespace detail
	{
		// Stops at the first zero byte inside the block, or takes the whole block when there is
		// none. A block of 8 bytes holding abc and then a zero gives abc; a block with no zero
		// gives all 8 bytes.
		std::string BoundedText(const char* data, const size_t blockSize)
		{
			if (!data)
			{
				return {};
			}
			const void* end = std::memchr(data, '\0', blockSize);
			return std::string(data, end ? static_cast<const char*>(end) - data : blockSize);
		}
	}

	bool CClipboard::init()
	{
		m_hWnd = BrixEngine::GetWindow()->getHandle();
		// Taken here so that the first hasChanged call reports only changes made after init.
		m_sequence = ::GetClipboardSequenceNumber();
		return true;
	}

	bool CClipboard::hasChanged()
	{
		const DWORD sequence = ::GetClipboardSequenceNumber();
		if (sequence == m_sequence)
		{
			return false;
		}
		m_sequence = sequence;
		return true;
	}

	int32 CClipboard::getContentType()
	{
		const OpenedClipboard clipboard;
		if (!clipboard)
		{
			return ClipboardContentType::None;
		}
		// Formats are tested in a fixed order, so content offered both as text and as a bitmap
		// reports Text.
		if (::IsClipboardFormatAvailable(CF_TEXT))
		{
			return ClipboardContentType::Text;
		}
		if (::IsClipboardFormatAvailable(CF_BITMAP))
		{
			return ClipboardContentType::Bitmap;
		}
		if (::IsClipboardFormatAvailable(CF_HDROP))
		{
			return ClipboardContentType::FileList;
		}
		return ClipboardContentType::None;
	}

	String CClipboard::getText()
	{
		if (!::IsClipboardFormatAvailable(CF_TEXT))
		{
			return String();
		}
		const OpenedClipboard clipboard;
		if (!clipboard)
		{
			return String();
		}
		const HANDLE data = ::GetClipboardData(CF_TEXT);
		if (!data)
		{
			return String();
		}
		// GlobalLock may give null; BoundedText then returns an empty string and no unlock is
		// made.
		const char* text = static_cast<const char*>(::GlobalLock(data));
		const std::string bytes = detail::BoundedText(text, ::GlobalSize(data));
		if (text)
		{
			::GlobalUnlock(data);
		}
		return CharacterSet::Widen(bytes);
	}

	Image CClipboard::getImage()
	{
		if (!::IsClipboardFormatAvailable(CF_BITMAP))
		{
			return Image();
		}
		const OpenedClipboard clipboard;
		if (!clipboard)
		{
			return Image();
		}
		const HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
		BITMAP info = {};
		if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
		{
			return Image();
		}
		Image image(info.bmWidth, info.bmHeight);
		BITMAPV5HEADER header = {};
		header.bV5Size = sizeof(header);
		header.bV5Width = info.bmWidth;
		// A negative height asks for top-down rows, which matches the image's row order.
		header.bV5Height = -info.bmHeight;
		header.bV5Planes = 1;
		header.bV5BitCount = 32;
		header.bV5Compression = BI_BITFIELDS;
		header.bV5RedMask = 0x00FF0000;
		header.bV5GreenMask = 0x0000FF00;
		header.bV5BlueMask = 0x000000FF;
		header.bV5AlphaMask = 0xFF000000;
		const HDC dc = ::GetDC(m_hWnd);
		::GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), image.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
		::ReleaseDC(m_hWnd, dc);
		// The bitmap holds blue, green, red; the image wants red first and opaque pixels.
		for (Color* pixel = image.data(), *end = image.data() + static_cast<size_t>(info.bmWidth) * info.bmHeight; pixel != end; ++pixel)
		{
			*pixel = Color(pixel->b, pixel->g, pixel->r, 255);
		}
		return image;
	}

	Array<String> CClipboard::getFilePaths()
	{
		m_filePaths.clear();
		if (::IsClipboardFormatAvailable(CF_HDROP))
		{
			const OpenedClipboard clipboard;
			if (clipboard)
			{
				if (const HDROP drop = static_cast<HDROP>(::GetClipboardData(CF_HDROP)))
				{
					m_filePaths = detail::DroppedFilePaths(drop);
				}
			}
		}
		return m_filePaths;
	}

	void CClipboard::setText(const String& text)
	{
		const OpenedClipboard clipboard;
		if (!clipboard)
		{
			return;
		}
		// Two bytes per character plus a terminator is enough room for double-byte code pages.
		std::string bytes(text.size() * 2 + 2, '\0');
		// The count passed includes the terminator, so the converted bytes carry it too.
		const int written = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size() + 1), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
		const size_t length = written > 0 ? static_cast<size_t>(written) : 0;
		// The extra zeroed byte keeps the block terminated even when the conversion wrote nothing.
		const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
		if (!memory)
		{
			return;
		}
		if (void* target = ::GlobalLock(memory))
		{
			std::memcpy(target, bytes.data(), length);
			::GlobalUnlock(memory);
		}
		::EmptyClipboard();
		// Once SetClipboardData succeeds the system owns the block; it is freed here only on
		// failure.
		if (!::SetClipboardData(CF_TEXT, memory))
		{
			::GlobalFree(memory);
		}
	}

	void CClipboard::setImage(const Image& image)
	{
		const HDC windowDC = ::GetDC(m_hWnd);
		// The bitmap is made compatible with the window's context rather than the memory context,
		// whose default bitmap is monochrome.
		const HBITMAP bitmap = ::CreateCompatibleBitmap(windowDC, image.width(), image.height());
		const HDC memoryDC = ::CreateCompatibleDC(windowDC);
		if (bitmap)
		{
			const HGDIOBJ old = ::SelectObject(memoryDC, bitmap);
			// Pixels are written one at a time with SetPixel, and alpha is dropped.
			for (int32 y = 0; y < image.height(); ++y)
			{
				const Color* row = image[y];
				for (int32 x = 0; x < image.width(); ++x)
				{
					::SetPixel(memoryDC, x, y, RGB(row[x].r, row[x].g, row[x].b));
				}
			}
			// A bitmap still selected into a context cannot be handed over.
			::SelectObject(memoryDC, old);
			bool handedOver = false;
			{
				const OpenedClipboard clipboard;
				if (clipboard)
				{
					::EmptyClipboard();
					// The same ownership rule as in setText applies: the bitmap belongs to the
					// system only when it is handed over.
					handedOver = ::SetClipboardData(CF_BITMAP, bitmap) != nullptr;
				}
			}
			if (!handedOver)
			{
				::DeleteObject(bitmap);
			}
		}
		::DeleteDC(memoryDC);
		::ReleaseDC(m_hWnd, windowDC);
	}

	void CClipboard::clear()
	{
		const OpenedClipboard clipboard;
		if (clipboard)
		{
			::EmptyClipboard();
		}
	}

	namespace Clipboard
	{
		String GetText()
		{
			return BrixEngine::GetClipboard()->getText();
		}
	}
}
