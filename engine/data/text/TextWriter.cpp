/*
 * Forwards TextWriter calls to one shared CTextWriter, so every copy writes to the same file; only
 * the write overloads add work, turning their argument into a StringView.
 */
#include "engine/data/text/TextWriter.h"
#include "engine/data/text/CTextWriter.h"

namespace brx
{
	TextWriter::TextWriter()
		: pImpl(std::make_shared<CTextWriter>()) {}

	TextWriter::TextWriter(const String& path, const OpenMode mode, const TextEncoding encoding, const bool writeBOM)
		: TextWriter()
	{
		// The result of open is dropped; callers check isOpened.
		pImpl->open(path, mode, encoding, writeBOM);
	}

	bool TextWriter::open(const String& path, const TextEncoding encoding, const bool writeBOM)
	{
		return pImpl->open(path, OpenMode::Trunc, encoding, writeBOM);
	}

	bool TextWriter::open(const String& path, const OpenMode mode, const TextEncoding encoding, const bool writeBOM)
	{
		return pImpl->open(path, mode, encoding, writeBOM);
	}

	bool TextWriter::close()
	{
		return pImpl->close();
	}

	bool TextWriter::flush()
	{
		return pImpl->flush();
	}

	bool TextWriter::isOpened() const
	{
		return pImpl->isOpened();
	}

	TextEncoding TextWriter::encoding() const
	{
		return pImpl->encoding();
	}

	String TextWriter::path() const
	{
		return pImpl->path();
	}

	size_t TextWriter::write(const String& text)
	{
		return pImpl->write(StringView(text));
	}

	size_t TextWriter::write(const wchar_t* text)
	{
		// A null pointer writes nothing rather than building a view from it.
		return text ? pImpl->write(StringView(text)) : 0;
	}

	size_t TextWriter::write(const wchar_t ch)
	{
		// A view of length 1 over the parameter, used before it goes out of scope.
		return pImpl->write(StringView(&ch, 1));
	}

	size_t TextWriter::writeln(const String& text)
	{
		const size_t count = write(text);
		// Returns the bytes of both writes, 0 for each on a closed writer; CR LF is converted like
		// any text, e.g. 4 bytes in UTF-16, and left as is in Ansi because the LF follows a CR.
		return count + write(L"\r\n");
	}
}
