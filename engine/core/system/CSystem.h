#pragma once
#include <atomic>
#include "engine/core/system/FramePacer.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/core/types/Optional.h"

namespace brx
{
	class CSystem final : public IBrixSystem
	{
	public:
		// The event word is process-wide; a new system starts it from 0.
		CSystem();

		~CSystem() override;

		bool init() override;

		void exit() override;

		bool update() override;

		void reportEvent(uint32 events) override;

		void setExitEvent(uint32 mask) override;

		[[nodiscard]] uint32 getPreviousEvent() override;

		void closeWindow() override;

		[[nodiscard]] uint32 getFrameCount() override;

		void resetFrameCount() override;

		// Game thread: false when the event word holds an event of the exit mask. Other
		// events are cleared, and the word is only ever cleared of what was examined.
		bool checkExitEvent();

		// Any thread: the event word holds an event of the exit mask, so the program is ending.
		[[nodiscard]] bool exitPending() const noexcept;

		// 0 constructed, 1 initialised, 2 between frames, 3 while overlays are drawn.
		[[nodiscard]] int32 getState() const noexcept { return m_state; }

	private:
		// Set by the game thread, read by any thread that waits (exitPending).
		std::atomic<uint32> m_exitMask = 3;

		uint32 m_previousEvent = 0;

		uint32 m_frameCount = 0;

		int32 m_state = 0;

		// COM is released only by the system that started it.
		bool m_comInitialized = false;

		// Test mode: the run ends as System::Exit does after this many frames.
		Optional<uint32> m_frameLimit;

		// At most 60 frames a second, however fast the display's vertical sync lets the present go.
		FramePacer m_pacer;

		void logStartMessages();

		// False when the start-up step with that name must fail (test mode), or when ok is false.
		static bool stepSucceeds(const wchar_t* name, bool ok);

		bool drawOverlays();
	};
}
