#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	// Holds the frame loop to a fixed rate whatever the display's refresh: after the present,
	// the rest of the frame is waited out on a high-resolution timer, with a short spin for
	// the last fraction. Frames are scheduled against absolute deadlines so the rate does not
	// drift; after a stall of more than a frame the schedule starts again from now instead of
	// running the missed frames back to back.
	class FramePacer
	{
	public:
		explicit FramePacer(uint32 framesPerSecond = 60);

		~FramePacer();

		FramePacer(const FramePacer&) = delete;

		FramePacer& operator=(const FramePacer&) = delete;

		// Called once a frame after its present: returns at the frame's deadline, at once when
		// that has passed.
		void pace();

		// The schedule alone: given the clock (ns), the deadline to wait for, or 0 when the
		// frame may start now. Advances the schedule by one frame.
		[[nodiscard]] uint64 nextDeadline(uint64 nowNanosec);

		// False when the system has no high-resolution waitable timer and a plain one is used.
		[[nodiscard]] bool highResolution() const noexcept { return m_highResolution; }

	private:
		void waitUntil(uint64 deadlineNanosec);

		uint32 m_framesPerSecond;

		// The waitable timer (a HANDLE); null when none could be made, then Sleep stands in.
		void* m_timer = nullptr;

		bool m_highResolution = false;

		bool m_started = false;

		// Deadline n is m_origin + n / m_framesPerSecond seconds, computed whole each time.
		uint64 m_origin = 0;

		uint64 m_frame = 0;
	};
}
