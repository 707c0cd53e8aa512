/*
 * Forwards every TextReader call to one shared CTextReader, so copies of a TextReader read from
 * the same source and position.
 */
#include "engine/data/text/TextReader.h"
#include "engine/data/text/CTextReader.h"

namespace brx
{
	// Every constructor passes through this one, so pImpl is never null.
	TextReader::TextReader()
		: pImpl(std::make_shared<CTextReader>()) {}

	// The constructor drops open's result; isOpened tells whether the source was opened.
	TextReader::TextReader(const String& path, const Optional<TextEncoding>& encoding)
		: TextReader()
	{
		pImpl->open(path, encoding);
	}

	TextReader::TextReader(const std::shared_ptr<IReader>& reader, const Optional<TextEncoding>& encoding)
		: TextReader()
	{
		pImpl->open(reader, encoding);
	}

	bool TextReader::open(const String& path, const Optional<TextEncoding>& encoding)
	{
		return pImpl->open(path, encoding);
	}

	bool TextReader::open(const std::shared_ptr<IReader>& reader, const Optional<TextEncoding>& encoding)
	{
		return pImpl->open(reader, encoding);
	}

	void TextReader::close()
	{
		pImpl->close();
	}

	bool TextReader::isOpened() const
	{
		return pImpl->isOpened();
	}

	String TextReader::path() const
	{
		return pImpl->path();
	}

	TextEncoding TextReader::encoding() const
	{
		return pImpl->encoding();
	}

	bool TextReader::readLine(String& line)
	{
		return pImpl->readLine(line);
	}
}
