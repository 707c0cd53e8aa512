/*
 * Writes the engine's log as an HTML file, echoes each accepted entry to the debugger, and serves
 * catalog messages by id. init registers the config settings, opens a file named after the
 * executable, writes the page head and loads the catalog; only success there sets m_ready, which
 * write and writeImage need. Every file write goes through append, which takes m_mutex and
 * flushes. Settings live in atomics that config handlers update and writes read without the mutex.
 */
#include "engine/core/logger/CLogger.h"
#include <algorithm>
#include <windows.h>
#include "engine/core/config/ConfigValue.h"
#include "engine/core/config/IBrixConfig.h"
#include "engine/core/logger/LogHtml.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/hash/Base64.h"
#include "engine/data/image/Image.h"
#include "engine/data/image/png/PNG.h"
#include "engine/data/text/TextReader.h"

namespace brx
{
	namespace
	{
		constexpr const wchar_t* CatalogPath = L"/64000";

		void EchoToDebugger(const LogLevel level, const String& text)
		{
			String line = detail::LogLevelTag(level);
			line.append(text);
			line.push_back(L'\n');
			::OutputDebugStringW(line.c_str());
		}

		[[nodiscard]] String ExecutableBaseName()
		{
			return FileSystem::BaseName(FileSystem::ModulePath());
		}

		// Set on the thread that holds the log writer, whose own failures would otherwise log back into it.
		thread_local bool t_insideWriter = false;

		// Binds target by reference, so accepted config values land directly in the logger's
		// atomic and apply from the next write.
		void AddIntegerSetting(IBrixConfig& config, const wchar_t* key, const wchar_t* defaultText,
			const int32 minimum, const int32 maximum, std::atomic<int32>& target)
		{
			config.add(key, defaultText, detail::IntegerHandler(minimum, maximum, [&target](const int32 value) { target = value; }));
		}
	}

	CLogger::CLogger()
		: m_catalogPath(CatalogPath) {}

	CLogger::CLogger(const String& catalogPath)
		: m_catalogPath(catalogPath) {}

	// Clearing m_ready first makes later write and writeImage calls return early; close runs with
	// t_insideWriter set, so anything logged during it is dropped by append instead of locking
	// m_mutex a second time on this thread.
	CLogger::~CLogger()
	{
		m_ready = false;
		append(detail::LogClosingBlock());
		const std::lock_guard lock(m_mutex);
		t_insideWriter = true;
		m_writer.close();
		t_insideWriter = false;
	}

	// Even with a missing catalog the head and the error paragraph are written, since append does
	// not look at m_ready; only write and writeImage stay disabled.
	bool CLogger::init()
	{
		registerSettings();
		// A log that cannot be created is not an error: every write is then dropped.
		m_writer.open(ExecutableBaseName() + L"_log.html", TextEncoding::UTF8, true);
		writeHead();
		if (!loadCatalog())
		{
			writeRaw(L"<p class=\"error\">Log messages not found</p>");
			return false;
		}
		m_ready = true;
		return true;
	}

	void CLogger::writeImage(const LogLevel level, const Image& image, const String& text)
	{
		// Dropped before init succeeds, once destruction starts, when the log file is not open, or
		// when the level is filtered out.
		if (!m_ready || !m_writer.isOpened() || !passes(level))
		{
			return;
		}
		// The character picture goes only to the debugger; the file gets the embedded image.
		EchoToDebugger(level, text + ((m_asciiArt && !image.isEmpty()) ? asciiArt(image) : String()));
		if (image.isEmpty())
		{
			return;
		}
		// Encoding runs outside the mutex; only the finished paragraph is written under it.
		const int32 maxSize = m_maxImageSize;
		// Both settings are read once, so a change in the middle of this call cannot mix one size
		// with another format.
		const int32 quality = m_imageQuality;
		// Example: with maxSize 256, a 640x480 image is fitted, while 200x256 is embedded as it
		// is.
		const bool fit = (maxSize < image.width()) || (maxSize < image.height());
		const Image fitted = fit ? image.fitted(maxSize, maxSize, true, Interpolation::Auto) : Image();
		const Image& embedded = fit ? fitted : image;
		const bool png = (quality == 100);
		const ByteArray encoded = png ? embedded.encodePNG(pngIO::AllFilters) : embedded.encodeJPEG(quality);
		append(detail::LogImageEntry(level, png ? L"png" : L"jpeg", Base64::Encode(encoded),
			embedded.width(), embedded.height(), text));
	}

	String CLogger::asciiArt(const Image& image)
	{
		static constexpr wchar_t Shades[] = L"#$%&03V|/:\".^ ";
		// Characters are about 2.17 times taller than wide.
		constexpr double Aspect = 2.17;
		// Example: 320x100 gives s = min(1, 0.5, 0.868) = 0.5, so 160 columns and 100 * 0.5 / 2.17
		// = 23 rows; dividing the height by Aspect keeps the picture's proportions in tall
		// characters.
		const double s = std::min({ 1.0, 160.0 / image.width(), Aspect * 40.0 / image.height() });
		const Image small = image.scaled(static_cast<int32>(image.width() * s), static_cast<int32>(image.height() * s / Aspect), Interpolation::Auto);
		String art(L"\n");
		for (int32 y = 0; y < small.height(); ++y)
		{
			for (int32 x = 0; x < small.width(); ++x)
			{
				const Color& c = small(x, y);
				// The weighted sum runs from 0 to 255255 for 255 in each channel, and dividing by
				// 19000 gives 0 to 13, the 14 shades from '#' for black to a space for white.
				art.push_back(Shades[(299 * c.r + 587 * c.g + 115 * c.b) / 19000]);
			}
			art.push_back(L'\n');
		}
		return art;
	}

