#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IReader;
	class IWriter;
	class Wave;

	// The sample format a WAV file is written in.
	enum class WAVEFormat : int32
	{
		Stereo8U = 0,
		Stereo16S = 1,
		Stereo32F = 2,
	};

	namespace detail
	{
		// RIFF WAVE from the reader's position: 8, 16 or 24-bit integer, 8-bit A-law or mu-law, or 32-bit
		// float, mono or stereo. Empty on failure; a data chunk cut short gives only the frames present.
		[[nodiscard]] Wave DecodeWAVE(IReader& reader);

		// Appends a whole RIFF WAVE file; false for an empty Wave, a closed writer or a refused write.
		[[nodiscard]] bool EncodeWAVE(const Wave& wave, IWriter& writer, WAVEFormat format);
	}
}
