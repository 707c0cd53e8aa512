/*
 * Declares the non-copyable state behind TextWriter: a BinaryWriter does the byte output, while
 * the open flag, encoding, mark choice and path are set by open and cleared by close.
 */
#pragma once
#include "engine/core/types/Optional.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/text/TextWriter.h"

namespace brx
{
	class TextWriter::CTextWriter
	{
	public:
		CTextWriter() = default;

		CTextWriter(const CTextWriter&) = delete;

		CTextWriter& operator=(const CTextWriter&) = delete;

		~CTextWriter();

		bool open(const String& path, OpenMode mode, TextEncoding encoding, bool writeBOM);

		bool close();

		bool flush() { return m_opened && m_writer.flush(); }

		[[nodiscard]] bool isOpened() const noexcept { return m_opened; }

		[[nodiscard]] TextEncoding encoding() const noexcept { return m_encoding; }

		[[nodiscard]] String path();

		size_t write(StringView text);

	private:
		BinaryWriter m_writer;

		String m_path;

		Optional<String> m_fullPath;

		TextEncoding m_encoding = TextEncoding::UTF8;

		/* Read only by open, which writes a mark when this is set and the file is empty. */
		bool m_writeBOM = true;

		bool m_opened = false;

		size_t writeAnsi(StringView text);
	};
}
