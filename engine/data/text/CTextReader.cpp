/*
 * Reads text lines from a byte reader at its own offset, through a 16 KiB read-ahead buffer. open
 * attaches a reader, takes the encoding from the caller or detects it, and skips the byte-order
 * mark. readLine then decodes one line, either as locale bytes converted in one go or as UTF-16 or
 * UTF-8 characters taken one at a time through readChar and nextByte. close drops all state, and
 * path resolves the full path only when it is first asked for.
 */
#include "engine/data/text/CTextReader.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace
	{
		constexpr size_t ReadAheadSize = 16384;

		constexpr uint32 MessageTextReaderOpenFailed = 23;
	}

	TextReader::CTextReader::~CTextReader()
	{
		close();
	}

	bool TextReader::CTextReader::open(const String& path, const Optional<TextEncoding>& encoding)
	{
		// Reopening first releases any previous source, so no state carries over.
		close();

		if (!attach(std::make_shared<BinaryReader>(path), encoding))
		{
			// Only the path overload logs; the reader overload fails silently.
			detail::LogMessageById(LogLevel::Fail, MessageTextReaderOpenFailed, path);
			return false;
		}

		m_path = path;
		return true;
	}

	bool TextReader::CTextReader::open(const std::shared_ptr<IReader>& reader, const Optional<TextEncoding>& encoding)
	{
		close();

		if (!reader || !attach(reader, encoding))
		{
			return false;
		}

		m_path = detail::ArchivedFileName;
		// Set directly so that path() never tries to resolve the placeholder name as a file.
		m_fullPath = String(detail::ArchivedFileName);
		return true;
	}

	bool TextReader::CTextReader::attach(const std::shared_ptr<IReader>& reader, const Optional<TextEncoding>& encoding)
	{
		if (!reader->isOpened())
		{
			return false;
		}

		if (encoding)
		{
			uint8 head[3] = {};
			const int64 length = reader->lookahead(head, 3);
			m_encoding = *encoding;
			// The mark is checked against up to three bytes without moving the reader; a shorter
			// source passes only the bytes it has.
			m_bomSize = detail::ByteOrderMarkSize(m_encoding, head, static_cast<size_t>(length > 0 ? length : 0));
		}
		else
		{
			m_encoding = DetectTextEncoding(*reader, m_bomSize);
		}

		m_reader = reader;
		m_size = reader->size();
		// Reading starts after the mark, counted from the reader's current position. Example:
		// position 0 and a three-byte UTF-8 mark give 3.
		m_pos = reader->getPos() + m_bomSize;
		m_buffer.resize(ReadAheadSize);
		m_bufferBegin = m_bufferEnd = 0;
		m_opened = true;
		return true;
	}

	void TextReader::CTextReader::close()
	{
		if (!m_opened)
		{
			return;
		}

		m_reader.reset();
		m_buffer = Array<uint8>{};
		m_bufferBegin = m_bufferEnd = 0;
		m_pos = 0;
		m_size = 0;
		m_bomSize = 0;
		m_path.clear();
		m_fullPath.reset();
		m_opened = false;
	}

	String TextReader::CTextReader::path()
	{
		if (!m_fullPath)
		{
			// Resolved once and cached until close.
			m_fullPath = FileSystem::FullPath(m_path);
		}
		return *m_fullPath;
	}

	bool TextReader::CTextReader::atEnd() const noexcept
	{
		// Also true when not opened, so readLine returns false in that case.
		return !m_opened || m_pos >= m_size;
	}

	bool TextReader::CTextReader::nextByte(uint8& byte)
	{
		if (m_bufferBegin == m_bufferEnd)
		{
			if (m_pos >= m_size)
			{
				return false;
			}

			// Read at our own offset: the reader may be shared and moved by others.
			const int64 got = m_reader->read(m_buffer.data(), m_pos, static_cast<int64>(m_buffer.size()));
			if (got <= 0)
			{
				// The source ended early; treat what is left as gone.
				m_pos = m_size;
				return false;
			}
			m_bufferBegin = 0;
			m_bufferEnd = static_cast<size_t>(got);
		}

		byte = m_buffer[m_bufferBegin++];
		++m_pos;
		return true;
	}

	wchar_t TextReader::CTextReader::readChar()
	{
		uint8 b0 = 0;
		if (!nextByte(b0))
		{
			return L'\0';
		}

		if (m_encoding == TextEncoding::UTF16LE || m_encoding == TextEncoding::UTF16BE)
		{
			// A lone last byte pairs with a zero.
			uint8 b1 = 0;
			// Example: UTF-16LE bytes 41 00 give L'A', and the big-endian bytes 00 41 give the
			// same character.
			nextByte(b1);
			return (m_encoding == TextEncoding::UTF16LE)
				? static_cast<wchar_t>(b0 | (b1 << 8))
				: static_cast<wchar_t>((b0 << 8) | b1);
		}

		if (b0 < 0x80)
		{
			return static_cast<wchar_t>(b0);
		}

		if (b0 < 0xC0)
		{
			// A stray continuation byte ends the line like a NUL.
			return L'\0';
		}

		// The lead byte sets the sequence length: 0xC3 gives 2 and 0xE3 gives 3. Example: C3 A9
		// decodes to (0x03 << 6) | 0x29 = 0xE9.
		const int32 length = (b0 <= 0xDF) ? 2 : (b0 <= 0xEF) ? 3 : (b0 <= 0xF7) ? 4 : (b0 <= 0xFB) ? 5 : 6;
		uint8 rest[5] = {};
		for (int32 i = 0; i < length - 1; ++i)
		{
			// If the data ends partway through a sequence, the missing bytes stay zero.
			if (!nextByte(rest[i]))
			{
				break;
			}
		}

		if (length == 2)
		{
			return static_cast<wchar_t>(((b0 & 0x1F) << 6) | (rest[0] & 0x3F));
		}

		if (length == 3)
		{
			return static_cast<wchar_t>(((b0 & 0x0F) << 12) | ((rest[0] & 0x3F) << 6) | (rest[1] & 0x3F));
		}

		// Characters outside the basic plane are not represented.
		return L'?';
	}

	void TextReader::CTextReader::readUnicodeLine(String& line)
	{
		wchar_t ch = readChar();

		// A decoded NUL also ends the line, so the text after it is returned by the next readLine;
		// a CR anywhere in the line is dropped.
		while (ch != L'\0' && ch != L'\n')
		{
			if (ch != L'\r')
			{
				line.push_back(ch);
			}
			ch = readChar();
		}
	}

	void TextReader::CTextReader::readAnsiLine(String& line)
	{
		std::string bytes;
		uint8 byte = 0;

		// The LF is consumed but not stored; at the end of the data, byte keeps the last byte
		// read.
		while (nextByte(byte) && byte != '\n')
		{
			bytes.push_back(static_cast<char>(byte));
		}

		// Text mode: only a CR that stands right before the LF goes away.
		if (byte == '\n' && !bytes.empty() && bytes.back() == '\r')
		{
			bytes.pop_back();
		}

		// The whole line is converted in one go with the locale's code page, so multibyte
		// characters are never split.
		line = detail::multiByteToWide(bytes, detail::LocaleCodePage());
	}

	bool TextReader::CTextReader::readLine(String& line)
	{
		if (atEnd())
		{
			return false;
		}

		// The caller's string is cleared only after the end check, so at the end it is left as it
		// was.
		line.clear();

		if (m_encoding == TextEncoding::Ansi)
		{
			readAnsiLine(line);
		}
		else
		{
			readUnicodeLine(line);
		}

		// Data ending in an LF gives no extra empty line, because atEnd is already true once that
		// LF is consumed.
		return true;
	}
}
