/*
 * Declares the MP3 component that loads libmpg123 from a file path and keeps each entry point it
 * uses as a typed function pointer set by init. m_available turns true only after every pointer is
 * found and the library has started, and isAvailable reports it. Copying is deleted because the
 * object owns the module handle and frees it in its destructor.
 */
#pragma once
#include <windows.h>
#include <mpg123.h>
#include "engine/core/text/String.h"
#include "engine/media/mp3/IBrixMP3.h"

namespace brx
{
	class CMP3 final : public IBrixMP3
	{
	public:
		// The library beside the program.
		CMP3();

		// Another library file; tests use it for the library present and absent.
		explicit CMP3(String libraryPath);

		~CMP3() override;

		CMP3(const CMP3&) = delete;

		CMP3& operator=(const CMP3&) = delete;

		bool init() override;

		bool isAvailable() override;

		Wave decode(IReader& reader) override;

	private:
		String m_libraryPath;

		// This stays non-null when init failed after loading, so a later init returns the cached
		// false without loading again.
		HMODULE m_module = nullptr;

		decltype(&mpg123_init) m_init = nullptr;

		decltype(&mpg123_new) m_new = nullptr;

		decltype(&mpg123_delete) m_delete = nullptr;

		decltype(&mpg123_exit) m_exit = nullptr;

		decltype(&mpg123_param) m_param = nullptr;

		decltype(&mpg123_rates) m_rates = nullptr;

		decltype(&mpg123_format) m_format = nullptr;

		decltype(&mpg123_open_feed) m_openFeed = nullptr;

		decltype(&mpg123_feed) m_feed = nullptr;

		decltype(&mpg123_decode_frame) m_decodeFrame = nullptr;

		decltype(&mpg123_getformat) m_getFormat = nullptr;

		decltype(&mpg123_scan) m_scan = nullptr;

		decltype(&mpg123_length) m_length = nullptr;

		decltype(&mpg123_open) m_open = nullptr;

		decltype(&mpg123_replace_reader_handle) m_replaceReaderHandle = nullptr;

		decltype(&mpg123_open_handle) m_openHandle = nullptr;

		decltype(&mpg123_close) m_close = nullptr;

		decltype(&mpg123_info) m_info = nullptr;

		bool m_available = false;
	};
}
