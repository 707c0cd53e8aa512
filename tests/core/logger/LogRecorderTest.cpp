#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "engine/core/logger/LogRecorder.h"
#include "engine/core/logger/Logger.h"
#include "tests/support/LogCapture.h"

using namespace brx;

// Decoding workers record what they log, and word their messages by id through the shared
// logger while they run: many at once, each on ids the logger has not seen, must all get
// their own text, kept for the logger's life, and the logger must live through it.
// Repeated, as threads that meet by chance do not meet every time.
TEST(LogRecorderTest, ThreadsWordMessagesThroughTheSharedLoggerAtOnce)
{
	constexpr uint32 Rounds = 10;
	constexpr uint32 Threads = 8;
	constexpr uint32 Messages = 20000;
	for (uint32 round = 0; round < Rounds; ++round)
	{
		SCOPED_TRACE(round);
		test::LogCapture shared;
		std::vector<LogRecorder> recorders(Threads);
		std::vector<const wchar_t*> texts(Threads * Messages);
		std::atomic<uint32> waiting{ Threads };
		std::atomic<uint32> wrong{ 0 };
		{
			std::vector<std::thread> threads;
			for (uint32 t = 0; t < Threads; ++t)
			{
				threads.emplace_back([t, &recorders, &texts, &waiting, &wrong]
				{
					const ScopedLogRecording recording(recorders[t]);
					// All start together, so the lookups overlap.
					--waiting;
					while (waiting != 0)
					{
					}
					for (uint32 i = 0; i < Messages; ++i)
					{
						const uint32 id = i * Threads + t;
						texts[id] = Logger::GetMessageText(id);
						if (texts[id] != L"#" + std::to_wstring(id))
						{
							++wrong;
						}
					}
					detail::LogMessageById(LogLevel::Fail, t);
				});
			}
			for (std::thread& thread : threads)
			{
				thread.join();
			}
		}
		EXPECT_EQ(wrong, 0u);
		// A text the logger lost track of would be made anew when asked again.
		uint32 lost = 0;
		for (uint32 id = 0; id < Threads * Messages; ++id)
		{
			lost += (Logger::GetMessageText(id) != texts[id]) ? 1 : 0;
		}
		EXPECT_EQ(lost, 0u);
		EXPECT_TRUE(shared.lines().empty()) << "recorded, not written";
		std::vector<String> expected;
		for (uint32 t = 0; t < Threads; ++t)
		{
			recorders[t].replay();
			expected.push_back(L"#" + std::to_wstring(t));
		}
		EXPECT_EQ(shared.texts(), expected);
	}
}
