#pragma once
#include "engine/core/text/String.h"
#include "tools/content/Jobs.h"

namespace brx::content
{
	// Adds the jobs that synthesise the effects, cut-in sounds and the two music
	// loops under root ("<root>/Sound/...").
	void AddSoundJobs(const String& root, Jobs& jobs);
}
