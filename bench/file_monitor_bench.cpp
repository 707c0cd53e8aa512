// What a file watch costs: starting the watch of one file's folder, next to a watch of the
// whole volume with its subtree (under Wine a drive root can be the host's whole file
// system), and one frame's update with many watched files.
// Run by hand: brx_file_monitor_bench.exe [files] [--root]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <windows.h>
#include "engine/core/filemonitor/CFileMonitor.h"
#include "engine/data/filesystem/FileSystem.h"

namespace
{
	template <class Function>
	double Milliseconds(Function&& function)
	{
		const auto start = std::chrono::steady_clock::now();
		function();
		return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
	}
}

int main(int argc, char** argv)
{
	const int files = (argc > 1 && std::atoi(argv[1]) > 0) ? std::atoi(argv[1]) : 1000;
	const bool root = argc > 2 && std::strcmp(argv[2], "--root") == 0;
	const brx::String folder = brx::FileSystem::TempDirectoryPath() + L"brx-file-monitor-bench/";
	brx::FileSystem::CreateDirectories(folder);

	std::unique_ptr<brx::DirectoryWatcher> watcher;
	std::printf("%-40s %9.2f ms\n", "watch of one folder: start",
		Milliseconds([&] { watcher = std::make_unique<brx::DirectoryWatcher>(folder, false); }));
	std::printf("%-40s %9.2f ms\n", "watch of one folder: end", Milliseconds([&] { watcher.reset(); }));
	if (root)
	{
		const brx::String volume = brx::FileSystem::VolumePath(folder);
		std::printf("%-40s %9.2f ms\n", "watch of the volume and subtree: start",
			Milliseconds([&] { watcher = std::make_unique<brx::DirectoryWatcher>(volume, true); }));
		std::printf("%-40s %9.2f ms\n", "watch of the volume and subtree: end", Milliseconds([&] { watcher.reset(); }));
	}

	brx::CFileMonitor monitor;
	monitor.init();
	const double creating = Milliseconds([&]
	{
		for (int i = 0; i < files; ++i)
		{
			(void)monitor.create(folder + brx::String(L"file" + std::to_wstring(i) + L".txt"));
		}
	});
	std::printf("%-40s %9.2f us/file (%zu watch)\n", "monitors of files in one folder", creating * 1000.0 / files, monitor.watchCount());
	const int frames = 1000;
	const double updating = Milliseconds([&]
	{
		for (int i = 0; i < frames; ++i)
		{
			monitor.update();
		}
	});
	std::printf("%-40s %9.2f us/frame\n", "update, nothing changed", updating * 1000.0 / frames);
	brx::FileSystem::Remove(folder);
	return 0;
}
