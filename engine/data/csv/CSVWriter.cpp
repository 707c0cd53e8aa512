/*
 * Writes fields through one TextWriter. m_atLineStart decides whether a field needs a leading
 * comma and whether close must end the row, and m_failed remembers any write answered with 0 so
 * close can report lost data.
 */
#include "engine/data/csv/CSVWriter.h"
#include "engine/core/format/Format.h"
#include "engine/data/csv/CSVFields.h"

namespace brx
{
	CSVWriter::CSVWriter(const String& path)
		: m_writer(path, OpenMode::Trunc, TextEncoding::UTF8, true) {}

	CSVWriter::~CSVWriter()
	{
		close();
	}

	bool CSVWriter::close()
	{
		// Closing twice, or closing a writer that never opened, returns false.
		if (!m_writer.isOpened())
		{
			return false;
		}
		if (!m_atLineStart)
		{
			newLine();
		}
		const bool closed = m_writer.close();
		return closed && !m_failed;
	}

	void CSVWriter::put(const String& text)
	{
		// The text writer answers 0 when its bytes could not reach the file.
		if (m_writer.write(text) == 0)
		{
			m_failed = true;
		}
	}

	bool CSVWriter::isOpened() const
	{
		return m_writer.isOpened();
	}

	void CSVWriter::write(const String& text)
	{
		String field;
		field.reserve(text.size() + 3);
		if (!m_atLineStart)
		{
			field.push_back(L',');
		}
		field.push_back(L'"');
		field.append(detail::EscapeCSVField(text));
		field.push_back(L'"');

		put(field);
		m_atLineStart = false;
	}

	void CSVWriter::write(const wchar_t* text)
	{
		write(String(text ? text : L""));
	}

	// Numbers are quoted like text: 12 is written as "12".
	void CSVWriter::write(const int32 value)
	{
		write(ToString(value));
	}

	void CSVWriter::writeEmpty()
	{
		write(String());
	}

	void CSVWriter::newLine()
	{
		put(String(L"\r\n"));
		m_atLineStart = true;
	}
}
