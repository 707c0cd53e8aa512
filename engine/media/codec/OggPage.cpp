/*
 * Writes libogg pages through the engine's writer and makes random stream serial numbers.
 * WriteWholeOggPage reports whether both parts of a page went out complete.
 */
#include "engine/media/codec/OggPage.h"
#include <random>
#include "engine/data/io/IWriter.h"

namespace brx::detail
{
	size_t WriteOggPage(const ogg_page& page, IWriter& writer)
	{
		// Header then body; the result is the sum of the bytes the writer reports for each.
		size_t written = writer.write(page.header, static_cast<size_t>(page.header_len));
		written += writer.write(page.body, static_cast<size_t>(page.body_len));
		return written;
	}

	bool WriteWholeOggPage(const ogg_page& page, IWriter& writer)
	{
		// True only when the header and body were both written in full; a short write of either
		// part fails.
		return WriteOggPage(page, writer) == static_cast<size_t>(page.header_len) + static_cast<size_t>(page.body_len);
	}

	int32 NewOggSerial()
	{
		// One engine per thread, seeded once from random_device, so threads never share its state.
		thread_local std::mt19937 engine{ std::random_device{}() };
		return static_cast<int32>(engine());
	}
}
