// Stand-in until the Midi component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixMidi
	{
	public:
		virtual ~IBrixMidi() = default;
	};

	class CMidi final : public IBrixMidi
	{
	public:
		CMidi() = default;
	};
}
