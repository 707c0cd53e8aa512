/*
 * Builds Wave buffers (silent, from a function, or decoded from a stream), resets them, clamps
 * their rate, folds stereo frames into floats in place, and passes saving to the audio encoder.
 */
#include "engine/media/sound/Wave.h"
#include <algorithm>
#include <cstring>
#include "engine/core/text/String.h"
#include "engine/data/io/IReader.h"

namespace brx
{
	Wave::Wave(const size_t count, const uint32 samplingRate)
		: m_samples(count)
	{
		setSamplingRate(samplingRate);
	}

	Wave::Wave(const double lengthSec, const std::function<double(double)>& f, const uint32 samplingRate)
		: Wave(static_cast<uint32>(samplingRate * lengthSec), samplingRate)
	{
		// The step uses the rate after clamping.
		const double step = 1.0 / m_samplingRate;
		for (size_t i = 0; i < m_samples.size(); ++i)
		{
			const int32 value = static_cast<int32>(f(static_cast<double>(i) * step) * 32767.0);
			m_samples[i].left = m_samples[i].right = static_cast<int16>(value);
		}
	}

	Wave::Wave(IReader& reader, const AudioFormat format)
		: Wave(detail::DecodeAudio(reader, format))
	{
	}

	void Wave::clear() noexcept
	{
		m_samples.clear();
		m_samplingRate = DefaultSamplingRate;
	}

	void Wave::setSamplingRate(const uint32 samplingRate) noexcept
	{
		m_samplingRate = std::clamp(samplingRate, MinSamplingRate, MaxSamplingRate);
	}

	void Wave::convertToMonoFloat() noexcept
	{
		static_assert(sizeof(float) == sizeof(WaveSample));
		for (WaveSample& sample : m_samples)
		{
			// Example: left 16384 and right 16384 give 32768 / 65536 = 0.5.
			const float mono = static_cast<float>(int32(sample.left) + int32(sample.right)) * (1.0f / 65536.0f);
			// The float's bits overwrite the 4-byte frame, so afterwards the elements no longer
			// hold int16 pairs.
			std::memcpy(static_cast<void*>(&sample), &mono, sizeof(mono));
		}
	}

	bool Wave::save(const String& path, AudioFormat format) const
	{
		if (isEmpty() || path.empty())
		{
			return false;
		}
		if (format == AudioFormat::Unspecified)
		{
			// The extension is used only when the caller gave no format.
			format = detail::AudioFormatFromExtension(path);
		}
		return detail::EncodeAudio(*this, format, path);
	}
}
