#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "engine/core/system/CSystem.h"
#include "engine/core/system/WindowEvent.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		struct ExitCase
		{
			uint32 mask;

			uint32 reported;

			// Empty when the frame goes on.
			const wchar_t* logged;
		};

		class ExitEventTable : public testing::TestWithParam<ExitCase>
		{
		};

		constexpr ExitCase ExitCases[] = {
			{ 3, WindowEvent::EscapeKey | WindowEvent::AnyKey, L"System::Update() : ExitEvent EscapeKey" },
			{ 1, WindowEvent::EscapeKey | WindowEvent::AnyKey, L"" },
			{ 3, WindowEvent::CloseButton | WindowEvent::ExitRequest, L"System::Update() : ExitEvent CloseButton" },
			{ 0x3F, WindowEvent::LeftClick, L"System::Update() : ExitEvent LeftClick" },
			{ 0x3F, WindowEvent::RightClick | WindowEvent::AnyKey, L"System::Update() : ExitEvent RightClick" },
			{ 0x3F, WindowEvent::Unfocus, L"System::Update() : ExitEvent Unfocus" },
			{ 0x20, WindowEvent::AnyKey, L"System::Update() : ExitEvent AnyKey" },
			{ 0, WindowEvent::ExitRequest, L"System::Update() : ExitEvent System::Exit() called" },
			{ 0, WindowEvent::CloseButton | WindowEvent::LeftClick, L"" },
		};
	}

	TEST_P(ExitEventTable, HitsOnlyMaskedEventsAndNamesTheFirst)
	{
		const ExitCase& c = GetParam();
		test::LogCapture log;
		CSystem system;
		system.setExitEvent(c.mask);
		system.reportEvent(c.reported);

		const bool hit = *c.logged != 0;
		EXPECT_EQ(system.checkExitEvent(), !hit);
		EXPECT_EQ(system.getPreviousEvent(), c.reported);
		if (hit)
		{
			ASSERT_EQ(log.texts(), std::vector<String>{ String(c.logged) });
			// The word is kept, so every later frame fails and logs again.
			EXPECT_FALSE(system.checkExitEvent());
			EXPECT_EQ(log.lines().size(), 2u);
		}
		else
		{
			EXPECT_TRUE(log.lines().empty());
			// Events outside the mask show for one frame only.
			EXPECT_TRUE(system.checkExitEvent());
			EXPECT_EQ(system.getPreviousEvent(), 0u);
		}
	}

	INSTANTIATE_TEST_SUITE_P(System, ExitEventTable, testing::ValuesIn(ExitCases));

	TEST(SystemExitEvents, RepeatedReportsLeaveOneBit)
	{
		CSystem system;
		system.setExitEvent(0);
		system.reportEvent(WindowEvent::LeftClick);
		system.reportEvent(WindowEvent::LeftClick);
		EXPECT_TRUE(system.checkExitEvent());
		EXPECT_EQ(system.getPreviousEvent(), uint32(WindowEvent::LeftClick));
	}

	TEST(SystemExitEvents, ReportsAfterExitChangeNothing)
	{
		test::LogCapture log;
		CSystem system;
		system.exit();
		system.reportEvent(WindowEvent::CloseButton);
		system.exit();
		EXPECT_FALSE(system.checkExitEvent());
		EXPECT_EQ(system.getPreviousEvent(), uint32(WindowEvent::ExitRequest));
		EXPECT_EQ(log.texts(), std::vector<String>{ L"System::Update() : ExitEvent System::Exit() called" });
	}

	// A close press that arrives while the frame clears events outside the mask must
	// still end the program: the frame may only clear what it looked at.
	TEST(SystemExitEvents, CloseReportedDuringTheCheckIsNeverLost)
	{
		constexpr int32 Trials = 60;
		int32 lost = 0;
		for (int32 trial = 0; trial < Trials; ++trial)
		{
			// A new system starts from an empty word.
			CSystem system;
			system.setExitEvent(WindowEvent::CloseButton);
			std::atomic<bool> stop{ false };
			std::atomic<bool> closed{ false };
			// Unmasked events keep the word non-zero, so the check clears it all the time.
			std::thread clicks([&] {
				while (!stop)
				{
					system.reportEvent(WindowEvent::LeftClick);
				}
			});
			std::thread close([&] {
				for (int32 spin = 0; spin < (trial % 7) * 200; ++spin)
				{
					std::atomic_signal_fence(std::memory_order_seq_cst);
				}
				system.reportEvent(WindowEvent::CloseButton);
				closed = true;
			});
			bool seen = false;
			while (!closed && !seen)
			{
				seen = !system.checkExitEvent();
			}
			close.join();
			stop = true;
			clicks.join();
			if (!seen && system.checkExitEvent())
			{
				++lost;
			}
		}
		EXPECT_EQ(lost, 0);
	}
}
