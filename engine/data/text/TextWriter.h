#pragma once
#include <memory>
#include "engine/core/text/String.h"
#include "engine/data/binary/OpenMode.h"
#include "engine/data/text/TextEncoding.h"

namespace brx
{
	// Writes UTF-16 text to a file in one of the text encodings, optionally behind a
	// byte-order mark. Copies share one file; the last copy closes it.
	class TextWriter
	{
	public:
		TextWriter();

		// Append continues in the encoding the existing file already has.
		TextWriter(const String& path, OpenMode mode, TextEncoding encoding = TextEncoding::UTF8, bool writeBOM = true);

		// Opens with OpenMode::Trunc. A failure is logged (message 27).
		bool open(const String& path, TextEncoding encoding = TextEncoding::UTF8, bool writeBOM = true);

		bool open(const String& path, OpenMode mode, TextEncoding encoding, bool writeBOM);

		// False when the last buffered bytes did not reach the file.
		bool close();

		// Hands what is buffered to the file; false when the file refused it.
		bool flush();

		[[nodiscard]] bool isOpened() const;

		[[nodiscard]] TextEncoding encoding() const;

		// The full path of the open file.
		[[nodiscard]] String path() const;

		// Each returns the count of bytes given to the file; 0 on a closed writer.
		size_t write(const String& text);

		size_t write(const wchar_t* text);

		size_t write(wchar_t ch);

		// The text, then CR LF.
		size_t writeln(const String& text);

		class CTextWriter;

	private:
		std::shared_ptr<CTextWriter> pImpl;
	};
}
