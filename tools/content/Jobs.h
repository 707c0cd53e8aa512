#pragma once
#include <functional>
#include <vector>

namespace brx::content
{
	// Independent pieces of work, each writing its own files; false reports a failure.
	using Jobs = std::vector<std::function<bool()>>;

	// Runs the jobs on every hardware thread; true when all of them succeed.
	bool RunJobs(const Jobs& jobs);
}
