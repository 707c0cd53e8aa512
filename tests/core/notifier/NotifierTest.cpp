/*
 * Checks the notifier hand-off between a waiting game thread and the UI thread, and the message
 * boxes built on it. PostAndWait blocks its caller until the UI side calls complete.
 * AskFromGameThread plays both roles, so Show can run on a second thread while this one serves the
 * requests.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/messagebox/CMessageBox.h"
#include "engine/core/messagebox/MessageBox.h"
#include "engine/core/notifier/CNotifier.h"
#include "engine/core/notifier/ScriptedAnswers.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/core/notifier/GameThread.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	TEST(Notifier, RequestIsServedWhileTheRequesterWaits)
	{
		test::TestEngine engine(false);
		IBrixNotifier* const notifier = BrixEngine::GetNotifier();
		// An idle notifier reports request 0 and result 0.
		EXPECT_EQ(notifier->getRequest(), 0);
		EXPECT_EQ(notifier->getResult(), 0);

		std::atomic<int32> result{ -1 };
		std::thread game([&] { result = detail::PostAndWait(77); });
		// Spins until the posted kind becomes visible.
		while (notifier->getRequest() == 0)
		{
			::Sleep(1);
		}
		// The requester stays blocked until the UI side completes.
		EXPECT_EQ(notifier->getRequest(), 77);
		// No result exists until complete is called.
		EXPECT_FALSE(notifier->getResult().has_value());
		::Sleep(60);
		// The result is still -1 after 60 ms, so the game thread is blocked inside PostAndWait.
		EXPECT_EQ(result, -1);
		// complete wakes the requester with the value and resets the request to 0.
		notifier->complete(1234);
		game.join();
		EXPECT_EQ(result, 1234);
		EXPECT_EQ(notifier->getRequest(), 0);

		// A kind nobody serves completes with 0.
		EXPECT_EQ(test::AskFromGameThread([] { return detail::PostAndWait(42); }), 0);
	}

	TEST(MessageBoxes, ScriptedAnswersGoThroughTheNotifier)
	{
		test::TestEngine engine(false);
		test::LogCapture log;
		// Answers stay queued across calls, so leftovers from earlier tests are cleared first.
		detail::ClearScriptedAnswers();
		// Without a scripted answer the default button decides, clamped into range, so -5 picks
		// the first button and 9 the last. A name that the style lacks gives Cancel, TryAgain
		// counts as Retry, and an unknown style answers OK.
		const struct
		{
			MessageBoxStyle style;

			int32 defaultButton;

			const wchar_t* answer;

			MessageBoxSelection selection;
		} cases[] = {
			{ MessageBoxStyle::OKCancel, 1, L"Cancel", MessageBoxSelection::Cancel },
			{ MessageBoxStyle::OKCancel, 1, nullptr, MessageBoxSelection::Cancel },
			{ MessageBoxStyle::OKCancel, -5, nullptr, MessageBoxSelection::OK },
			{ MessageBoxStyle::YesNo, 9, nullptr, MessageBoxSelection::No },
			{ MessageBoxStyle::YesNoCancel, 0, L"No", MessageBoxSelection::No },
			{ MessageBoxStyle::RetryCancel, 0, L"Retry", MessageBoxSelection::Retry },
			{ MessageBoxStyle::CancelTryContinue, 0, L"TryAgain", MessageBoxSelection::Retry },
			{ MessageBoxStyle::CancelTryContinue, 0, L"Continue", MessageBoxSelection::Continue },
			{ MessageBoxStyle::OK, 0, L"Ignore", MessageBoxSelection::Cancel },
			{ MessageBoxStyle::OK, 0, L"nonsense", MessageBoxSelection::Cancel },
			{ static_cast<MessageBoxStyle>(42), 0, nullptr, MessageBoxSelection::OK },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(testing::Message() << "style " << static_cast<int32>(c.style) << ", answer " << (c.answer ? c.answer : L"(none)"));
			if (c.answer)
			{
				detail::ScriptAnswer(c.answer);
			}
			const MessageBoxSelection selection = test::AskFromGameThread([&] {
				return MessageBox::Show(L"Kestrova", L"保存しますか？", c.style, c.defaultButton);
			});
			EXPECT_EQ(selection, c.selection);
		}
		EXPECT_TRUE(log.contains(L"Scripted answer to the message box: \"Retry\""));
	}

	TEST(MessageBoxes, FlagsCarryButtonsClampedDefaultAndSystemModal)
	{
		// The default index is clamped to 0–3, which maps to MB_DEFBUTTON1–4 whatever the button
		// count. An unknown style falls back to MB_OK, and every result is system-modal.
		EXPECT_EQ(detail::MessageBoxFlags(MessageBoxStyle::OKCancel, 1), static_cast<uint32>(MB_OKCANCEL | MB_DEFBUTTON2 | MB_SYSTEMMODAL));
		EXPECT_EQ(detail::MessageBoxFlags(MessageBoxStyle::YesNo, -5), static_cast<uint32>(MB_YESNO | MB_DEFBUTTON1 | MB_SYSTEMMODAL));
		EXPECT_EQ(detail::MessageBoxFlags(MessageBoxStyle::CancelTryContinue, 9), static_cast<uint32>(MB_CANCELTRYCONTINUE | MB_DEFBUTTON4 | MB_SYSTEMMODAL));
		EXPECT_EQ(detail::MessageBoxFlags(static_cast<MessageBoxStyle>(-1), 0), static_cast<uint32>(MB_OK | MB_SYSTEMMODAL));
	}

	TEST(MessageBoxes, RealBoxClosedByItsCloseBoxAnswersCancel)
	{
		test::TestEngine engine(false);
		// Without test mode the system's own box appears; a watcher closes it as a person would.
		wchar_t saved[16] = {};
		// The variable is saved and removed so that the real system box appears, then restored
		// afterwards.
		const bool hadTestMode = ::GetEnvironmentVariableW(L"BRX_TEST_MODE", saved, 16) != 0;
		::SetEnvironmentVariableW(L"BRX_TEST_MODE", nullptr);
		std::atomic<bool> stop{ false };
		std::thread watcher([&] {
			while (!stop)
			{
				// Once found by its class and caption, the box gets WM_CLOSE every 20 ms until the
				// run stops the watcher.
				if (const HWND box = ::FindWindowW(L"#32770", L"Brix box test"))
				{
					::PostMessageW(box, WM_CLOSE, 0, 0);
				}
				::Sleep(20);
			}
		});
		const MessageBoxSelection selection = test::AskFromGameThread([] {
			return MessageBox::Show(L"Brix box test", L"閉じてください", MessageBoxStyle::OKCancel, 0);
		});
		stop = true;
		watcher.join();
		if (hadTestMode)
		{
			::SetEnvironmentVariableW(L"BRX_TEST_MODE", saved);
		}
		// Closing the box through its close message answers Cancel.
		EXPECT_EQ(selection, MessageBoxSelection::Cancel);
	}
}
