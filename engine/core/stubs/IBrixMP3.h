// Stand-in until the MP3 component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixMP3
	{
	public:
		virtual ~IBrixMP3() = default;

		virtual bool init() = 0;
	};

	class CMP3 final : public IBrixMP3
	{
	public:
		bool init() override { return true; }
	};
}
