/*
 * Implements the text writer behind TextWriter. open settles the encoding (taken from the existing
 * file when appending), creates missing parent folders, opens the BinaryWriter and writes a
 * byte-order mark only into an empty file. write turns UTF-16 text into that encoding's bytes and
 * hands them to the BinaryWriter. close resets the open flag and path so a later open starts
 * clean, and path resolves the full path once per open and then reuses it.
 */
#include "engine/data/text/CTextWriter.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace
	{
		constexpr uint32 MessageTextWriterOpenFailed = 27;
	}

	TextWriter::CTextWriter::~CTextWriter()
	{
		close();
	}

	bool TextWriter::CTextWriter::open(const String& path, const OpenMode mode, TextEncoding encoding, const bool writeBOM)
	{
		// Closing first lets one object be reopened: the previous file is flushed and its cached
		// full path is dropped.
		close();

		if (mode == OpenMode::Append)
		{
			// Appended text must match what the file already holds.
			int32 bomSize = 0;
			// A file of size 0 has no encoding to follow, so Append then writes UTF-8 whatever
			// encoding was asked for; the detected mark length is not needed here.
			encoding = (FileSystem::Size(path) != 0) ? DetectTextEncoding(path, bomSize) : TextEncoding::UTF8;
		}

		m_encoding = encoding;

		const String parent = FileSystem::ParentPath(path);
		if (!parent.isEmpty() && !FileSystem::Exists(parent))
		{
			FileSystem::CreateDirectories(parent);
		}

		if (!m_writer.open(path, mode))
		{
			detail::LogMessageById(LogLevel::Fail, MessageTextWriterOpenFailed, path);
			return false;
		}

		m_opened = true;
		m_writeBOM = writeBOM;
		m_path = path;

		// size() is 0 only for a new, truncated or empty file, so appending never puts a second
		// mark in the middle of text; Ansi has no mark.
		if (m_writeBOM && m_encoding != TextEncoding::Ansi && m_writer.size() == 0)
		{
			const Array<uint8> mark = detail::ByteOrderMark(m_encoding);
			m_writer.write(mark.data(), mark.size());
		}

		return true;
	}

	bool TextWriter::CTextWriter::close()
	{
		if (!m_opened)
		{
			return true;
		}

		const bool flushed = m_writer.close();
		m_opened = false;
		m_path.clear();
		m_fullPath.reset();
		return flushed;
	}

	String TextWriter::CTextWriter::path()
	{
		if (!m_opened)
		{
			return String();
		}

		if (!m_fullPath)
		{
			m_fullPath = FileSystem::FullPath(m_path);
		}
		return *m_fullPath;
	}

	size_t TextWriter::CTextWriter::write(const StringView text)
	{
		if (!m_opened || text.isEmpty())
		{
			return 0;
		}

		switch (m_encoding)
		{
		case TextEncoding::Ansi:
			return writeAnsi(text);
		case TextEncoding::UTF8:
			{
				const std::string bytes = CharacterSet::ToUTF8(text);
				return m_writer.write(bytes.data(), bytes.size());
			}
		case TextEncoding::UTF16BE:
			{
				// Each code unit is written high byte first, e.g. L'A' (0x0041) becomes the bytes
				// 00 41.
				Array<uint8> bytes(static_cast<size_t>(text.length()) * 2);
				for (uint32 i = 0; i < text.length(); ++i)
				{
					bytes[i * 2] = static_cast<uint8>(text[i] >> 8);
					bytes[i * 2 + 1] = static_cast<uint8>(text[i] & 0xFF);
				}
				return m_writer.write(bytes.data(), bytes.size());
			}
		default:
			// UTF-16LE: the wchar_t units are written unchanged from memory, two bytes each.
			return m_writer.write(text.data(), static_cast<size_t>(text.length()) * sizeof(wchar_t));
		}
	}

	size_t TextWriter::CTextWriter::writeAnsi(const StringView text)
	{
		const std::string bytes = CharacterSet::Narrow(text);

		// Line feeds become CR LF unless the CR is already there in this call.
		std::string out;
		// Reserves room for one extra CR per 16 bytes; more line feeds than that only make the
		// string grow.
		out.reserve(bytes.size() + bytes.size() / 16 + 1);
		for (size_t i = 0; i < bytes.size(); ++i)
		{
			// For "a\nb" this yields a, CR, LF, b; "a\r\nb" is copied unchanged.
			if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
			{
				out.push_back('\r');
			}
			out.push_back(bytes[i]);
		}

		return m_writer.write(out.data(), out.size());
	}
}
