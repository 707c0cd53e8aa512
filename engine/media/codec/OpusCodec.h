#pragma once
#include <vector>
#include "engine/core/types/Types.h"

namespace brx
{
	class IReader;
	class IWriter;
	class Wave;
	class WaveStretcher;

	namespace detail
	{
		// The identification header's fields (channel mapping family 0: nothing follows them).
		struct OpusHeader
		{
			uint8 channels = 2;

			uint16 preskip = 0;

			uint32 inputSampleRate = 48000;

			int16 gain = 0;

			uint8 channelMapping = 0;
		};

		// The whole stream at 48000 Hz; a decoding error part-way keeps what came before it.
		[[nodiscard]] Wave DecodeOpus(IReader& reader);

		// Appends an Ogg Opus stream at kbitPerSec (clamped to 6..256). False for a closed writer,
		// an encoder or stream that cannot be set up, a refused frame or a refused write.
		[[nodiscard]] bool EncodeOpus(const Wave& wave, IWriter& writer, int32 kbitPerSec);

		// Fills out with up to wanted stereo float samples resampled from the Wave, then tail silence.
		// Returns the count filled; total counts the samples that came from the Wave.
		uint32 OpusReadFrames(const Wave& wave, float* out, uint32 wanted, uint32& tailLeft, int64& total,
			WaveStretcher& stretcher, size_t& readPos);

		// The OpusHead packet; 0 when it does not fit in capacity.
		[[nodiscard]] size_t WriteOpusHead(const OpusHeader& header, uint8* buffer, size_t capacity);

		// "OpusTags", the vendor string and no comments; false when memory ran out.
		[[nodiscard]] bool OpusTagsInit(std::vector<uint8>& packet, const char* vendor);

		// Appends tag=value; the packet stays as it was when memory ran out.
		bool OpusTagsAdd(std::vector<uint8>& packet, const char* tag, const char* value);
	}
}
