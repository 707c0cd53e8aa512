/*
 * Runs the jobs on a pool of threads that each claim the next index from a shared atomic counter,
 * with the calling thread working too. Any job returning false makes the whole run return false.
 */
#include "tools/content/Jobs.h"
#include <algorithm>
#include <atomic>
#include <thread>

namespace brx::content
{
	bool RunJobs(const Jobs& jobs)
	{
		std::atomic<size_t> next{ 0 };
		std::atomic<bool> ok{ true };
		const auto work = [&] {
			for (size_t i = next++; i < jobs.size(); i = next++)
			{
				if (!jobs[i]())
				{
					ok = false;
				}
			}
		};
		std::vector<std::thread> threads;
		const unsigned count = std::max(1u, std::min(std::thread::hardware_concurrency(), static_cast<unsigned>(jobs.size())));
		for (unsigned t = 1; t < count; ++t)
		{
			threads.emplace_back(work);
		}
		work();
		for (std::thread& thread : threads)
		{
			thread.join();
		}
		return ok;
	}
}
