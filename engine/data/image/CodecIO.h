#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class IReader;
	class IWriter;

	namespace detail
	{
		// Everything from the reader's position to its end, in one read; shorter when the read was.
		[[nodiscard]] Array<uint8> ReadToEnd(IReader& reader);

		// Bytes from the reader's position to its end; 0 when it is at or past the end.
		[[nodiscard]] int64 BytesLeft(const IReader& reader);

		// True only when the writer accepted every byte.
		[[nodiscard]] bool WriteAll(IWriter& writer, const void* data, size_t size);

		// A decoder's failure in the log: the file is damaged or too short for what its header says.
		void LogDamagedImage(const wchar_t* decoder, const String& detail);

		// A decoder's failure in the log: the file is well formed but its pixel form is not read.
		void LogUnsupportedImage(const wchar_t* decoder, const String& detail);
	}
}
