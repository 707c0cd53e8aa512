// Nanoseconds per log line: the logger, which hands every entry to the file before it
// returns, and the same paragraphs through a text writer, buffered and flushed per
// line. The last two differ by what the per-line flush costs. Run by tools/bench logger, or: wine brx_logger_bench.exe [lines]
#include <cstdio>
#include <cstdlib>
#include <windows.h>
#include "bench/Measure.h"
#include "engine/core/logger/CLogger.h"
#include "engine/core/logger/LogHtml.h"
#include "engine/core/logger/Logger.h"
#include "engine/data/text/TextWriter.h"

using bench::Measure;

int main(int argc, char** argv)
{
	const brx::uint64 lines = (argc > 1) ? std::strtoull(argv[1], nullptr, 10) : 20'000;
	using namespace brx;

	wchar_t temp[MAX_PATH + 1] = {};
	::GetTempPathW(MAX_PATH + 1, temp);
	const String folder = String(temp) + L"brx_logger_bench";
	::CreateDirectoryW(folder.c_str(), nullptr);
	::SetCurrentDirectoryW(folder.c_str());

	const String text = L"グラフィックスデバイスを作成します。 (a line of typical length)";
	{
		CLogger logger;
		detail::LoggerComponent = &logger;
		logger.init();
		Measure("Logger::Write, flushed per line", lines, [&](brx::uint64) { Logger::Write(LogLevel::Info, text); });
		detail::LoggerComponent = nullptr;
	}
	{
		TextWriter writer;
		writer.open(L"buffered.html", TextEncoding::UTF8, true);
		Measure("TextWriter::write, buffered", lines, [&](brx::uint64) { writer.write(detail::LogTextEntry(LogLevel::Info, text)); });
	}
	{
		TextWriter writer;
		writer.open(L"flushed.html", TextEncoding::UTF8, true);
		Measure("TextWriter::write + flush", lines, [&](brx::uint64)
		{
			writer.write(detail::LogTextEntry(LogLevel::Info, text));
			writer.flush();
		});
	}
	::DeleteFileW(L"buffered.html");
	::DeleteFileW(L"flushed.html");
	return 0;
}
