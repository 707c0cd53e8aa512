/*
 * Backs CSVReader with a CCSVReader that parses the whole text once: open reads each line through
 * a TextReader, drops empty lines and splits the rest with SplitCSVLine into m_rows. The public
 * class only forwards to this shared table. Typed getters convert a field's text on every call and
 * go through ValueOrReported when a present field fails to convert.
 */
#include "engine/data/csv/CSVReader.h"
#include "engine/core/logger/Logger.h"
#include "engine/data/archive/ArchivedFileReader.h"
#include "engine/data/csv/CCSVReader.h"
#include "engine/data/csv/CSVFields.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/core/config/ConfigValue.h"
#include "engine/data/text/NumberText.h"

namespace brx
{
	bool CSVReader::CCSVReader::open(const String& path)
	{
		close();

		TextReader text(path);
		if (!text.isOpened())
		{
			return false;
		}

		m_path = path;
		m_opened = true;
		// An embedded resource never changes.
		if (!FileSystem::IsResource(path))
		{
			m_monitor.open(path);
		}
		load(text);
		return true;
	}

	bool CSVReader::CCSVReader::open(const std::shared_ptr<IReader>& reader)
	{
		close();

		TextReader text(reader);
		if (!text.isOpened())
		{
			return false;
		}

		// A reader source has no file name, so both paths take the archived-file name and no
		// monitor is started.
		m_path = detail::ArchivedFileName;
		m_fullPath = String(detail::ArchivedFileName);
		m_opened = true;
		load(text);
		return true;
	}

	void CSVReader::CCSVReader::load(TextReader& text)
	{
		m_rows.clear();

		String line;
		while (text.readLine(line))
		{
			// Empty lines are dropped, so row numbers count only non-empty lines: after a blank
			// second line, the third line becomes row 1.
			if (!line.isEmpty())
			{
				m_rows.push_back(detail::SplitCSVLine(line));
			}
		}
	}

	void CSVReader::CCSVReader::close()
	{
		if (!m_opened)
		{
			return;
		}

		m_rows.clear();
		m_monitor.close();
		m_path.clear();
		m_fullPath.reset();
		m_opened = false;
	}

	int32 CSVReader::CCSVReader::columns(const int32 row) const noexcept
	{
		// The unsigned cast folds negative rows into the range test: -1 becomes 4294967295, which
		// is never below the size.
		if (static_cast<uint32>(row) >= m_rows.size())
		{
			return 0;
		}
		return static_cast<int32>(m_rows[row].size());
	}

	const String* CSVReader::CCSVReader::item(const int32 row, const int32 column) const noexcept
	{
		if (static_cast<uint32>(row) >= m_rows.size()
			|| static_cast<uint32>(column) >= m_rows[row].size())
		{
			return nullptr;
		}
		return &m_rows[row][column];
	}

	namespace
	{
		// Returns the parsed value, or else Type{}. Only a field that exists gets a warning, so a
		// missing cell stays silent, and the message numbers row and column from 1.
		template <class Type>
		Type ValueOrReported(const CSVReader& reader, const int32 row, const int32 column, const Optional<Type>& value)
		{
			if (value)
			{
				return *value;
			}

			if (const Optional<String> text = reader.getItem(row, column))
			{
				Logger::Write(LogLevel::Warning, L"CSVReader \"" + reader.path() + L"\"(" + String(std::to_wstring(row + 1))
					+ L", " + String(std::to_wstring(column + 1)) + L"): \"" + *text + L"\" は数値ではありません。");
			}
			return Type{};
		}
	}

	CSVReader::CSVReader()
		: pImpl(std::make_shared<CCSVReader>()) {}

	CSVReader::CSVReader(const String& path)
		: CSVReader()
	{
		pImpl->open(path);
	}

	bool CSVReader::open(const String& path)
	{
		return pImpl->open(path);
	}

	bool CSVReader::open(const std::shared_ptr<IReader>& reader)
	{
		return pImpl->open(reader);
	}

	bool CSVReader::open(const ArchivedFileReader& reader)
	{
		// The archived reader is copied into a shared pointer so the TextReader can hold it while
		// the table loads.
		return pImpl->open(std::make_shared<ArchivedFileReader>(reader));
	}

	void CSVReader::close()
	{
		pImpl->close();
	}

	bool CSVReader::isOpened() const
	{
		return pImpl->isOpened();
	}

	String CSVReader::path() const
	{
		return pImpl->path();
	}

	int32 CSVReader::rows() const
	{
		return pImpl->rows();
	}

	int32 CSVReader::columns(const int32 row) const
	{
		return pImpl->columns(row);
	}

	Optional<String> CSVReader::getItem(const int32 row, const int32 column) const
	{
		if (const String* text = pImpl->item(row, column))
		{
			return *text;
		}
		return none;
	}

	template <>
	Optional<String> CSVReader::getOpt<String>(const int32 row, const int32 column) const
	{
		return getItem(row, column);
	}

	template <>
	Optional<int32> CSVReader::getOpt<int32>(const int32 row, const int32 column) const
	{
		const String* text = pImpl->item(row, column);
		return text ? detail::ParseInteger(*text) : none;
	}

	template <>
	Optional<double> CSVReader::getOpt<double>(const int32 row, const int32 column) const
	{
		const String* text = pImpl->item(row, column);
		return text ? detail::ParseDoublePrefix(*text) : none;
	}

	template <>
	String CSVReader::get<String>(const int32 row, const int32 column) const
	{
		const String* text = pImpl->item(row, column);
		// A missing cell gives an empty string without any warning, unlike the numeric get.
		return text ? *text : String();
	}

	template <>
	int32 CSVReader::get<int32>(const int32 row, const int32 column) const
	{
		return ValueOrReported(*this, row, column, getOpt<int32>(row, column));
	}

	template <>
	double CSVReader::get<double>(const int32 row, const int32 column) const
	{
		return ValueOrReported(*this, row, column, getOpt<double>(row, column));
	}
}
