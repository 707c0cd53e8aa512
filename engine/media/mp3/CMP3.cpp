/*
 * Loads libmpg123 at run time and decodes a whole MP3 into a Wave of stereo 16-bit samples. init
 * resolves every entry point once and starts the library, and decode calls those pointers without
 * checking them, so init must have succeeded first. decode makes two passes over the caller's
 * reader. First it opens the stream through reader callbacks and scans it for its exact length.
 * Then it reopens the same handle in feed mode, feeds 64 KiB blocks from position 0 and copies
 * each decoded frame into the preallocated Wave.
 */
#include "engine/media/mp3/CMP3.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>
#include "engine/core/logger/Logger.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/io/IReader.h"
#include "engine/media/codec/ReaderCallbacks.h"
#include "engine/media/sound/Wave.h"

namespace brx
{
	namespace
	{
		constexpr size_t InputBlock = 65536;

		// The library reads through the engine reader, which stays the caller's.
		mpg123_ssize_t ReadCallback(void* handle, void* buffer, const size_t count)
		{
			return static_cast<mpg123_ssize_t>(detail::ReadForLibrary(*static_cast<IReader*>(handle), buffer, static_cast<int64>(count)));
		}

		off_t SeekCallback(void* handle, const off_t offset, const int whence)
		{
			return static_cast<off_t>(detail::SeekForLibrary(*static_cast<IReader*>(handle), offset, whence));
		}

		void CleanupCallback(void*)
		{
		}

		// Resolves an export by name into a typed pointer; false when the export is missing.
		template <class Function>
		[[nodiscard]] bool Take(const HMODULE module, const char* name, Function& target)
		{
			target = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
			return target != nullptr;
		}
	}

	CMP3::CMP3()
		: CMP3(FileSystem::ParentPath(FileSystem::ModulePath()) + L"engine/dll(x86)/libmpg123/libmpg123-0.dll")
	{
	}

	CMP3::CMP3(String libraryPath)
		: m_libraryPath(std::move(libraryPath))
	{
	}

	// m_exit is non-null only after init fully succeeded, so the library is stopped before its
	// module is freed and never when it was never started.
	CMP3::~CMP3()
	{
		if (m_exit)
		{
			m_exit();
		}
		if (m_module)
		{
			::FreeLibrary(m_module);
		}
	}

