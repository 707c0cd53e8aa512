#pragma once
#include <memory>
#include "engine/core/text/String.h"
#include "engine/core/types/Optional.h"
#include "engine/data/text/TextEncoding.h"

namespace brx
{
	class IReader;

	namespace detail
	{
		// How text read from a reader rather than a file is named in paths and messages.
		inline constexpr wchar_t ArchivedFileName[] = L"(Archived File)";
	}

	// Reads text line by line from a file, a FILE resource ('/' and its id) or any
	// reader, as UTF-16. Without a given encoding it is detected. Copies share one
	// reader and one position; the source is released with the last copy.
	class TextReader
	{
	public:
		TextReader();

		explicit TextReader(const String& path, const Optional<TextEncoding>& encoding = none);

		// Reads move the shared reader's position.
		explicit TextReader(const std::shared_ptr<IReader>& reader, const Optional<TextEncoding>& encoding = none);

		// A failure is logged (message 23) and leaves the reader closed.
		bool open(const String& path, const Optional<TextEncoding>& encoding = none);

		// A failure is silent.
		bool open(const std::shared_ptr<IReader>& reader, const Optional<TextEncoding>& encoding = none);

		void close();

		[[nodiscard]] bool isOpened() const;

		// The full path; "(Archived File)" for a reader source.
		[[nodiscard]] String path() const;

		[[nodiscard]] TextEncoding encoding() const;

		// False at the end of the text, leaving line unchanged. Line ends (LF) are
		// not kept and every CR is dropped (in Ansi text only the one before an LF).
		bool readLine(String& line);

		class CTextReader;

	private:
		std::shared_ptr<CTextReader> pImpl;
	};
}
