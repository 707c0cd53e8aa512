#pragma once
#include "engine/core/engine/BrixEngine.h"
#include "engine/media/soundtouch/IBrixSoundTouch.h"
#include "engine/media/soundtouch/WaveStretcher.h"

namespace brx::detail
{
	// A sound stream's tempo and pitch stretcher: the engine's streaming stretcher, used only
	// while the stretching library is there (without it tempo and pitch are only stored).
	class SoundStretcher : public WaveStretcher
	{
	public:
		using WaveStretcher::WaveStretcher;

		[[nodiscard]] static bool IsAvailable()
		{
			IBrixSoundTouch* const soundTouch = BrixEngine::Exists() ? BrixEngine::GetSoundTouch() : nullptr;
			return soundTouch != nullptr && soundTouch->isAvailable();
		}
	};
}
