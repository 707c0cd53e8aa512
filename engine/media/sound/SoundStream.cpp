/*
 * Works out the loop range for a new sound and the range the stream feeders walk. It also builds
 * the XAudio2 source format shared by streamed voices and one-shots.
 */
#include "engine/media/sound/SoundStream.h"
#include <cstring>
#include <span>
#include <mmreg.h>
#include "engine/media/sound/SoundData.h"

namespace brx::detail
{
	LoopRange MakeLoopRange(const SoundSettings& settings, const Wave& wave)
	{
		if (!settings.loop)
		{
			return {};
		}
		const uint64 size = wave.size();
		uint64 begin = settings.loopBegin;
		uint64 end = settings.loopEnd;
		// Seconds replace the sample values only when both are set. For example, 1.5 s at 44100 Hz
		// gives sample 66150.
		if (settings.loopBeginSec && settings.loopEndSec)
		{
			begin = static_cast<uint64>(wave.samplingRate() * *settings.loopBeginSec);
			end = static_cast<uint64>(wave.samplingRate() * *settings.loopEndSec);
		}
		begin = std::min<uint64>(begin, size > 0 ? size - 1 : 0);
		end = std::min<uint64>(end, size);
		if (end <= begin)
		{
			// An empty or inverted range loops to the end. For example, size 1000 with begin 500
			// and end 200 gives end 1000.
			end = size;
		}
		return { true, begin, end };
	}

	LoopRange FeedableLoopRange(uint64 begin, uint64 end, const uint64 waveSize)
	{
		end = std::min(end, waveSize);
		if (end <= begin)
		{
			end = waveSize;
		}
		if (begin >= end)
		{
			begin = 0;
		}
		return { true, begin, end };
	}

	WAVEFORMATEX SourceFormat(const uint32 samplingRate, const bool monoFloat)
	{
		WAVEFORMATEX format{};
		// Either layout fills 4 bytes per frame, as two 16-bit channels or one 32-bit float, which
		// matches BytesPerSample.
		format.wFormatTag = monoFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
		format.nChannels = monoFloat ? 1 : 2;
		format.wBitsPerSample = monoFloat ? 32 : 16;
		format.nSamplesPerSec = samplingRate;
		format.nBlockAlign = BytesPerSample;
		format.nAvgBytesPerSec = BytesPerSample * samplingRate;
		format.cbSize = 0;
		return format;
	}
}
