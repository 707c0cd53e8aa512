// Stand-in until the Speech component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixSpeech
	{
	public:
		virtual ~IBrixSpeech() = default;
	};

	class CSpeech final : public IBrixSpeech
	{
	public:
		CSpeech() = default;
	};
}
