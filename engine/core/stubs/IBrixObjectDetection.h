// Stand-in until the ObjectDetection component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixObjectDetection
	{
	public:
		virtual ~IBrixObjectDetection() = default;
	};

	class CObjectDetection final : public IBrixObjectDetection
	{
	public:
		CObjectDetection() = default;
	};
}
