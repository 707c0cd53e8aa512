// Throughput of the byte sinks and the digest: appending small pieces to a memory
// writer and a file writer (both should stay amortised constant per byte), and MD5
// over memory and over a file. Run by hand: brx_data_io_bench.exe [megabytes]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/hash/MD5.h"
#include "engine/data/memory/MemoryWriter.h"

namespace
{
	// Times exactly one call of the function with the steady clock, so anything the function
	// prints is counted too. The rate is the given megabytes divided by the seconds: 64 MB in 0.5
	// s prints 500.0 ms and 128.0 MB/s.
	template <class Function>
	void Measure(const char* name, const double megabytes, Function&& function)
	{
		const auto start = std::chrono::steady_clock::now();
		function();
		const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		std::printf("%-36s %8.1f ms %10.1f MB/s\n", name, seconds * 1000.0, megabytes / seconds);
	}
}

int main(int argc, char** argv)
{
	// The size defaults to 64 MB. An argument that is not a number makes atoi return 0, so total
	// is 0 and every write loop runs zero times.
	const size_t megabytes = (argc > 1) ? static_cast<size_t>(std::atoi(argv[1])) : 64;
	// Shifting by 20 multiplies by 1,048,576, so 64 gives 67,108,864 bytes.
	const size_t total = megabytes << 20;
	const std::vector<brx::uint8> piece(16, 0x5A);
	const std::vector<brx::uint8> block(total, 0xA5);

	Measure("MemoryWriter, 16-byte appends", double(megabytes), [&]
	{
		brx::MemoryWriter writer;
		// Because total is a multiple of 16, exactly total bytes go out in total / 16 calls:
		// 4,194,304 appends for 64 MB.
		for (size_t done = 0; done < total; done += piece.size())
		{
			writer.write(piece.data(), piece.size());
		}
		// The copy out of the writer falls inside the timed span, so it counts against the
		// appends.
		const brx::ByteArray bytes = writer.toByteArray();
		std::printf("  (%lld bytes)\n", static_cast<long long>(bytes.size()));
	});

	// The MD5-of-a-file run reads this same file, so the BinaryWriter run must come first. The
	// file is removed only at the end of main.
	const brx::String path = brx::FileSystem::TempDirectoryPath() + L"brx_data_io_bench.bin";
	Measure("BinaryWriter, 16-byte writes", double(megabytes), [&]
	{
		brx::BinaryWriter writer(path);
		for (size_t done = 0; done < total; done += piece.size())
		{
			writer.write(piece.data(), piece.size());
		}
		writer.close();
	});

	Measure("MD5 of memory", double(megabytes), [&]
	{
		// block holds 0xA5 while the file holds 0x5A, so the two digests differ even though both
		// cover total bytes.
		const brx::MD5Value digest = brx::MD5::Encrypt(block.data(), block.size());
		std::printf("  %s\n", digest.asString().narrow().c_str());
	});

	Measure("MD5 of a file", double(megabytes), [&]
	{
		const brx::MD5Value digest = brx::MD5::EncryptFromFile(path);
		std::printf("  %s\n", digest.asString().narrow().c_str());
	});

	brx::FileSystem::Remove(path, false);
	return 0;
}
