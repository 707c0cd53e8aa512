// Throughput of the text readers and writers: writing and reading lines in each
// encoding (reading must stay linear in the file size), parsing a large CSV table,
// and looking entries up in an archive. Run by hand: brx_data_text_bench.exe [megabytes]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include "engine/data/archive/FileArchive.h"
#include "engine/data/csv/CSVReader.h"
#include "engine/data/csv/CSVWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/data/memory/MemoryWriter.h"
#include "engine/data/text/TextReader.h"
#include "engine/data/text/TextWriter.h"
#include "tools/packer/ArchiveLayout.h"

namespace
{
	using namespace brx;

	// Same shape as the timer in the other data benchmark. The rate uses the nominal megabytes
	// passed in, not the bytes each encoding actually puts on disk.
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
	const int64 megabytes = (argc > 1) ? std::atoi(argv[1]) : 16;
	const String line = L"0123456789,abcdefghij,日本語のテキスト,ABCDEFGHIJ";
	// Each line is counted as its 41 characters plus two. For 16 MB that gives 16,777,216 / 43 =
	// 390,167 lines.
	const int64 lineCount = (megabytes << 20) / static_cast<int64>(line.size() + 2);
	const String path = FileSystem::TempDirectoryPath() + L"brx_data_text_bench.txt";

	const std::pair<const char*, TextEncoding> encodings[] = {
		{ "Ansi", TextEncoding::Ansi }, { "UTF8", TextEncoding::UTF8 },
		{ "UTF16LE", TextEncoding::UTF16LE }, { "UTF16BE", TextEncoding::UTF16BE },
	};

	for (const auto& [name, encoding] : encodings)
	{
		std::printf("%s\n", name);
		Measure("  TextWriter::writeln", double(megabytes), [&]
		{
			// Trunc empties the file first, so each reader run sees only the lines of the encoding
			// just written.
			TextWriter writer(path, OpenMode::Trunc, encoding, true);
			for (int64 i = 0; i < lineCount; ++i)
			{
				writer.writeln(line);
			}
		});

		Measure("  TextReader::readLine", double(megabytes), [&]
		{
			TextReader reader(path);
			String read;
			int64 count = 0;
			while (reader.readLine(read))
			{
				++count;
			}
			// The printed count lets a run be checked against lineCount.
			std::printf("  (%lld lines)\n", static_cast<long long>(count));
		});
	}

	Measure("CSVWriter", double(megabytes), [&]
	{
		CSVWriter writer(path);
		// Each row has three fields, so lineCount / 4 rows are written. The field "a,b" contains
		// the separator itself.
		for (int64 i = 0; i < lineCount / 4; ++i)
		{
			writer.write(static_cast<int32>(i));
			writer.write(L"name");
			writer.write(L"a,b");
			writer.newLine();
		}
	});

	Measure("CSVReader", double(megabytes), [&]
	{
		// Only the constructor and rows() run here, so the time is whatever parsing they do.
		const CSVReader csv(path);
		std::printf("  (%d rows)\n", csv.rows());
	});

	// The text file is removed before the archive part, which works entirely in memory.
	FileSystem::Remove(path, false);

	// 10,000 entries of 16 bytes; each looked up 100 times.
	Array<packer::ArchiveEntryInfo> entries;
	for (int32 i = 0; i < 10000; ++i)
	{
		entries.push_back({ L"textures/entry" + std::to_wstring(i) + L".png", 16 });
	}
	String badName;
	MemoryWriter writer;
	// PrepareArchiveEntries reports a rejected name through badName. On either failure main
	// returns 1 without printing anything.
	if (!packer::PrepareArchiveEntries(entries, badName) || !packer::WriteArchiveDirectory(writer, entries))
	{
		return 1;
	}
	// The payload comes right after the directory: 10,000 entries of 16 bytes each, 160,000 bytes
	// in all.
	const Array<uint8> data(entries.size() * 16, 0x11);
	writer.write(data.data(), data.size());
	const auto stream = std::make_shared<ByteArray>(writer.toByteArray());

	FileArchive archive;
	Measure("FileArchive::open, 10000 entries", double(stream->size()) / (1 << 20), [&] { archive.open(stream); });
	// 100 rounds over 10,000 names make 1,000,000 loads. The megabytes count the whole stream 100
	// times, directory included, not just the 16-byte payloads.
	Measure("FileArchive::load, 1000000 times", double(stream->size()) * 100 / (1 << 20), [&]
	{
		int64 total = 0;
		for (int32 round = 0; round < 100; ++round)
		{
			for (const packer::ArchiveEntryInfo& entry : entries)
			{
				// If each load returns its 16 bytes, the total printed is 100 × 160,000 =
				// 16,000,000.
				total += archive.load(entry.name).size();
			}
		}
		std::printf("  (%lld bytes)\n", static_cast<long long>(total));
	});
	return 0;
}