	void CLogger::write(const LogLevel level, const String& text)
	{
		if (!m_ready || !m_writer.isOpened() || !passes(level))
		{
			return;
		}
		EchoToDebugger(level, text);
		append(detail::LogTextEntry(level, text));
	}

	void CLogger::writeRaw(const String& html)
	{
		// No m_ready or level check, so this also writes during init and shutdown.
		append(html + L"\r\n");
	}

	void CLogger::writeImageOnce(const LogLevel level, const Image& image, const String& text, const int32 key)
	{
		// The key is spent even when writeImage then drops the entry for its level or state.
		if (takeOnceKey(key))
		{
			writeImage(level, image, text);
		}
	}

	void CLogger::writeOnce(const LogLevel level, const String& text, const int32 key)
	{
		if (takeOnceKey(key))
		{
			write(level, text);
		}
	}

	const wchar_t* CLogger::getMessageText(const uint32 messageId)
	{
		// Without a catalog there is no line 0 to fall back to.
		if (m_lineStarts.size() < 2)
		{
			return L"";
		}
		const size_t lineCount = m_lineStarts.size() - 1;
		const size_t line = (messageId < lineCount) ? messageId : 0;
		// Each line ends in the NUL that loadCatalog stores, so the pointer reads as one complete
		// string.
		return m_catalogText.c_str() + m_lineStarts[line];
	}

	void CLogger::registerSettings()
	{
		// Without a config the atomics keep their built-in defaults, which match the default texts
		// given here.
		IBrixConfig* config = detail::CurrentConfig();
		if (!config)
		{
			return;
		}
		AddIntegerSetting(*config, L"Logger.MaxImageSize", L"256", 1, 8192, m_maxImageSize);
		AddIntegerSetting(*config, L"Logger.ImageQuality", L"75", 0, 100, m_imageQuality);
		AddIntegerSetting(*config, L"Logger.OutputLevel", L"1", 0, 2, m_outputLevel);
		// Text that does not parse is refused, and the previous value stays.
		config->add(L"Logger.bAsciiArt", L"true", [this](const String& text)
		{
			const Optional<bool> value = detail::ParseBool(text);
			if (!value)
			{
				return false;
			}
			m_asciiArt = *value;
			return true;
		});
	}

	void CLogger::writeHead()
	{
		append(detail::LogHead(ExecutableBaseName()));
	}

	bool CLogger::loadCatalog()
	{
		TextReader reader(m_catalogPath);
		if (!reader.isOpened())
		{
			return false;
		}
		m_catalogText.reserve(8192);
		String line;
		while (reader.readLine(line))
		{
			// The offset is taken before the line is appended, so m_lineStarts[i] is where line i
			// begins.
			m_lineStarts.push_back(static_cast<uint32>(m_catalogText.size()));
			m_catalogText.append(line);
			m_catalogText.push_back(L'\0');
		}
		// The extra NUL and the final offset make a file of n lines give n + 1 offsets, which
		// getMessageText uses to count lines; a file with no lines gives one offset and so counts
		// as no catalog.
		m_catalogText.push_back(L'\0');
		m_lineStarts.push_back(static_cast<uint32>(m_catalogText.size()));
		return true;
	}

	// Level values 0 to 3 pass at setting 0, 0 to 5 at setting 1, and all at 2; LogHtml tags those
	// values error, fail, warning, script, then app, info, debug.
	bool CLogger::passes(const LogLevel level) const noexcept
	{
		const auto value = static_cast<int32>(level);
		switch (m_outputLevel.load())
		{
		case 0:
			return value < 4;
		case 1:
			return value < 6;
		default:
			return true;
		}
	}

	void CLogger::append(const String& html)
	{
		// Re-entry from the same thread, as when the writer itself logs, returns here instead of
		// locking m_mutex again.
		if (t_insideWriter)
		{
			return;
		}
		const std::lock_guard lock(m_mutex);
		t_insideWriter = true;
		// Each entry reaches the file before the call returns, so a run that is killed
		// or crashes leaves every line written so far.
		m_writer.write(html);
		m_writer.flush();
		t_insideWriter = false;
	}

	bool CLogger::takeOnceKey(const int32 key)
	{
		const std::lock_guard lock(m_mutex);
		// m_onceKeys stays sorted because each new key goes in at its lower_bound; a key already
		// present returns false and leaves the list unchanged.
		const auto it = std::lower_bound(m_onceKeys.begin(), m_onceKeys.end(), key);
		if (it != m_onceKeys.end() && *it == key)
		{
			return false;
		}
		m_onceKeys.insert(it, key);
		return true;
	}
}
