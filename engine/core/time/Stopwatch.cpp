/*
 * Times against Time::GetMillisec. start and restart record a start time, ms subtracts that time
 * from the clock, and reset returns to the unstarted state.
 */
#include "engine/core/time/Stopwatch.h"
#include "engine/core/time/Time.h"

namespace brx
{
	void Stopwatch::start() noexcept
	{
		if (!m_paused)
		{
			return;
		}
		m_startTime = Time::GetMillisec();
		m_started = true;
		m_paused = false;
	}

	uint32 Stopwatch::ms() const noexcept
	{
		if (!m_started)
		{
			return 0;
		}
		if (m_paused)
		{
			return m_accumulated;
		}
		// Unsigned subtraction keeps the difference right across one wrap of the clock.
		return Time::GetMillisec() - m_startTime + m_accumulated;
	}

	void Stopwatch::reset() noexcept
	{
		m_accumulated = 0;
		m_started = false;
		m_paused = true;
	}

	void Stopwatch::restart() noexcept
	{
		m_accumulated = 0;
		m_startTime = Time::GetMillisec();
		m_started = true;
		m_paused = false;
	}
}
