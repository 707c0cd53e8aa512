// Wall time from process start to the first presented frame (and to the process's end),
// the game against a minimal Direct3D 11 program on a window of the same size, started
// in turn, and where the game's start spends its time: the median time of each start-up
// step it marks. Needs an X display. Run by tools/bench startup, or:
// wine brx_startup_bench.exe [rounds]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>

namespace
{
	struct Timing
	{
		bool ok = false;

		double firstFrame = 0.0;

		double exited = 0.0;
	};

	[[nodiscard]] std::wstring ProgramFolder()
	{
		std::wstring path(32768, L'\0');
		path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
		return path.substr(0, path.find_last_of(L"\\/") + 1);
	}

	[[nodiscard]] double Seconds(const LARGE_INTEGER from, const LARGE_INTEGER to)
	{
		LARGE_INTEGER frequency;
		::QueryPerformanceFrequency(&frequency);
		return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
	}

	// Starts the program in its working folder and waits for its first frame, then its end.
	Timing Time(const std::wstring& program, const std::wstring& workingFolder, const int round)
	{
		const std::wstring eventName = L"brx_startup_bench_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(round);
		const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
		::SetEnvironmentVariableW(L"BRX_FIRST_FRAME_EVENT", eventName.c_str());
		std::wstring commandLine = L"\"" + program + L"\"";
		STARTUPINFOW startup = {};
		startup.cb = sizeof(startup);
		PROCESS_INFORMATION process = {};
		Timing timing;
		LARGE_INTEGER begin;
		::QueryPerformanceCounter(&begin);
		::SetEnvironmentVariableW(L"BRX_STARTUP_T0", std::to_wstring(begin.QuadPart).c_str());
		if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workingFolder.c_str(), &startup, &process))
		{
			::CloseHandle(event);
			return timing;
		}
		const HANDLE handles[2] = { event, process.hProcess };
		const DWORD first = ::WaitForMultipleObjects(2, handles, FALSE, 120000);
		LARGE_INTEGER now;
		::QueryPerformanceCounter(&now);
		timing.firstFrame = Seconds(begin, now);
		if (::WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0)
		{
			::TerminateProcess(process.hProcess, 99);
			::WaitForSingleObject(process.hProcess, 5000);
		}
		::QueryPerformanceCounter(&now);
		timing.exited = Seconds(begin, now);
		DWORD exitCode = 1;
		::GetExitCodeProcess(process.hProcess, &exitCode);
		timing.ok = (first == WAIT_OBJECT_0) && (exitCode == 0);
		::CloseHandle(process.hThread);
		::CloseHandle(process.hProcess);
		::CloseHandle(event);
		return timing;
	}

	[[nodiscard]] double Median(std::vector<double> values)
	{
		if (values.empty())
		{
			return 0.0;
		}
		std::sort(values.begin(), values.end());
		const size_t n = values.size();
		return (n % 2) ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
	}

	// Step names in the order first seen, with each run's time spent since the step before.
	struct StepProfile
	{
		std::vector<std::string> names;

		std::vector<std::vector<double>> spans;

		std::vector<std::vector<double>> ends;

		void add(const std::wstring& file)
		{
			std::ifstream in(file.c_str());
			std::string line;
			double previous = 0.0;
			std::vector<std::string> seen;
			while (std::getline(in, line))
			{
				std::istringstream fields(line);
				double ms = 0.0;
				std::string name;
				if (!(fields >> ms) || !std::getline(fields >> std::ws, name))
				{
					continue;
				}
				// A step marked twice in a run (a scene entered again) counts once.
				if (std::find(seen.begin(), seen.end(), name) != seen.end())
				{
					continue;
				}
				seen.push_back(name);
				size_t index = std::find(names.begin(), names.end(), name) - names.begin();
				if (index == names.size())
				{
					names.push_back(name);
					spans.emplace_back();
					ends.emplace_back();
				}
				spans[index].push_back(ms - previous);
				ends[index].push_back(ms);
				previous = ms;
			}
		}

		void print(const char* program) const
		{
			if (names.empty())
			{
				return;
			}
			std::printf("%s's start, median of the runs (ms): step, time since the step before, time since the launch\n", program);
			for (size_t i = 0; i < names.size(); ++i)
			{
				std::printf("  %-32s %8.1f %8.1f\n", names[i].c_str(), Median(spans[i]), Median(ends[i]));
			}
		}
	};

	struct Series
	{
		const char* name;

		std::wstring program;

		std::vector<double> firstFrames;

		std::vector<double> ends;

		int failures = 0;

		void print() const
		{
			const double best = firstFrames.empty() ? 0.0 : *std::min_element(firstFrames.begin(), firstFrames.end());
			std::printf("%-28s first frame: median %6.3f s, best %6.3f s; end: median %6.3f s; failed runs: %d\n",
				name, Median(firstFrames), best, Median(ends), failures);
		}
	};
}

int main(int argc, char** argv)
{
	const int rounds = (argc > 1) ? std::max(1, std::atoi(argv[1])) : 5;
	const std::wstring folder = ProgramFolder();
	// <build>/bench/ beside <build>/run/.
	const std::wstring game = folder + L"..\\run\\Kestrova.exe";
	const std::wstring minimal = folder + L"brx_minimal_d3d11.exe";
	if (::GetFileAttributesW(game.c_str()) == INVALID_FILE_ATTRIBUTES || ::GetFileAttributesW(minimal.c_str()) == INVALID_FILE_ATTRIBUTES)
	{
		std::printf("build the game's run folder and brx_minimal_d3d11 first\n");
		return 1;
	}
	// The game runs two frames (the first presents) in test mode, logging into a scratch folder.
	::SetEnvironmentVariableW(L"BRX_TEST_FRAMES", L"2");
	wchar_t temp[MAX_PATH + 1] = {};
	::GetTempPathW(MAX_PATH + 1, temp);
	const std::wstring scratch = std::wstring(temp) + L"brx_startup_bench_" + std::to_wstring(::GetCurrentProcessId());
	::CreateDirectoryW(scratch.c_str(), nullptr);

	const std::wstring profileFile = scratch + L"\\startup_profile.txt";
	// The minimal program marks only its entry: what the process start costs before any code runs.
	StepProfile profiles[2];

	Series series[2] = { { "minimal Direct3D 11 program", minimal, {}, {}, 0 }, { "Kestrova", game, {}, {}, 0 } };
	for (int round = 0; round < rounds; ++round)
	{
		for (Series& s : series)
		{
			::DeleteFileW(profileFile.c_str());
			::SetEnvironmentVariableW(L"BRX_STARTUP_PROFILE", profileFile.c_str());
			const Timing timing = Time(s.program, scratch, round);
			if (!timing.ok)
			{
				++s.failures;
				continue;
			}
			profiles[&s - series].add(profileFile);
			s.firstFrames.push_back(timing.firstFrame);
			s.ends.push_back(timing.exited);
		}
	}
	std::printf("%d rounds, programs started in turn\n", rounds);
	for (const Series& s : series)
	{
		s.print();
	}
	profiles[0].print("The minimal program");
	profiles[1].print("Kestrova");
	const double minimalMedian = Median(series[0].firstFrames);
	if (minimalMedian > 0.0)
	{
		std::printf("first frame, game / minimal: %.2fx (goal: at most 1.50x)\n", Median(series[1].firstFrames) / minimalMedian);
	}
	const std::wstring log = scratch + L"\\Kestrova_log.html";
	::DeleteFileW(log.c_str());
	::DeleteFileW(profileFile.c_str());
	::RemoveDirectoryW(scratch.c_str());
	return 0;
}
