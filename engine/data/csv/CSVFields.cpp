/*
 * Converts between a CSV line and its fields using boost's escaped_list_separator, with '\' as
 * escape, ',' as separator and '"' as quote. Escaping a field produces text that this splitter
 * turns back into the original.
 */
#include "engine/data/csv/CSVFields.h"
#include <boost/tokenizer.hpp>

namespace brx
{
	namespace detail
	{
		namespace
		{
			using Separator = boost::escaped_list_separator<wchar_t>;

			using Tokenizer = boost::tokenizer<Separator, std::wstring::const_iterator, std::wstring>;

			Array<String> Tokenize(const std::wstring& line)
			{
				Array<String> fields;
				// The separator throws on an escape it does not know.
				for (const std::wstring& field : Tokenizer(line, Separator(L'\\', L',', L'"')))
				{
					fields.emplace_back(field);
				}
				return fields;
			}
		}

		Array<String> SplitCSVLine(const String& line)
		{
			try
			{
				return Tokenize(line);
			}
			catch (const boost::escaped_list_error&)
			{
				// Doubling every backslash makes each one a literal, so the retry cannot throw:
				// 'a\q' becomes 'a\\q' and yields the field 'a\q'.
				return Tokenize(line.replaced(String(L"\\"), String(L"\\\\")));
			}
		}

		String EscapeCSVField(const String& field)
		{
			if (field.find_first_of(L"\\\"\n") == String::npos)
			{
				return field;
			}

			String escaped;
			escaped.reserve(field.size() + 8);
			for (const wchar_t ch : field)
			{
				switch (ch)
				{
				case L'\\':
					escaped.append(L"\\\\");
					break;
				case L'"':
					escaped.append(L"\\\"");
					break;
				case L'\n':
					escaped.append(L"\\n");
					break;
				default:
					escaped.push_back(ch);
					break;
				}
			}
			return escaped;
		}
	}
}
