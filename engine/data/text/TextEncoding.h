#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class IReader;

	enum class TextEncoding : int32
	{
		// The system's multibyte code page.
		Ansi = 0,
		UTF8 = 1,
		UTF16LE = 2,
		UTF16BE = 3,
	};

	// Chooses an encoding from a byte-order mark, else from a UTF-8 validity scan
	// of the whole source. The reader's position is left where it was.
	[[nodiscard]] TextEncoding DetectTextEncoding(IReader& reader, int32& bomSize);

	[[nodiscard]] TextEncoding DetectTextEncoding(const String& path, int32& bomSize);

	namespace detail
	{
		// The mark a writer puts in front of text in this encoding; empty for Ansi.
		[[nodiscard]] Array<uint8> ByteOrderMark(TextEncoding encoding);

		// Length of the mark at the start of head when the caller named the encoding
		// (UTF-16 accepts either byte order's mark).
		[[nodiscard]] int32 ByteOrderMarkSize(TextEncoding encoding, const uint8* head, size_t length) noexcept;

		// Tracks whether bytes fed in pieces still form UTF-8 (5- and 6-byte
		// lead bytes are accepted; a sequence cut off by the end is not an error).
		class UTF8Scanner
		{
		public:
			void feed(const uint8* data, size_t length) noexcept;

			[[nodiscard]] bool isValid() const noexcept { return m_valid; }

		private:
			int32 m_pending = 0;

			bool m_valid = true;
		};

		// The code page behind the C runtime's current locale, which the program
		// sets to Japanese at start-up; narrow text is read through it.
		[[nodiscard]] uint32 LocaleCodePage() noexcept;
	}
}
