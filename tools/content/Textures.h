#pragma once
#include "engine/core/text/String.h"
#include "tools/content/Jobs.h"

namespace brx::content
{
	// Adds the jobs that draw every picture of the texture archive, the skin table
	// and the sheet description under root ("<root>/Texture/...").
	void AddTextureJobs(const String& root, Jobs& jobs);
}
