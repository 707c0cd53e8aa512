// Stand-in until the SoundTouch component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixSoundTouch
	{
	public:
		virtual ~IBrixSoundTouch() = default;
	};

	class CSoundTouch final : public IBrixSoundTouch
	{
	public:
		CSoundTouch() = default;
	};
}
