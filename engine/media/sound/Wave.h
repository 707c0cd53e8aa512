#pragma once
#include <functional>
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/media/sound/AudioFormat.h"

namespace brx
{
	class IReader;
	class String;

	// One stereo frame; an array of them has the byte layout of 16-bit stereo PCM.
	struct WaveSample
	{
		int16 left = 0;

		int16 right = 0;
	};

	static_assert(sizeof(WaveSample) == 4);

	// 16-bit stereo samples with a sampling rate. Sizes and positions count frames.
	class Wave
	{
	public:
		static constexpr uint32 DefaultSamplingRate = 44100;

		static constexpr uint32 MinSamplingRate = 4000;

		static constexpr uint32 MaxSamplingRate = 192000;

		Wave() = default;

		// Silent samples.
		explicit Wave(size_t count, uint32 samplingRate = DefaultSamplingRate);

		// A tone of f(t) for t in seconds, f in -1..1; the count comes from the unclamped rate.
		Wave(double lengthSec, const std::function<double(double)>& f, uint32 samplingRate = DefaultSamplingRate);

		// Decodes the whole stream; Unspecified detects the format. Empty when it cannot be decoded.
		Wave(IReader& reader, AudioFormat format);

		Wave(const Wave&) = default;

		Wave(Wave&&) noexcept = default;

		Wave& operator=(const Wave&) = default;

		Wave& operator=(Wave&&) noexcept = default;

		[[nodiscard]] bool isEmpty() const noexcept { return m_samples.empty(); }

		[[nodiscard]] size_t size() const noexcept { return m_samples.size(); }

		[[nodiscard]] WaveSample* data() noexcept { return m_samples.data(); }

		[[nodiscard]] const WaveSample* data() const noexcept { return m_samples.data(); }

		[[nodiscard]] WaveSample& operator[](const size_t index) { return m_samples[index]; }

		[[nodiscard]] const WaveSample& operator[](const size_t index) const { return m_samples[index]; }

		[[nodiscard]] auto begin() const noexcept { return m_samples.begin(); }

		[[nodiscard]] auto end() const noexcept { return m_samples.end(); }

		// No samples, 44100 Hz.
		void clear() noexcept;

		void reserve(size_t count) { m_samples.reserve(count); }

		// New samples are silent.
		void resize(size_t count) { m_samples.resize(count); }

		// New samples are copies of fill.
		void resize(size_t count, const WaveSample& fill) { m_samples.resize(count, fill); }

		void append(const WaveSample* samples, size_t count) { m_samples.insert(m_samples.end(), samples, samples + count); }

		[[nodiscard]] uint32 samplingRate() const noexcept { return m_samplingRate; }

		// Clamped to 4000..192000.
		void setSamplingRate(uint32 samplingRate) noexcept;

		// Each element becomes the float (left + right) / 65536, for 3D output; the count stays.
		void convertToMonoFloat() noexcept;

		// Unspecified takes the format from the path's extension. False for an empty Wave or path.
		bool save(const String& path, AudioFormat format = AudioFormat::Unspecified) const;

	private:
		Array<WaveSample> m_samples;

		uint32 m_samplingRate = DefaultSamplingRate;
	};
}
