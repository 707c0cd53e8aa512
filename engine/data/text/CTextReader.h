#pragma once
#include <memory>
#include "engine/core/text/String.h"
#include "engine/core/types/Optional.h"
#include "engine/data/io/IReader.h"
#include "engine/data/text/TextReader.h"

namespace brx
{
	class TextReader::CTextReader
	{
	public:
		CTextReader() = default;

		CTextReader(const CTextReader&) = delete;

		CTextReader& operator=(const CTextReader&) = delete;

		~CTextReader();

		bool open(const String& path, const Optional<TextEncoding>& encoding);

		bool open(const std::shared_ptr<IReader>& reader, const Optional<TextEncoding>& encoding);

		void close();

		[[nodiscard]] bool isOpened() const noexcept { return m_opened; }

		[[nodiscard]] String path();

		[[nodiscard]] TextEncoding encoding() const noexcept { return m_encoding; }

		bool readLine(String& line);

	private:
		// Every encoding, Ansi included, is decoded from the byte reader, so a FILE
		// resource or an archived entry needs no temporary copy on disk.
		std::shared_ptr<IReader> m_reader;

		// Bytes read ahead of m_pos, so a file is not asked one byte at a time.
		Array<uint8> m_buffer;

		size_t m_bufferBegin = 0;

		size_t m_bufferEnd = 0;

		// Source offset of the next byte to decode.
		int64 m_pos = 0;

		int64 m_size = 0;

		int32 m_bomSize = 0;

		String m_path;

		Optional<String> m_fullPath;

		TextEncoding m_encoding = TextEncoding::UTF8;

		bool m_opened = false;

		bool attach(const std::shared_ptr<IReader>& reader, const Optional<TextEncoding>& encoding);

		[[nodiscard]] bool atEnd() const noexcept;

		// False at the end of the source.
		bool nextByte(uint8& byte);

		// 0 at the end of the data.
		wchar_t readChar();

		void readUnicodeLine(String& line);

		void readAnsiLine(String& line);
	};
}
