/*
 * Detects a source's text encoding, first from a byte-order mark and then by scanning every byte
 * for UTF-8 validity in 64 KiB pieces. It also supplies the mark a writer emits, the mark length a
 * reader skips and the C runtime's code page. Detection reads only through lookahead, so the
 * reader's position stays where it was.
 */
#include "engine/data/text/TextEncoding.h"
#include <locale.h>
#include <windows.h>
#include "engine/data/binary/BinaryReader.h"

namespace brx
{
	namespace
	{
		constexpr int64 ScanChunkSize = 65536;
	}

	TextEncoding DetectTextEncoding(IReader& reader, int32& bomSize)
	{
		bomSize = 0;

		if (!reader.isOpened())
		{
			return TextEncoding::UTF8;
		}

		uint8 head[3] = {};
		// A short source may give fewer than 3 bytes, so each mark test checks headLength first.
		const int64 headLength = reader.lookahead(head, 3);

		if (headLength >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
		{
			bomSize = 3;
			return TextEncoding::UTF8;
		}

		if (headLength >= 2 && head[0] == 0xFF && head[1] == 0xFE)
		{
			bomSize = 2;
			return TextEncoding::UTF16LE;
		}

		if (headLength >= 2 && head[0] == 0xFE && head[1] == 0xFF)
		{
			bomSize = 2;
			return TextEncoding::UTF16BE;
		}

		// With no mark, a source with no bytes counts as UTF-8.
		const int64 size = reader.size();
		if (size <= 0)
		{
			return TextEncoding::UTF8;
		}

		Array<uint8> chunk(static_cast<size_t>(size < ScanChunkSize ? size : ScanChunkSize));
		detail::UTF8Scanner scanner;

		// The scan stops at the first invalid byte, so an early bad byte ends it at once; a failed
		// lookahead also ends it, judging only what was read.
		for (int64 offset = 0; offset < size && scanner.isValid();)
		{
			const int64 wanted = (size - offset < ScanChunkSize) ? (size - offset) : ScanChunkSize;
			const int64 got = reader.lookahead(chunk.data(), offset, wanted);
			if (got <= 0)
			{
				break;
			}
			scanner.feed(chunk.data(), static_cast<size_t>(got));
			offset += got;
		}

		// One invalid sequence makes the whole source Ansi; pure ASCII passes as UTF-8.
		return scanner.isValid() ? TextEncoding::UTF8 : TextEncoding::Ansi;
	}

	TextEncoding DetectTextEncoding(const String& path, int32& bomSize)
	{
		BinaryReader reader(path);
		return DetectTextEncoding(reader, bomSize);
	}

	namespace detail
	{
		Array<uint8> ByteOrderMark(const TextEncoding encoding)
		{
			switch (encoding)
			{
			case TextEncoding::UTF8:
				return { 0xEF, 0xBB, 0xBF };
			case TextEncoding::UTF16LE:
				return { 0xFF, 0xFE };
			case TextEncoding::UTF16BE:
				return { 0xFE, 0xFF };
			default:
				return {};
			}
		}

		int32 ByteOrderMarkSize(const TextEncoding encoding, const uint8* head, const size_t length) noexcept
		{
			switch (encoding)
			{
			case TextEncoding::UTF8:
				return (length >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) ? 3 : 0;
			case TextEncoding::UTF16LE:
			case TextEncoding::UTF16BE:
				return (length >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF))) ? 2 : 0;
			default:
				return 0;
			}
		}

		void UTF8Scanner::feed(const uint8* data, const size_t length) noexcept
		{
			for (size_t i = 0; i < length && m_valid; ++i)
			{
				const uint8 byte = data[i];

				// A continuation byte must be 0x80 to 0xBF: C3 A9 passes, C3 41 fails.
				if (m_pending > 0)
				{
					if (byte < 0x80 || 0xBF < byte)
					{
						m_valid = false;
					}
					--m_pending;
				}
				else if (byte < 0x80)
				{
					// ASCII
				}
				else if (byte < 0xC2)
				{
					m_valid = false;
				}
				else if (byte < 0xE0)
				{
					m_pending = 1;
				}
				else if (byte < 0xF0)
				{
					m_pending = 2;
				}
				else if (byte < 0xF8)
				{
					m_pending = 3;
				}
				else if (byte < 0xFC)
				{
					m_pending = 4;
				}
				else if (byte < 0xFE)
				{
					m_pending = 5;
				}
				else
				{
					m_valid = false;
				}
			}
		}

		uint32 LocaleCodePage() noexcept
		{
			// 0 means the "C" locale, which has no code page of its own.
			const uint32 codePage = ::___lc_codepage_func();
			// CP_ACP makes the Windows conversion functions use the system ANSI code page instead.
			return (codePage != 0) ? codePage : CP_ACP;
		}
	}
}
