// Mutation fuzzing of the engine's decoders from memory, one format per process:
//   brx_fuzz <format> [iterations] [--out <folder>] [--seed <n>] [--hang <seconds>] [--strict]
// Each input is written to "<folder>/<format>-current.bin" before it is decoded, so a
// crash or a hang leaves it behind. Exit status: 0 clean; 1 an exception left a
// decoder or a seed did not decode; 2 a crash; 3 a hang; 4 (--strict only) slow or
// heavy inputs.
#include <windows.h>
#include <psapi.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <thread>
#include "engine/core/format/Format.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/data/filesystem/FileSystem.h"
#include "tools/fuzzer/Targets.h"

using namespace brx;

namespace
{
	// The goals every input is measured against.
	constexpr double SlowMilliseconds = 100.0;
	// 64 MiB of working set beyond the decoder's output size counts an input as heavy.
	constexpr uint64 HeavyBytes = 64ull << 20;

	// State shared by the decode loop, the watchdog thread and the crash filter. It is global
	// because the unhandled-exception filter can reach nothing else.
	struct Watch
	{
		// Zero while idle; otherwise the performance-counter tick at which the current decode
		// began.
		std::atomic<int64> started{ 0 };

		// The highest working set sampled during the current decode. The main loop resets it to
		// the starting working set before each input.
		std::atomic<uint64> peak{ 0 };

		std::atomic<bool> stop{ false };

		double hangSeconds = 5.0;

		std::string format;

		String inputPath;

		String folder;
	};

	Watch watch;

	[[nodiscard]] int64 Ticks() noexcept
	{
		LARGE_INTEGER now;
		::QueryPerformanceCounter(&now);
		return now.QuadPart;
	}

	[[nodiscard]] double TickSeconds(const int64 ticks) noexcept
	{
		LARGE_INTEGER frequency;
		::QueryPerformanceFrequency(&frequency);
		// Converts counter ticks to seconds using the counter frequency.
		return static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
	}

