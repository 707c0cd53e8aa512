#pragma once
#include "engine/core/text/String.h"
#include "tools/content/Jobs.h"

namespace brx::content
{
	// The sample stages: "Stage/<name>/map.csv" and its "thumb.png" for each.
	void AddStageJobs(const String& root, Jobs& jobs);
}
