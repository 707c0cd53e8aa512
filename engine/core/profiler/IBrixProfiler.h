#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	// Counts of the last composed frame, added to by the renderers.
	struct FrameStatistics
	{
		int32 deferredDrawCalls = 0;

		int32 forwardDrawCalls = 0;

		int32 drawCalls2D = 0;

		int32 fullScreenPasses = 0;
	};

	// Frame rate, per-frame draw statistics and the guard against assets recreated every frame.
	class IBrixProfiler
	{
	public:
		virtual ~IBrixProfiler() = default;

		virtual bool init() = 0;

		virtual void tickFPS() = 0;

		virtual void beginFrameStatistics() = 0;

		[[nodiscard]] virtual int32 getFPS() = 0;

		// Any thread.
		virtual void reportAssetCreation() = 0;

		// Any thread: the last copy of a handle may go anywhere.
		virtual void reportAssetRelease() = 0;

		// False when the program must end.
		virtual bool checkAssetChurn() = 0;

		[[nodiscard]] virtual const FrameStatistics& getStatistics() = 0;

		virtual void addDeferredDrawCalls(int32 count) = 0;

		virtual void addForwardDrawCalls(int32 count) = 0;

		virtual void add2DDrawCalls(int32 count) = 0;

		virtual void addFullScreenPasses(int32 count) = 0;
	};
}
