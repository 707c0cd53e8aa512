// Cost of one save that replaces a file whole, as the game saves "map.csv" (a few KB) and a
// screenshot (about a MB): with the bytes put on the disk before a written-through rename,
// and, for comparison, with a plain rename that leaves both to the system's cache.
// Run by hand: brx_data_replace_bench.exe [saves]; the files go to the working folder,
// which should lie on the disk being measured.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <windows.h>
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/filesystem/ReplacingWrite.h"

namespace
{
	namespace fs = brx::FileSystem;

	// The replace as it was before the bytes were flushed: the cache decides when they land.
	const fs::detail::ReplaceCalls& CachedCalls()
	{
		static const fs::detail::ReplaceCalls calls{
			[](const brx::String&) { return true; },
			[](const brx::String& from, const brx::String& to, brx::uint32)
			{
				return ::MoveFileExW(fs::FullPath(from).c_str(), fs::FullPath(to).c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
			},
		};
		return calls;
	}

	void Measure(const char* name, const brx::String& path, const std::vector<brx::uint8>& bytes, const int saves,
		const fs::detail::ReplaceCalls& calls)
	{
		std::vector<double> ms;
		for (int i = 0; i < saves; ++i)
		{
			const auto start = std::chrono::steady_clock::now();
			const fs::ReplaceResult result = fs::detail::WriteReplacing(path, [&](const brx::String& temporaryPath)
			{
				brx::BinaryWriter writer(temporaryPath, brx::OpenMode::Trunc);
				const bool written = writer.write(bytes.data(), bytes.size()) == bytes.size();
				writer.close();
				return written;
			}, calls);
			ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
			if (result != fs::ReplaceResult::Replaced)
			{
				std::printf("%s: save %d failed\n", name, i);
				return;
			}
		}
		std::sort(ms.begin(), ms.end());
		double total = 0;
		for (const double m : ms)
		{
			total += m;
		}
		std::printf("%-44s median %8.3f ms  mean %8.3f ms  max %8.3f ms\n", name, ms[ms.size() / 2], total / ms.size(), ms.back());
	}
}

int main(int argc, char** argv)
{
	const int saves = (argc > 1) ? std::max(1, std::atoi(argv[1])) : 50;
	const brx::String folder = fs::InitialPath() + L"replace_bench/";
	fs::CreateDirectories(folder);
	const struct
	{
		const char* cached;
		const char* durable;
		const wchar_t* name;
		size_t size;
	} files[] = {
		{ "map.csv (4 KB), rename only", "map.csv (4 KB), flushed + write-through", L"map.csv", 4 << 10 },
		{ "screenshot (1 MB), rename only", "screenshot (1 MB), flushed + write-through", L"shot.png", 1 << 20 },
	};
	for (const auto& file : files)
	{
		const std::vector<brx::uint8> bytes(file.size, 0x5A);
		const brx::String path = folder + file.name;
		Measure(file.cached, path, bytes, saves, CachedCalls());
		Measure(file.durable, path, bytes, saves, fs::detail::SystemReplaceCalls());
	}
	fs::Remove(folder);
	return 0;
}
