// Stand-in until the Webcam component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixWebcam
	{
	public:
		virtual ~IBrixWebcam() = default;

		virtual bool update() = 0;
	};

	class CWebcam final : public IBrixWebcam
	{
	public:
		bool update() override { return true; }
	};
}
