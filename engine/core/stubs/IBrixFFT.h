// Stand-in until the FFT component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixFFT
	{
	public:
		virtual ~IBrixFFT() = default;

		virtual bool init() = 0;
	};

	class CFFT final : public IBrixFFT
	{
	public:
		bool init() override { return true; }
	};
}