	[[nodiscard]] uint64 WorkingSet() noexcept
	{
		PROCESS_MEMORY_COUNTERS counters{};
		counters.cb = sizeof(counters);
		// Returns 0 if the query fails.
		return ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters)) ? counters.WorkingSetSize : 0;
	}

	[[nodiscard]] uint64 PeakWorkingSet() noexcept
	{
		PROCESS_MEMORY_COUNTERS counters{};
		counters.cb = sizeof(counters);
		return ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters)) ? counters.PeakWorkingSetSize : 0;
	}

	void Keep(const String& name)
	{
		::CopyFileW(watch.inputPath.c_str(), (watch.folder + name).c_str(), FALSE);
	}

	[[nodiscard]] std::string Narrow(const String& text)
	{
		return CharacterSet::ToUTF8(text);
	}

	// Samples memory while an input decodes and ends the process on one that hangs.
	void Watchdog()
	{
		while (!watch.stop.load())
		{
			::Sleep(1);
			const int64 started = watch.started.load();
			if (started == 0)
			{
				continue;
			}
			uint64 current = WorkingSet();
			uint64 peak = watch.peak.load();
			// Raises peak only upward. A failed compare-exchange reloads peak, so the loop stops
			// once the stored value is at least current.
			while (current > peak && !watch.peak.compare_exchange_weak(peak, current))
			{
			}
			if (TickSeconds(Ticks() - started) > watch.hangSeconds)
			{
				const String kept = String(CharacterSet::WidenASCII(watch.format)) + L"-hang.bin";
				// The input file was written before the decode started, so it can still be copied
				// while the decoder is stuck.
				Keep(kept);
				std::printf("fuzz %s: HANG: an input took over %.0f s; kept as %s\n", watch.format.c_str(), watch.hangSeconds, Narrow(watch.folder + kept).c_str());
				std::fflush(stdout);
				::TerminateProcess(::GetCurrentProcess(), 3);
			}
		}
	}

	LONG WINAPI OnCrash(EXCEPTION_POINTERS* info)
	{
		const String kept = String(CharacterSet::WidenASCII(watch.format)) + L"-crash.bin";
		Keep(kept);
		std::printf("fuzz %s: CRASH: exception 0x%08lX; input kept as %s\n", watch.format.c_str(),
			static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode), Narrow(watch.folder + kept).c_str());
		std::fflush(stdout);
		::TerminateProcess(::GetCurrentProcess(), 2);
		return EXCEPTION_EXECUTE_HANDLER;
	}

	[[nodiscard]] bool WriteInput(const std::string& bytes)
	{
		// CREATE_ALWAYS truncates the previous input. FILE_SHARE_READ lets decoders that open the
		// file by path read it.
		const HANDLE file = ::CreateFileW(watch.inputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
		if (file == INVALID_HANDLE_VALUE)
		{
			return false;
		}
		DWORD written = 0;
		// Empty input skips WriteFile and leaves a zero-length file.
		const bool ok = bytes.empty() || (::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
		::CloseHandle(file);
		return ok;
	}

	// Bit flips, boundary values in header-sized fields, truncation and duplicated runs,
	// one to four of them an input. Offsets favour the first 64 bytes, where headers are.
	class Mutator
	{
	public:
		explicit Mutator(const uint64 seed)
			: m_random(seed) {}

		[[nodiscard]] std::string mutate(std::string bytes)
		{
			// Applies one to four edits. Cases 0–1 flip a bit, 2–3 write a field, 4 truncates, 5
			// duplicates a run, 6 writes a boundary byte, and 7 writes a random byte.
			const uint32 count = 1 + below(4);
			for (uint32 i = 0; i < count; ++i)
			{
				switch (below(8))
				{
				case 0:
				case 1:
					if (!bytes.empty())
					{
						bytes[offset(bytes.size())] ^= static_cast<char>(1u << below(8));
					}
					break;
				case 2:
				case 3:
					putField(bytes);
					break;
				case 4:
					if (!bytes.empty())
					{
						// The new length is below the old one, so at least one byte goes and the
						// input may become empty.
						bytes.resize(below(static_cast<uint32>(bytes.size())));
					}
					break;
				case 5:
					if (!bytes.empty())
					{
						const size_t from = below(static_cast<uint32>(bytes.size()));
						// The run is 1 to 4096 bytes and never passes the end; for example, with
						// size 10 and from = 7 it is 1 to 3 bytes long.
						const size_t length = 1 + below(static_cast<uint32>(std::min<size_t>(bytes.size() - from, 4096)));
						const std::string run = bytes.substr(from, length);
						// The run is inserted anywhere, including at the very end.
						bytes.insert(below(static_cast<uint32>(bytes.size() + 1)), run);
					}
					break;
				case 6:
					if (!bytes.empty())
					{
						// The char cast keeps only the boundary value's low byte.
						bytes[offset(bytes.size())] = static_cast<char>(Boundaries[below(std::size(Boundaries))]);
					}
					break;
				default:
					if (!bytes.empty())
					{
						bytes[offset(bytes.size())] = static_cast<char>(below(256));
					}
					break;
				}
			}
			return bytes;
		}

		[[nodiscard]] uint32 below(const uint32 limit)
		{
			// A limit of 0 yields 0, so callers can pass empty sizes.
			return limit == 0 ? 0 : static_cast<uint32>(m_random() % limit);
		}

	private:
		static constexpr uint32 Boundaries[] = { 0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 8192, 8193, 16383, 65535,
			0x10000, 0x40000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE };

		[[nodiscard]] size_t offset(const size_t size)
		{
			// Half the time the offset falls within the first 64 bytes, or within the whole input
			// if it is shorter.
			return (below(2) == 0) ? below(static_cast<uint32>(std::min<size_t>(size, 64))) : below(static_cast<uint32>(size));
		}

		void putField(std::string& bytes)
		{
			const uint32 width = (below(2) == 0) ? 2 : 4;
			if (bytes.size() < width)
			{
				return;
			}
			// There are size - width + 1 start positions, so the field always fits.
			const size_t at = offset(bytes.size() - width + 1);
			// A quarter of the time the value is a raw random word; otherwise it is a boundary
			// value.
			const uint32 value = (below(4) == 0) ? static_cast<uint32>(m_random()) : Boundaries[below(std::size(Boundaries))];
			const bool bigEndian = below(2) == 0;
			for (uint32 i = 0; i < width; ++i)
			{
				const uint32 shift = 8 * (bigEndian ? width - 1 - i : i);
				// For example, 0x8000 at width 2 is written as 0x80 0x00 in big-endian order and
				// as 0x00 0x80 in little-endian order.
				bytes[at + i] = static_cast<char>(value >> shift);
			}
		}

		std::mt19937_64 m_random;
	};

	struct Worst
	{
		// The ranking key: milliseconds for the slowest input, bytes beyond output for the
		// heaviest. It starts at -1, so the first input always replaces it.
		double value = -1.0;

		double milliseconds = 0.0;

		uint64 peak = 0;

		uint64 output = 0;
	};

	[[nodiscard]] std::string MiB(const uint64 bytes)
	{
		char text[32];
		// For example, 64ull << 20 prints as "64.0 MiB".
		std::snprintf(text, sizeof(text), "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
		return text;
	}

	int Usage(const std::vector<fuzz::Target>& targets)
	{
		std::printf("usage: brx_fuzz <format> [iterations] [--out <folder>] [--seed <n>] [--hang <seconds>] [--strict]\nformats:");
		for (const fuzz::Target& target : targets)
		{
			std::printf(" %s", target.name);
		}
		std::printf("\n");
		return 1;
	}
}

int wmain(int argc, wchar_t** argv)
{
	const std::vector<fuzz::Target>& targets = fuzz::Targets();
	if (argc < 2)
	{
		return Usage(targets);
	}
	watch.format = CharacterSet::NarrowASCII(argv[1]);
	const auto target = std::find_if(targets.begin(), targets.end(), [](const fuzz::Target& t) { return watch.format == t.name; });
	if (target == targets.end())
	{
		return Usage(targets);
	}
	uint64 iterations = 10000;
	uint64 seed = 0x4B657374;
	String folder = L"fuzz-out";
	bool strict = false;
	for (int i = 2; i < argc; ++i)
	{
		const std::wstring arg = argv[i];
		if (arg == L"--out" && i + 1 < argc)
		{
			folder = argv[++i];
		}
		else if (arg == L"--seed" && i + 1 < argc)
		{
			seed = std::wcstoull(argv[++i], nullptr, 10);
		}
		else if (arg == L"--hang" && i + 1 < argc)
		{
			watch.hangSeconds = std::wcstod(argv[++i], nullptr);
		}
		else if (arg == L"--strict")
		{
			strict = true;
		}
		else
		{
			// Any other argument is read as the iteration count, and text that is not a number
			// reads as 0.
			iterations = std::wcstoull(arg.c_str(), nullptr, 10);
		}
	}
	// Backslashes are turned into slashes and a trailing slash is ensured, so paths built below by
	// concatenation are well formed.
	folder = folder.replaced(L'\\', L'/');
	if (!folder.endsWith(L"/"))
	{
		folder.push_back(L'/');
	}
	const String name = CharacterSet::WidenASCII(watch.format);
	fuzz::Context context{ folder + name + L"-scratch/", folder + name + L"-current.bin" };
	watch.folder = folder;
	watch.inputPath = context.inputPath;
	FileSystem::CreateDirectories(context.folder);
	::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
	::SetUnhandledExceptionFilter(OnCrash);

	if (!fuzz::StartServices())
	{
		std::printf("fuzz %s: the platform imaging library did not start\n", watch.format.c_str());
		return 1;
	}
	const std::vector<std::string> seeds = target->seeds(context);
	if (seeds.empty())
	{
		std::printf("fuzz %s: no seed could be written\n", watch.format.c_str());
		return 1;
	}

	std::thread watchdog(Watchdog);
	// Mixing the format's hash into the seed gives each format its own input stream under the same
	// --seed.
	Mutator mutator(seed ^ std::hash<std::string>{}(watch.format));
	uint64 decoded = 0, failed = 0, exceptions = 0, slow = 0, heavy = 0, seedFailures = 0;
	Worst slowest, heaviest;
	const int64 runStart = Ticks();
	// The seeds first, unchanged: each must decode, or the decoder refuses good files.
	for (uint64 i = 0; i < seeds.size() + iterations; ++i)
	{
		const bool isSeed = i < seeds.size();
		// After the seeds, each input is a mutation of a randomly chosen seed.
		std::string input = isSeed ? seeds[i] : mutator.mutate(seeds[mutator.below(static_cast<uint32>(seeds.size()))]);
		// One mutated input in four is also passed to the target's reshape, with a 64-bit value
		// built from two 32-bit draws.
		if (!isSeed && target->reshape && mutator.below(4) == 0)
		{
			target->reshape(input, (static_cast<uint64>(mutator.below(0xFFFFFFFFu)) << 32) | mutator.below(0xFFFFFFFFu));
		}
		// Half the inputs keep the format's checksums right, half test the checksums.
		if (!isSeed && target->mend && mutator.below(2) == 0)
		{
			target->mend(input);
		}
		if (!WriteInput(input))
		{
			std::printf("fuzz %s: cannot write %s\n", watch.format.c_str(), Narrow(watch.inputPath).c_str());
			watch.stop = true;
			watchdog.join();
			return 1;
		}
		// The baselines are taken before started is set, so the watchdog samples only during the
		// decode.
		const uint64 base = WorkingSet();
		const uint64 peakBefore = PeakWorkingSet();
		watch.peak = base;
		const int64 start = Ticks();
		watch.started = start;
		fuzz::Outcome outcome;
		bool threw = false;
		try
		{
			outcome = target->decode(input, context);
		}
		catch (const std::exception& error)
		{
			threw = true;
			std::printf("fuzz %s: exception \"%s\" left the decoder\n", watch.format.c_str(), error.what());
		}
		catch (...)
		{
			threw = true;
			std::printf("fuzz %s: an exception left the decoder\n", watch.format.c_str());
		}
		// Cleared before cleanup runs, so cleanup time counts neither toward the hang limit nor
		// toward the measured milliseconds.
		watch.started = 0;
		const double milliseconds = TickSeconds(Ticks() - start) * 1000.0;
		if (target->cleanup)
		{
			target->cleanup(context);
		}
		// A new process peak during the decode is exact; otherwise the samples stand.
		const uint64 peakAfter = PeakWorkingSet();
		// The process peak counter is used only if it rose during this decode, because an older
		// peak belongs to an earlier input.
		const uint64 top = std::max(watch.peak.load(), peakAfter > peakBefore ? peakAfter : 0);
		const uint64 peak = top > base ? top - base : 0;

		if (threw)
		{
			// Only the first five throwing inputs are kept. Throwing inputs count toward neither
			// decoded nor refused and skip the timing and memory records.
			if (++exceptions <= 5)
			{
				Keep(name + L"-exception-" + ToString(exceptions) + L".bin");
			}
			continue;
		}
		if (isSeed && !outcome.decoded)
		{
			++seedFailures;
			// A failing seed is kept and reported, but still counted as refused.
			Keep(name + L"-seed-" + ToString(static_cast<uint64>(i)) + L".bin");
			std::printf("fuzz %s: seed %llu does not decode\n", watch.format.c_str(), static_cast<unsigned long long>(i));
		}
		(outcome.decoded ? decoded : failed) += 1;
		if (milliseconds > SlowMilliseconds)
		{
			++slow;
		}
		// Memory beyond the output's own size, so a decoder that legitimately returns a large
		// image is not counted as heavy.
		const uint64 beyond = peak > outcome.outputBytes ? peak - outcome.outputBytes : 0;
		if (beyond > HeavyBytes)
		{
			++heavy;
		}
		if (milliseconds > slowest.value)
		{
			slowest = { milliseconds, milliseconds, peak, outcome.outputBytes };
			Keep(name + L"-slowest.bin");
		}
		if (static_cast<double>(beyond) > heaviest.value)
		{
			heaviest = { static_cast<double>(beyond), milliseconds, peak, outcome.outputBytes };
			Keep(name + L"-heaviest.bin");
		}
	}
	// The watchdog is stopped before the input file is removed, so it cannot copy a missing file.
	watch.stop = true;
	watchdog.join();
	FileSystem::Remove(watch.inputPath);
	FileSystem::Remove(context.folder);

	const uint64 total = seeds.size() + iterations;
	// Crashes and hangs always print as 0 here, because either one ends the process before this
	// point.
	std::printf("fuzz %s: %llu inputs in %.1f s (%llu seeds): %llu decoded, %llu refused, %llu exceptions, 0 crashes, 0 hangs\n",
		watch.format.c_str(), static_cast<unsigned long long>(total), TickSeconds(Ticks() - runStart), static_cast<unsigned long long>(seeds.size()),
		static_cast<unsigned long long>(decoded), static_cast<unsigned long long>(failed), static_cast<unsigned long long>(exceptions));
	std::printf("fuzz %s: slowest %.1f ms (peak +%s, output %s); most memory beyond output %s (%.1f ms, output %s); %llu over %.0f ms, %llu over %s beyond output\n",
		watch.format.c_str(), slowest.milliseconds, MiB(slowest.peak).c_str(), MiB(slowest.output).c_str(),
		MiB(static_cast<uint64>(std::max(0.0, heaviest.value))).c_str(), heaviest.milliseconds, MiB(heaviest.output).c_str(),
		static_cast<unsigned long long>(slow), SlowMilliseconds, static_cast<unsigned long long>(heavy), MiB(HeavyBytes).c_str());
	std::fflush(stdout);
	if (exceptions > 0 || seedFailures > 0)
	{
		return 1;
	}
	// Status 1 for exceptions or failing seeds takes precedence. Slow or heavy inputs give 4 only
	// with --strict.
	return (strict && (slow > 0 || heavy > 0)) ? 4 : 0;
}
