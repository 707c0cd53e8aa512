#pragma once
#include "engine/media/mf/IBrixMF.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx::test
{
	// An engine whose only started component is Media Foundation: the video player and
	// writer take their entry points from it. ready() is false where it cannot start.
	class MFEngine
	{
	public:
		MFEngine()
			: m_engine(false), m_ready(BrixEngine::GetMF()->init())
		{
		}

		[[nodiscard]] bool ready() const noexcept { return m_ready; }

	private:
		TestEngine m_engine;

		bool m_ready;
	};
}
