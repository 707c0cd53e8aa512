#pragma once
#include "engine/media/soundtouch/CSoundTouch.h"
#include "tests/media/support/MediaFixtures.h"

namespace brx::test
{
	// A stretching component on the deps prefix's library (or on a missing file), standing in for
	// the engine's while it lives.
	class SoundTouchStandIn
	{
	public:
		explicit SoundTouchStandIn(const bool withLibrary = true)
			: m_component(withLibrary ? RuntimeLibrary(L"SoundTouch\\SoundTouch.dll") : String(L"C:\\no such folder\\SoundTouch.dll"))
			, m_previous(detail::SoundTouchComponent)
		{
			detail::SoundTouchComponent = &m_component;
		}

		~SoundTouchStandIn()
		{
			detail::SoundTouchComponent = m_previous;
		}

		SoundTouchStandIn(const SoundTouchStandIn&) = delete;

		SoundTouchStandIn& operator=(const SoundTouchStandIn&) = delete;

		[[nodiscard]] CSoundTouch& component() noexcept { return m_component; }

	private:
		CSoundTouch m_component;

		IBrixSoundTouch* m_previous;
	};
}
