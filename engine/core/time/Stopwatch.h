#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	// Milliseconds on the system millisecond clock; it can be started, reset
	// and restarted, but not paused.
	class Stopwatch
	{
	public:
		Stopwatch() noexcept = default;

		// A running stopwatch keeps its start time.
		void start() noexcept;

		// 0 before the first start; wraps with the clock after about 49.7 days.
		[[nodiscard]] uint32 ms() const noexcept;

		void reset() noexcept;

		void restart() noexcept;

		[[nodiscard]] bool isStarted() const noexcept { return m_started; }

		[[nodiscard]] bool isRunning() const noexcept { return m_started && !m_paused; }

	private:
		uint32 m_startTime = 0;

		uint32 m_accumulated = 0;

		bool m_started = false;

		bool m_paused = true;
	};
}
