// Stand-in until the TobiiEyeX component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixTobiiEyeX
	{
	public:
		virtual ~IBrixTobiiEyeX() = default;

		virtual bool update() = 0;
	};

	class CTobiiEyeX final : public IBrixTobiiEyeX
	{
	public:
		bool update() override { return true; }
	};
}
