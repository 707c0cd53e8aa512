#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/core/system/WindowEvent.h"
#include "engine/core/types/Types.h"

namespace brx::test
{
	// Reports the window's close to the running engine, as its window procedure does on the
	// UI thread, from a thread of its own as soon as `ready` holds (looked at every 10 ms, for
	// 60 s at most), while the test's thread is blocked in the call under test.
	class WindowCloseAfter
	{
	public:
		using Clock = std::chrono::steady_clock;

		explicit WindowCloseAfter(std::function<bool()> ready)
			: m_thread([this, ready = std::move(ready)]
				{
					const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
					while (!ready() && Clock::now() < end)
					{
						std::this_thread::sleep_for(std::chrono::milliseconds(10));
					}
					m_closedAt = Clock::now();
					BrixEngine::GetSystem()->reportEvent(WindowEvent::CloseButton);
					m_closed = true;
				}) {}

		~WindowCloseAfter()
		{
			m_thread.join();
		}

		WindowCloseAfter(const WindowCloseAfter&) = delete;

		WindowCloseAfter& operator=(const WindowCloseAfter&) = delete;

		// Milliseconds from the close to now; -1 while it has not come.
		[[nodiscard]] int64 msSinceClose() const
		{
			return m_closed ? std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_closedAt).count() : -1;
		}

	private:
		Clock::time_point m_closedAt;

		std::atomic<bool> m_closed = false;

		std::thread m_thread;
	};
}
