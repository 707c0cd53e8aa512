// The build's content generator: brx_content <output folder>. Draws the game's
// pictures, synthesises its sounds and lays out the sample stages into
// <output>/Texture, <output>/Sound and <output>/Stage.
#include <cstdio>
#include "tools/content/Sounds.h"
#include "tools/content/Stages.h"
#include "tools/content/Textures.h"

int wmain(int argc, wchar_t** argv)
{
	if (argc != 2)
	{
		std::fwprintf(stderr, L"usage: brx_content <output folder>\n");
		return 1;
	}
	brx::String root(argv[1]);
	if (!root.endsWith(L"/"))
	{
		root += L"/";
	}
	brx::content::Jobs jobs;
	// The slow ones first, so they do not finish last on one thread.
	brx::content::AddSoundJobs(root, jobs);
	brx::content::AddTextureJobs(root, jobs);
	brx::content::AddStageJobs(root, jobs);
	return brx::content::RunJobs(jobs) ? 0 : 1;
}
