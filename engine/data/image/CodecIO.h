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

		// Why a decode gave the empty image. Decoders say nothing in the log when they refuse
		// a file; the reason is kept for the calling thread instead, for tests and tools.
		enum class ImageRefusal : uint8
		{
			None,

			// The file is damaged or too short for what its header says.
			Damaged,

			// The file is well formed but of a kind (or size) that is not read.
			Unsupported,
		};

		void RefuseDamagedImage(const wchar_t* decoder, const String& detail);

		void RefuseUnsupportedImage(const wchar_t* decoder, const String& detail);

		// The calling thread's last refusal since it was cleared; detail names the decoder and
		// what it met. Each decode through the dispatch clears it first.
		[[nodiscard]] ImageRefusal LastImageRefusal(String* detail = nullptr);

		void ClearImageRefusal() noexcept;
	}
}
