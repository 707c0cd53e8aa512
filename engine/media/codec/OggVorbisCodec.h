#pragma once
#include <optional>
#include "engine/core/types/Types.h"

namespace brx
{
	class IReader;
	class IWriter;
	class Wave;

	namespace detail
	{
		// A loop in samples, written as the LOOPSTART and LOOPLENGTH comments.
		struct LoopTags
		{
			uint32 loopStart = 0;

			uint32 loopLength = 0;
		};

		// The whole stream from the reader's position; empty on failure. Mono is duplicated.
		[[nodiscard]] Wave DecodeOggVorbis(IReader& reader);

		// Appends a stereo Ogg Vorbis stream at quality 0..100 (0 is the lowest the encoder has).
		// False for a closed writer, a loop outside the Wave, a refused quality or a refused write.
		[[nodiscard]] bool EncodeOggVorbis(const Wave& wave, IWriter& writer, int32 quality, const std::optional<LoopTags>& loop);
	}
}
