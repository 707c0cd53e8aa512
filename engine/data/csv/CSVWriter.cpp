#include "engine/data/csv/CSVWriter.h"
#include "engine/core/format/Format.h"
#include "engine/data/csv/CSVFields.h"

namespace brx
{
	CSVWriter::CSVWriter(const String& path)
		: m_writer(path, OpenMode::Trunc, TextEncoding::UTF8, true) {}

	CSVWriter::~CSVWriter()
	{
		if (m_writer.isOpened() && !m_atLineStart)
		{
			m_writer.write(L"\r\n");
		}
		m_writer.close();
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

		m_writer.write(field);
		m_atLineStart = false;
	}

	void CSVWriter::write(const wchar_t* text)
	{
		write(String(text ? text : L""));
	}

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
		m_writer.write(L"\r\n");
		m_atLineStart = true;
	}
}
