#include "engine/media/sound/Wave.h"
#include <algorithm>
#include "engine/data/io/IReader.h"

namespace brx
{
	Wave::Wave(const size_t count, const uint32 samplingRate)
		: m_samples(count)
	{
		setSamplingRate(samplingRate);
	}

	Wave::Wave(IReader& reader, const AudioFormat format)
		: Wave(detail::DecodeAudio(reader, format))
	{
	}

	void Wave::setSamplingRate(const uint32 samplingRate) noexcept
	{
		m_samplingRate = std::clamp(samplingRate, MinSamplingRate, MaxSamplingRate);
	}
}