	// A loaded module returns the cached result; if loading failed, m_module stays null and the
	// next call tries again.
	bool CMP3::init()
	{
		if (m_module)
		{
			return m_available;
		}
		// Only the program's own folder is searched, never the working directory.
		m_module = ::LoadLibraryExW(m_libraryPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
		if (!m_module)
		{
			return false;
		}
		const HMODULE m = m_module;
		const bool complete = Take(m, "mpg123_init", m_init) && Take(m, "mpg123_new", m_new) && Take(m, "mpg123_delete", m_delete)
			&& Take(m, "mpg123_exit", m_exit) && Take(m, "mpg123_param", m_param) && Take(m, "mpg123_rates", m_rates)
			&& Take(m, "mpg123_format", m_format) && Take(m, "mpg123_open_feed", m_openFeed) && Take(m, "mpg123_feed", m_feed)
			&& Take(m, "mpg123_decode_frame", m_decodeFrame) && Take(m, "mpg123_getformat", m_getFormat)
			&& Take(m, "mpg123_scan", m_scan) && Take(m, "mpg123_length", m_length) && Take(m, "mpg123_open", m_open)
			&& Take(m, "mpg123_replace_reader_handle", m_replaceReaderHandle) && Take(m, "mpg123_open_handle", m_openHandle)
			&& Take(m, "mpg123_close", m_close) && Take(m, "mpg123_info", m_info);
		if (!complete)
		{
			// Not all found: the exit entry must not be called on something never started.
			m_exit = nullptr;
			return false;
		}
		// A failed start leaves the module loaded but m_available false.
		if (m_init() != MPG123_OK)
		{
			m_exit = nullptr;
			return false;
		}
		Logger::Write(LogLevel::Info, L"MP3 デコーダーは libmpg123 を使用します。");
		m_available = true;
		return true;
	}

	bool CMP3::isAvailable()
	{
		return m_available;
	}

	Wave CMP3::decode(IReader& reader)
	{
		int error = MPG123_OK;
		const auto destroy = [this](mpg123_handle* h) { m_delete(h); };
		// The handle is released through m_delete on every return.
		const std::unique_ptr<mpg123_handle, decltype(destroy)> handle(m_new(nullptr, &error), destroy);
		if (!handle)
		{
			return {};
		}
		mpg123_handle* h = handle.get();
		// A failure to set the resync limit is ignored, but the flags and the index size must both
		// be accepted.
		m_param(h, MPG123_RESYNC_LIMIT, -1, 0.0);
		if (m_param(h, MPG123_FLAGS, MPG123_GAPLESS | MPG123_SEEKBUFFER | MPG123_FUZZY, 0.0) != MPG123_OK
			|| m_param(h, MPG123_INDEX_SIZE, -1, 0.0) != MPG123_OK)
		{
			return {};
		}
		const long* rates = nullptr;
		size_t rateCount = 0;
		// Every supported rate is limited to signed 16-bit mono or stereo, so each decoded sample
		// takes 2 or 4 bytes.
		m_rates(&rates, &rateCount);
		for (size_t i = 0; i < rateCount; ++i)
		{
			if (m_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
			{
				return {};
			}
		}
		if (m_replaceReaderHandle(h, ReadCallback, SeekCallback, CleanupCallback) != MPG123_OK || !reader.isOpened())
		{
			return {};
		}

		// One scan gives the exact length, so the Wave is allocated once.
		if (m_openHandle(h, &reader) != MPG123_OK)
		{
			return {};
		}
		// The length counts samples per channel, and a failed scan gives 0, which ends decoding
		// with an empty Wave.
		const bool scanned = m_scan(h) == MPG123_OK;
		const off_t length = scanned ? m_length(h) : 0;
		m_close(h);
		if (length < 1 || m_openFeed(h) != MPG123_OK)
		{
			return {};
		}

		// The scan consumed the reader, so it goes back to the start before the feed pass.
		reader.setPos(0);
		Wave wave;
		try
		{
			// An allocation failure returns an empty Wave instead of throwing.
			wave = Wave(static_cast<size_t>(length));
		}
		catch (const std::bad_alloc&)
		{
			return {};
		}
		catch (const std::length_error&)
		{
			return {};
		}

		std::vector<uint8> block(InputBlock);
		size_t written = 0;
		// Stereo is assumed until MPG123_NEW_FORMAT reports the real channel count.
		int channels = 2;
		int64 got = reader.read(block.data(), static_cast<int64>(block.size()));
		while (got > 0)
		{
			m_feed(h, block.data(), static_cast<size_t>(got));
			bool needMore = false;
			while (!needMore)
			{
				off_t frame = 0;
				unsigned char* audio = nullptr;
				size_t bytes = 0;
				const int result = m_decodeFrame(h, &frame, &audio, &bytes);
				// After a format change, control falls through to the byte check, so any audio
				// that came with it is still copied.
				if (result == MPG123_NEW_FORMAT)
				{
					long rate = 0;
					int encoding = 0;
					m_getFormat(h, &rate, &channels, &encoding);
					wave.setSamplingRate(static_cast<uint32>(std::max<long>(rate, 0)));
				}
				else if (result == MPG123_NEED_MORE)
				{
					needMore = true;
					continue;
				}
				else if (result != MPG123_OK)
				{
					// A decode error returns the frames written so far; the rest of the Wave keeps
					// its initial contents.
					return wave;
				}
				if (bytes == 0 || !audio)
				{
					continue;
				}
				// For example, 4608 stereo bytes or 2304 mono bytes both make 1152 samples.
				const size_t samples = (channels == 1) ? bytes / 2 : bytes / 4;
				if (samples > wave.size() - written)
				{
					// More than the scan reported: the stream is not what it claimed.
					return {};
				}
				if (channels == 1)
				{
					const int16* mono = reinterpret_cast<const int16*>(audio);
					for (size_t i = 0; i < samples; ++i)
					{
						// Mono samples are copied into both channels.
						wave[written + i] = { mono[i], mono[i] };
					}
				}
				else
				{
					// The decoder's interleaved 16-bit pairs are copied as WaveSamples as they
					// are.
					std::memcpy(wave.data() + written, audio, samples * sizeof(WaveSample));
				}
				written += samples;
			}
			got = reader.read(block.data(), static_cast<int64>(block.size()));
		}
		return wave;
	}
}
