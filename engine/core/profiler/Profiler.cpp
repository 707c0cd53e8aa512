/*
 * Reads the profiler's frame rate, and sets the churn warning by writing its configuration key
 * rather than the profiler itself.
 */
#include "engine/core/profiler/Profiler.h"
#include "engine/core/config/IBrixConfig.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/profiler/IBrixProfiler.h"

namespace brx
{
	namespace Profiler
	{
		int32 FPS()
		{
			return BrixEngine::GetProfiler()->getFPS();
		}

		void EnableWarning(const bool enabled)
		{
			BrixEngine::GetConfig()->setBool(L"Profiler.bWarning", enabled);
		}
	}
}
