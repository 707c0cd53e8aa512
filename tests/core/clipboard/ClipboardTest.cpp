/*
 * Tests the engine's clipboard against the real system clipboard of a started engine. Text goes
 * through the ANSI code page, images lose their alpha, copied file lists come back as
 * forward-slash paths, and each change is reported once. putForeign writes data with the Win32
 * calls directly, as another program would, so foreign formats and unterminated blocks can be read
 * back.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "engine/core/clipboard/CClipboard.h"
#include "engine/core/clipboard/Clipboard.h"
#include "engine/core/engine/BrixEngine.h"
#include "tests/core/dragdrop/DropFiles.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	namespace
	{
		class SystemClipboard : public test::StartedEngineTest
		{
		protected:
			void SetUp() override
			{
				StartedEngineTest::SetUp();
				// The clipboard is fetched only when the engine has started.
				if (ready())
				{
					m_clipboard = BrixEngine::GetClipboard();
				}
			}

			// Puts data on the clipboard the way another program would.
			static void putForeign(const UINT format, const HANDLE data)
			{
				// Once SetClipboardData succeeds the system owns the handle, so callers never free
				// the memory they pass in.
				ASSERT_TRUE(::OpenClipboard(nullptr));
				::EmptyClipboard();
				::SetClipboardData(format, data);
				::CloseClipboard();
			}

			IBrixClipboard* m_clipboard = nullptr;
		};
	}

	TEST_F(SystemClipboard, TextRoundTripsThroughTheAnsiCodePage)
	{
		// A character the code page cannot hold comes back as a question mark, so the expected
		// kana depend on the code page in use.
		const bool japanese = ::GetACP() == 932;
		const struct
		{
			const wchar_t* text;

			const wchar_t* expected;
		} cases[] = {
			{ L"Kestrova 1-2", L"Kestrova 1-2" },
			{ L"", L"" },
			{ L"ステージ\r\n2", japanese ? L"ステージ\r\n2" : L"????\r\n2" },
			{ L"\x0E01", L"?" },
		};
		for (const auto& c : cases)
		{
			m_clipboard->setText(c.text);
			EXPECT_EQ(m_clipboard->getText(), String(c.expected)) << "code page " << ::GetACP();
			EXPECT_EQ(m_clipboard->getContentType(), ClipboardContentType::Text);
		}
		// The static Clipboard facade reads the same clipboard, still holding the last case's
		// text.
		EXPECT_EQ(Clipboard::GetText(), String(L"?"));
	}

	TEST_F(SystemClipboard, TextWithoutTerminatorIsReadOnlyToTheEndOfItsBlock)
	{
		const size_t length = 64;
		// 64 bytes of 'x' with no terminating zero.
		const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, length);
		std::memset(::GlobalLock(memory), 'x', length);
		::GlobalUnlock(memory);
		putForeign(CF_TEXT, memory);
		// The block's real size can exceed the 64 bytes asked for, so the bound is read back from
		// the clipboard.
		const size_t blockSize = [] {
			::OpenClipboard(nullptr);
			const size_t size = ::GlobalSize(::GetClipboardData(CF_TEXT));
			::CloseClipboard();
			return size;
		}();
		const String text = m_clipboard->getText();
		// The system may put its own terminator into the last byte; nothing past the block is read.
		EXPECT_LE(text.size(), blockSize);
		EXPECT_GE(text.size(), length - 1);
		EXPECT_EQ(text, String(text.size(), L'x'));

		EXPECT_EQ(detail::BoundedText("abc", 3), "abc");
		// BoundedText stops at the first zero byte or at the given length, whichever comes first,
		// and a null pointer gives an empty text.
		EXPECT_EQ(detail::BoundedText("ab\0cd", 5), "ab");
		EXPECT_EQ(detail::BoundedText(nullptr, 5), "");
	}

	TEST_F(SystemClipboard, ImageRoundTripsOpaque)
	{
		Image image(2, 2);
		image[0][0] = Color(255, 0, 0, 10);
		image[0][1] = Color(0, 255, 0, 255);
		image[1][0] = Color(0, 0, 255, 0);
		image[1][1] = Color(12, 34, 56, 78);
		// Alpha does not survive: every pixel reads back with alpha 255 and its colour channels
		// unchanged, even where alpha was 0.
		m_clipboard->setImage(image);
		EXPECT_EQ(m_clipboard->getContentType(), ClipboardContentType::Bitmap);
		const Image copy = m_clipboard->getImage();
		ASSERT_EQ(copy.size(), Size(2, 2));
		EXPECT_EQ(copy[0][0], Color(255, 0, 0, 255));
		EXPECT_EQ(copy[0][1], Color(0, 255, 0, 255));
		EXPECT_EQ(copy[1][0], Color(0, 0, 255, 255));
		EXPECT_EQ(copy[1][1], Color(12, 34, 56, 255));
		EXPECT_EQ(m_clipboard->getText(), String()) << "no text while a bitmap is held";
	}

	TEST_F(SystemClipboard, CopiedFileListGivesFullPathsWhateverTheirLength)
	{
		test::TempFolder folder;
		// A name of more than 270 characters, past the classic 260-character path limit.
		const String longName = folder.path() + String(270, L'y') + L".png";
		String windowsName = longName;
		std::replace(windowsName.begin(), windowsName.end(), L'/', L'\\');
		// Windows separators go in, and the paths come back in full with forward slashes.
		putForeign(CF_HDROP, test::MakeDropFiles({ L"C:\\Data\\a.png", windowsName }));
		EXPECT_EQ(m_clipboard->getContentType(), ClipboardContentType::FileList);
		const Array<String> expected = { L"C:/Data/a.png", longName };
		EXPECT_EQ(m_clipboard->getFilePaths(), expected);
	}

	TEST_F(SystemClipboard, EachChangeIsReportedOnce)
	{
		(void)m_clipboard->hasChanged();
		// The call above drained any change left from earlier, so nothing is pending now.
		EXPECT_FALSE(m_clipboard->hasChanged());
		m_clipboard->setText(L"one");
		EXPECT_TRUE(m_clipboard->hasChanged());
		EXPECT_FALSE(m_clipboard->hasChanged());
		// Clearing counts as a change, and afterwards every getter returns an empty value.
		m_clipboard->clear();
		EXPECT_TRUE(m_clipboard->hasChanged());
		EXPECT_EQ(m_clipboard->getContentType(), ClipboardContentType::None);
		EXPECT_EQ(m_clipboard->getText(), String());
		EXPECT_TRUE(m_clipboard->getImage().isEmpty());
		EXPECT_TRUE(m_clipboard->getFilePaths().empty());
	}
}
