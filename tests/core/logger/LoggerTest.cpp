/*
 * Drives the engine logger end to end through LogRun: each test writes entries through the static
 * front ends, then calls finish and inspects the UTF-8 bytes of the HTML log. The front ends reach
 * the logger only through the global component pointer, so every test that sets the pointer clears
 * it again, and the no-logger test relies on that. Expected output comes either from golden files
 * in the source tree or from byte searches done in UTF-8.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>
#include <windows.h>
#include "engine/core/logger/Logger.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "engine/data/resource/FileResource.h"
#include "tests/core/logger/LogRun.h"

using namespace brx;
using brx::test::LogRun;
using brx::test::UTF8;

namespace
{
	// Reads an expected log from the source tree's golden folder; the name is given in UTF-8 and
	// converted before the paths are joined.
	[[nodiscard]] std::string Golden(const char* name)
	{
		return brx::test::ReadFileBytes(String(std::wstring(BRX_TEST_SOURCE_DIR L"/core/logger/golden/")) + String(brx::CharacterSet::FromUTF8(name)));
	}

	// The log is raw UTF-8, so the searched text is converted the same way before the byte search.
	[[nodiscard]] bool Contains(const std::string& text, const String& part)
	{
		return text.find(UTF8(part)) != std::string::npos;
	}
}

// A short run through every kind of entry: head, escaping, level filtering at
// each output level, catalog messages, write-once, raw lines and the closing block.
TEST(LoggerTest, ShortRunMatchesGolden)
{
	LogRun run;
	ASSERT_TRUE(run.loggerReady());
	Logger::Write(LogLevel::Error, L"error");
	Logger::Write(LogLevel::Fail, L"fail");
	Logger::Write(LogLevel::Warning, L"warning");
	Logger::Write(LogLevel::Script, L"script");
	Logger::Write(LogLevel::App, L"app");
	Logger::Write(LogLevel::Info, L"info <b>&amp; \"double\" 'single'");
	Logger::Write(LogLevel::Debug, L"debug, hidden at the default level");
	Logger::WriteRaw(L"<hr width=\"76%\">");
	// Catalog ids pick lines of the message resource, and the extra arguments fill that line's
	// placeholders in order.
	detail::LogMessageById(LogLevel::Info, 2);
	detail::LogMessageById(LogLevel::Fail, 6, L"C:/a&b/");
	detail::LogMessageById(LogLevel::Fail, 85, L"Image::save", L"<x>.png");
	detail::LogMessageById(LogLevel::Fail, 44, L"config.ini", 12u);
	// Key 7 lets only its first text through; the negated key -7 is a separate key, so it is
	// written too.
	Logger::WriteOnce(LogLevel::Warning, 7, L"once");
	Logger::WriteOnce(LogLevel::Warning, 7, L"once again, same key");
	Logger::WriteOnce(LogLevel::Warning, -7, L"once, other key");
	// Output-level changes made through the configuration apply to the very next write, and the
	// golden file records that.
	ASSERT_TRUE(run.config().setInt(L"Logger.OutputLevel", 2));
	Logger::Write(LogLevel::Debug, L"debug, shown at output level 2");
	ASSERT_TRUE(run.config().setInt(L"Logger.OutputLevel", 0));
	Logger::Write(LogLevel::Script, L"script, shown at output level 0");
	Logger::Write(LogLevel::App, L"app, hidden at output level 0");
	Logger::WriteLiteral(LogLevel::Info, L"info, hidden at output level 0");
	ASSERT_TRUE(run.config().setInt(L"Logger.OutputLevel", 1));
	Logger::WriteLiteral(LogLevel::Info, L"日本語のメッセージ");

	const std::string log = run.finish();
	const std::string golden = Golden("short_run_log.html");
	EXPECT_EQ(log, golden) << "the log of this run is kept beside the test program";
	// On a mismatch the actual log is saved beside the test executable so it can be diffed against
	// the golden file.
	if (log != golden)
	{
		brx::test::WriteFileBytes(FileSystem::ParentPath(FileSystem::ModulePath()) + L"short_run_log.actual.html", log);
	}
}

TEST(LoggerTest, MissingCatalogFailsInitAndDropsLevelledLines)
{
	// A catalog path with no resource behind it makes init return false, yet the log file is still
	// written.
	LogRun run(L"/64999");
	EXPECT_FALSE(run.loggerReady());
	Logger::Write(LogLevel::Error, L"dropped");
	Logger::WriteRaw(L"<p>raw still written</p>");
	// Without a catalog every id yields an empty string.
	EXPECT_STREQ(Logger::GetMessageText(0), L"");

	const std::string log = run.finish();
	// An rfind at position 0 is a prefix test: the file starts with the UTF-8 byte-order mark and
	// the doctype.
	EXPECT_EQ(log.rfind("\xEF\xBB\xBF<!DOCTYPE html>\n", 0), 0u);
	// After the head come the failure notice, then the raw line ending in CRLF, then the closing
	// block; the dropped Error line appears nowhere.
	EXPECT_TRUE(Contains(log, L" Log</h2>\n<p class=\"error\">Log messages not found</p>\r\n<p>raw still written</p>\r\n\n<br>\n<p class=\"c0\">"));
	EXPECT_FALSE(Contains(log, L"dropped"));
	EXPECT_TRUE(log.ends_with("\n<br>\n</body>\n</html>"));
}

// With the log's name taken by a folder the program runs on without a log.
TEST(LoggerTest, UncreatableLogFileDropsEveryWrite)
{
	brx::test::WorkingFolder working;
	// A directory under the log's name makes it impossible to create the log file.
	ASSERT_TRUE(::CreateDirectoryW(brx::test::LogFileName().c_str(), nullptr));
	{
		CLogger logger;
		detail::LoggerComponent = &logger;
		// Init still reports success and the catalog still loads, as the message text below shows;
		// only the file is missing.
		EXPECT_TRUE(logger.init());
		Logger::Write(LogLevel::Error, L"nowhere to go");
		Logger::WriteRaw(L"<hr>");
		EXPECT_STREQ(Logger::GetMessageText(2), L"メインスレッドを開始しました。");
		detail::LoggerComponent = nullptr;
	}
	EXPECT_TRUE(brx::test::FileExists(working.folder() / brx::test::LogFileName()));
}

TEST(LoggerTest, CatalogLookupByLine)
{
	LogRun run;
	ASSERT_TRUE(run.loggerReady());
	const struct
	{
		uint32 id;
		const wchar_t* text;
	} cases[] = {
		{ 0, L"TEST{2}_{1}_{0}" },
		{ 1, L"-Engine" },
		{ 2, L"メインスレッドを開始しました。" },
		{ 6, L"FileSystem::CreateDirectories(): ディレクトリ \"{}\" を作成しました。" },
		{ 44, L"INIReader \"{}\"({}): error: unmatched '['" },
		{ 153, L"ダウンロードスレッドを中断しました。" },
		// Past the last line: line 0.
		{ 154, L"TEST{2}_{1}_{0}" },
		{ 999, L"TEST{2}_{1}_{0}" },
		{ 0xFFFFFFFFu, L"TEST{2}_{1}_{0}" },
	};
	for (const auto& c : cases)
	{
		EXPECT_STREQ(Logger::GetMessageText(c.id), c.text) << "id " << c.id;
	}
}

// An unknown id falls back to line 0, which has more placeholders than any
// caller passes; the message must still be written, not thrown.
TEST(LoggerTest, UnknownMessageIdIsWrittenUnformatted)
{
	LogRun run;
	ASSERT_TRUE(run.loggerReady());
	EXPECT_NO_THROW(detail::LogMessageById(LogLevel::Error, 999));
	EXPECT_NO_THROW(detail::LogMessageById(LogLevel::Error, 999, L"a"));
	EXPECT_NO_THROW(detail::LogMessageById(LogLevel::Error, 999, L"a", L"b"));
	EXPECT_NO_THROW(detail::LogMessageById(LogLevel::Error, 999, L"a", 7u));
	// A known line given too few arguments takes the same way out.
	EXPECT_NO_THROW(detail::LogMessageById(LogLevel::Error, 24, L"file.txt"));

	const std::string log = run.finish();
	EXPECT_TRUE(Contains(log, L"<p class=\"error\">TEST{2}_{1}_{0}</p>\n"));
	EXPECT_TRUE(Contains(log, L"<p class=\"error\">TEST{2}_{1}_{0} (a)</p>\n"));
	EXPECT_TRUE(Contains(log, L"<p class=\"error\">TEST{2}_{1}_{0} (a, b)</p>\n"));
	EXPECT_TRUE(Contains(log, L"<p class=\"error\">TEST{2}_{1}_{0} (a, 7)</p>\n"));
	EXPECT_TRUE(Contains(log, L"エンコーディング: {}, BOM: {} (file.txt)</p>\n"));
}

TEST(LoggerTest, FrontEndsWithoutLoggerDoNothing)
{
	// Runs with no logger component, so every earlier test must have cleared the pointer.
	ASSERT_EQ(detail::LoggerComponent, nullptr);
	Logger::Write(LogLevel::Error, L"x");
	Logger::WriteOnce(LogLevel::Error, 1, L"x");
	Logger::WriteRaw(L"x");
	detail::LogMessageById(LogLevel::Error, 2, L"x");
	// Without a logger even a valid id gives an empty string, and none of the calls above throws.
	EXPECT_STREQ(Logger::GetMessageText(2), L"");
}

// The catalog is generated at build time; its bytes are what the engine's
// readers expect of FILE resource 64000.
TEST(LoggerTest, CatalogResourceIsUTF16WithCRLFLines)
{
	const Optional<detail::FileResourceView> view = detail::FindFileResource(L"/64000");
	ASSERT_TRUE(view.has_value());
	// Four bytes hold at least the byte-order mark and one UTF-16 unit; an odd size could not be
	// made of whole units.
	ASSERT_GE(view->size, 4);
	ASSERT_EQ(view->size % 2, 0);
	// The first two bytes must be the little-endian UTF-16 byte-order mark.
	EXPECT_EQ(view->data[0], 0xFF);
	EXPECT_EQ(view->data[1], 0xFE);
	// The number of units after the mark is size / 2 minus the one-unit mark; wchar_t is two bytes
	// on Windows, so memcpy copies the units directly.
	std::wstring text(static_cast<size_t>(view->size / 2 - 1), L'\0');
	std::memcpy(text.data(), view->data + 2, text.size() * sizeof(wchar_t));
	EXPECT_EQ(text.rfind(L"TEST{2}_{1}_{0}\r\n", 0), 0u);
	// With no trailing line break, the line count is one more than the LF count: 154 lines, ids 0
	// to 153, which matches the lookup test.
	EXPECT_FALSE(text.ends_with(L"\n"));
	size_t lines = 1;
	for (size_t i = 0; i < text.size(); ++i)
	{
		if (text[i] == L'\n')
		{
			EXPECT_TRUE(i > 0 && text[i - 1] == L'\r') << "bare LF at " << i;
			++lines;
		}
	}
	EXPECT_EQ(lines, 154u);
}

// Every entry is in the file when the write returns: a run that is killed leaves
// each line so far, only the closing block missing.
TEST(LoggerTest, EachEntryReachesTheFileBeforeTheWriteReturns)
{
	LogRun run;
	ASSERT_TRUE(run.loggerReady());
	const String path = run.folder() / brx::test::LogFileName();
	// Reads the size from the file system rather than through the logger, joining the high and low
	// 32-bit halves, and returns 0 if the query fails.
	const auto fileSize = [&path]() -> uint64
	{
		WIN32_FILE_ATTRIBUTE_DATA data = {};
		if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
		{
			return 0;
		}
		return (static_cast<uint64>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
	};
	uint64 size = fileSize();
	EXPECT_GT(size, 0u) << "the head is written by init";
	const struct
	{
		LogLevel level;

		const wchar_t* text;
	} entries[] = {
		{ LogLevel::Info, L"first" },
		{ LogLevel::Error, L"二行目" },
		{ LogLevel::Warning, L"third <escaped>" },
	};
	for (const auto& entry : entries)
	{
		// Each write must have grown the file before it returns.
		Logger::Write(entry.level, entry.text);
		const uint64 now = fileSize();
		EXPECT_GT(now, size) << UTF8(entry.text);
		size = now;
	}
	Logger::WriteRaw(L"<hr>");
	// The raw line is its four characters plus CRLF, six bytes in all.
	EXPECT_EQ(fileSize(), size + 6);
	size += 6;

	const std::string log = run.finish();
	// finish appends only the closing block, so the document's end lies past the last measured
	// size and nowhere before it.
	EXPECT_GT(log.size(), size);
	EXPECT_EQ(log.substr(size).find("</html>") != std::string::npos, true) << "only the closing block follows";
	EXPECT_EQ(log.substr(0, size).find("</html>"), std::string::npos);
}

// Any thread may log: paragraphs never interleave and a write-once key wins once.
TEST(LoggerTest, ConcurrentWritesStayWhole)
{
	// 4 threads times 200 writes give 800 info paragraphs plus a single write-once line.
	constexpr int32 Threads = 4;
	constexpr int32 Writes = 200;
	LogRun run;
	ASSERT_TRUE(run.loggerReady());
	{
		std::vector<std::thread> threads;
		for (int32 t = 0; t < Threads; ++t)
		{
			threads.emplace_back([t]
			{
				for (int32 i = 0; i < Writes; ++i)
				{
					Logger::Write(LogLevel::Info, L"thread " + std::to_wstring(t) + L" line " + std::to_wstring(i));
					Logger::WriteOnce(LogLevel::Warning, 42, L"once from any thread");
				}
			});
		}
		for (std::thread& thread : threads)
		{
			thread.join();
		}
	}
	const std::string log = run.finish();
	// The body starts after the head's closing h2 tag and its newline, six bytes, and ends where
	// the closing block begins.
	std::string body = log.substr(log.find("</h2>\n") + 6);
	body = body.substr(0, body.find("\n<br>\n"));
	size_t paragraphs = 0;
	size_t onces = 0;
	size_t begin = 0;
	while (begin < body.size())
	{
		const size_t end = body.find('\n', begin);
		ASSERT_NE(end, std::string::npos);
		const std::string line = body.substr(begin, end - begin);
		if (line == "<p class=\"warning\">once from any thread</p>")
		{
			++onces;
		}
		else
		{
			// Any other line must be a whole info paragraph; interleaved output would break its
			// prefix or suffix.
			EXPECT_TRUE(line.starts_with("<p class=\"info\">thread ") && line.ends_with("</p>")) << line;
			++paragraphs;
		}
		begin = end + 1;
	}
	EXPECT_EQ(paragraphs, static_cast<size_t>(Threads * Writes));
	EXPECT_EQ(onces, 1u);
}

// Images go in as Base64 JPEG at the configured quality, or PNG at quality 100,
// fitted into the configured square first; an empty image writes nothing.
TEST(LoggerTest, ImagesAreEmbeddedFittedAndEncoded)
{
	LogRun run;
	ASSERT_TRUE(run.loggerReady());
	const Image wide(32, 16, Color(200, 100, 50));
	// At the default size limit the image keeps its 32 by 16 size, and its caption is
	// HTML-escaped.
	run.logger().writeImage(LogLevel::Info, wide, L"full <size>");
	// With the square set to 8, the longer side shrinks to 8 and the aspect ratio holds: 32 by 16
	// becomes 8 by 4.
	ASSERT_TRUE(run.config().setInt(L"Logger.MaxImageSize", 8));
	run.logger().writeImage(LogLevel::Info, wide, L"fitted");
	// Quality 100 switches the encoding from JPEG to PNG, still at 8 by 4.
	ASSERT_TRUE(run.config().setInt(L"Logger.ImageQuality", 100));
	run.logger().writeImage(LogLevel::Info, wide, L"as png");
	// An empty image, and a Debug entry below the default level, leave no trace in the log.
	run.logger().writeImage(LogLevel::Info, Image(), L"empty");
	run.logger().writeImage(LogLevel::Debug, wide, L"filtered");

	const std::string log = run.finish();
	const std::string full = "<p class=\"info\"><img src=\"data:image/jpeg;base64,/9j/";
	EXPECT_NE(log.find(full), std::string::npos);
	EXPECT_NE(log.find("\" width=\"32\" height=\"16\">full &lt;size&gt;</p>\n"), std::string::npos);
	EXPECT_NE(log.find("\" width=\"8\" height=\"4\">fitted</p>\n"), std::string::npos);
	EXPECT_NE(log.find("<img src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
	EXPECT_NE(log.find("\" width=\"8\" height=\"4\">as png</p>\n"), std::string::npos);
	EXPECT_EQ(log.find("empty"), std::string::npos);
	EXPECT_EQ(log.find("filtered"), std::string::npos);
	EXPECT_EQ(log.find("not embedded"), std::string::npos);
}

TEST(LoggerTest, AsciiArtMapsBrightnessToCharacters)
{
	Image image(2, 1, Color(255, 255, 255));
	// Black maps to '#' and white to a space; the art starts and ends with a line break.
	image(0, 0) = Color(0, 0, 0);
	EXPECT_EQ(CLogger::asciiArt(image), L"\n# \n");
	// Wide pictures are cut down to 160 characters and rows squeezed by the character aspect.
	const String wide = CLogger::asciiArt(Image(320, 100, Color(128, 128, 128)));
	// 320 pixels are cut to 160 characters, so the first row ends at 1 + 160; the 100 pixel rows
	// become 23 text rows.
	EXPECT_EQ(wide.find(L'\n', 1), 161u);
	EXPECT_EQ(std::count(wide.begin(), wide.end(), L'\n'), 1 + 23);
	// The tall picture is bounded by its rows instead: 40 rows of 20 characters.
	const String tall = CLogger::asciiArt(Image(100, 434, Color(128, 128, 128)));
	EXPECT_EQ(tall.find(L'\n', 1), 21u);
	EXPECT_EQ(std::count(tall.begin(), tall.end(), L'\n'), 1 + 40);
}
