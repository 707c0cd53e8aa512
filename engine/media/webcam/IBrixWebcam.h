#pragma once
#include "engine/core/types/Types.h"
#include "engine/core/types/Optional.h"

namespace brx
{
	class IBrixWebcam
	{
	public:
		virtual ~IBrixWebcam() = default;

		// Once per frame: handles the question's buttons.
		virtual void update() = 0;

		// Empty while unanswered; otherwise whether the camera may be used.
		virtual Optional<bool> getPermission() = 0;

		// Asks, unless a question is showing or the camera is already allowed.
		virtual void requestPermission() = 0;
	};
}
