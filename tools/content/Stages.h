#pragma once
#include "engine/core/text/String.h"
#include "tools/content/Jobs.h"

namespace brx::content
{
	// The sample stages: "Stage/<name>/map.csv" and its "thumb.png" for each, and the editor's
	// starting stage "Editor/map.csv" with its "thumb.png".
	void AddStageJobs(const String& root, Jobs& jobs);
}
