#pragma once
#include <ogg/ogg.h>
#include "engine/core/types/Types.h"

namespace brx
{
	class IWriter;

	namespace detail
	{
		// Header bytes, then body bytes; the caller compares the sum with the page's length.
		size_t WriteOggPage(const ogg_page& page, IWriter& writer);

		// True only when the whole page reached the writer.
		[[nodiscard]] bool WriteWholeOggPage(const ogg_page& page, IWriter& writer);

		// A fresh stream serial number, so that streams joined later stay apart.
		[[nodiscard]] int32 NewOggSerial();
	}
}
