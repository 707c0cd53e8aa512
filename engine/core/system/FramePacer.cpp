#include "engine/core/system/FramePacer.h"
#include <windows.h>
#include "engine/core/time/Time.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace brx
{
	namespace
	{
		constexpr uint64 NanosecPerSec = 1'000'000'000;

		// How long before the deadline the timer hands over to the spin. A high-resolution
		// timer wakes within a fraction of a millisecond; a plain one, with the 1 ms system
		// timer period requested below, within about 2 ms.
		constexpr uint64 HighResolutionMargin = 700'000;

		constexpr uint64 PlainMargin = 2'000'000;
	}

	FramePacer::FramePacer(const uint32 framesPerSecond)
		: m_framesPerSecond(framesPerSecond ? framesPerSecond : 60)
	{
		m_timer = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
		m_highResolution = (m_timer != nullptr);
		if (!m_timer)
		{
			// Before Windows 10 1803 the flag is refused; a plain timer follows the system
			// timer period, so ask for 1 ms while the pacer lives.
			m_timer = ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
			::timeBeginPeriod(1);
		}
	}

	FramePacer::~FramePacer()
	{
		if (m_timer)
		{
			::CloseHandle(m_timer);
		}
		if (!m_highResolution)
		{
			::timeEndPeriod(1);
		}
	}

	uint64 FramePacer::nextDeadline(const uint64 nowNanosec)
	{
		if (!m_started)
		{
			m_started = true;
			m_origin = nowNanosec;
			m_frame = 0;
			return 0;
		}
		++m_frame;
		const uint64 deadline = m_origin + Time::detail::CounterToUnits(m_frame, m_framesPerSecond, NanosecPerSec);
		if (nowNanosec < deadline)
		{
			return deadline;
		}
		// A frame late by less than a frame is absorbed by the schedule; a longer stall
		// starts it again, so the frames it cost are not raced through afterwards.
		const uint64 period = NanosecPerSec / m_framesPerSecond;
		if (nowNanosec - deadline > period)
		{
			m_origin = nowNanosec;
			m_frame = 0;
		}
		return 0;
	}

	void FramePacer::pace()
	{
		const uint64 deadline = nextDeadline(Time::GetNanosec());
		if (deadline != 0)
		{
			waitUntil(deadline);
		}
	}

	void FramePacer::waitUntil(const uint64 deadlineNanosec)
	{
		const uint64 margin = m_highResolution ? HighResolutionMargin : PlainMargin;
		uint64 now = Time::GetNanosec();
		if (now + margin < deadlineNanosec)
		{
			const uint64 sleep = deadlineNanosec - margin - now;
			bool waited = false;
			if (m_timer)
			{
				// Relative due time, in 100 ns units, negative.
				LARGE_INTEGER due;
				due.QuadPart = -static_cast<LONGLONG>(sleep / 100);
				waited = ::SetWaitableTimer(m_timer, &due, 0, nullptr, nullptr, FALSE)
					&& ::WaitForSingleObject(m_timer, INFINITE) == WAIT_OBJECT_0;
			}
			if (!waited)
			{
				::Sleep(static_cast<DWORD>(sleep / 1'000'000));
			}
		}
		// The last fraction: the timer's wake-up is not exact enough for it.
		while ((now = Time::GetNanosec()) < deadlineNanosec)
		{
			YieldProcessor();
		}
	}
}
