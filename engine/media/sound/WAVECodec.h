#pragma once

namespace brx
{
	class IReader;
	class Wave;

	namespace detail
	{
		// RIFF WAVE from the reader's position: 8, 16 or 24-bit integer or 32-bit float, mono or stereo.
		// Empty on failure; a data chunk cut short keeps its declared length, padded with silence.
		[[nodiscard]] Wave DecodeWAVE(IReader& reader);
	}
}
