/*
 * Computes magnitude spectra with an in-place radix-2 FFT over one heap work area that init builds
 * once. Each analysis fills the real buffer, transform turns it into magnitudes in the imaginary
 * buffer, and result points an FFTResult at that buffer. Each analysis therefore overwrites the
 * spectrum of the one before.
 */
#include "engine/media/fft/CFFT.h"
#include <algorithm>
#include <cmath>
#include <numbers>
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/Wave.h"

namespace brx
{
	// Twiddles of the longest transform serve every shorter one by stride.
	struct CFFT::WorkArea
	{
		alignas(16) float cosines[MaxLength / 2];

		alignas(16) float sines[MaxLength / 2];

		alignas(16) float real[MaxLength];

		alignas(16) float imaginary[MaxLength];
	};

	namespace
	{
		[[nodiscard]] bool IsValid(const FFTSampleLength length)
		{
			// Accepts only SL256 to SL16K, which keep the length within MaxLength.
			return static_cast<int32>(length) >= 0 && static_cast<int32>(length) <= 6;
		}

		[[nodiscard]] uint32 LengthOf(const FFTSampleLength length)
		{
			// 0 gives 256 and 6 gives 16384.
			return 256u << static_cast<int32>(length);
		}
	}

	CFFT::CFFT() = default;

	CFFT::~CFFT() = default;

	void CFFT::init()
	{
		// Only the first call builds the tables and buffers; later calls return at once.
		if (m_work)
		{
			return;
		}
		m_work = std::make_unique<WorkArea>();
		const double step = 2.0 * std::numbers::pi / MaxLength;
		for (uint32 i = 0; i < MaxLength / 2; ++i)
		{
			m_work->cosines[i] = static_cast<float>(std::cos(i * step));
			// The sines are negated to give the forward transform's e^(-i2πk/N) twiddles.
			m_work->sines[i] = static_cast<float>(-std::sin(i * step));
		}
		std::fill(std::begin(m_work->real), std::end(m_work->real), 0.0f);
		std::fill(std::begin(m_work->imaginary), std::end(m_work->imaginary), 0.0f);
	}

	void CFFT::transform(const uint32 n)
	{
		float* re = m_work->real;
		float* im = m_work->imaginary;
		std::fill(im, im + n, 0.0f);

		// Iterative radix-2 decimation in time: bit-reversed input, natural-order output.
		for (uint32 i = 1, j = 0; i < n; ++i)
		{
			// j is a bit-reversed counter: for n 8, i 1 pairs with j 4 and i 3 with j 6, and each
			// pair is swapped once, when i < j.
			uint32 bit = n >> 1;
			for (; j & bit; bit >>= 1)
			{
				j ^= bit;
			}
			j ^= bit;
			if (i < j)
			{
				std::swap(re[i], re[j]);
			}
		}
		for (uint32 size = 2; size <= n; size <<= 1)
		{
			const uint32 half = size / 2;
			// A butterfly of a given size uses every (MaxLength / size)-th twiddle: size 2 uses
			// only index 0, and size MaxLength uses all of them.
			const uint32 stride = MaxLength / size;
			for (uint32 start = 0; start < n; start += size)
			{
				for (uint32 k = 0; k < half; ++k)
				{
					const float wr = m_work->cosines[k * stride];
					const float wi = m_work->sines[k * stride];
					const uint32 a = start + k, b = a + half;
					const float tr = re[b] * wr - im[b] * wi;
					const float ti = re[b] * wi + im[b] * wr;
					re[b] = re[a] - tr;
					im[b] = im[a] - ti;
					re[a] += tr;
					im[a] += ti;
				}
			}
		}

		// Twice the normalised magnitude, so a full-scale sine reads 1 in its bin.
		const float scale = 1.0f / static_cast<float>(n);
		for (uint32 i = 0; i < n; ++i)
		{
			const float r = re[i] * scale, m = im[i] * scale;
			im[i] = 2.0f * std::sqrt(r * r + m * m);
		}
	}

	FFTResult CFFT::result(const uint32 n, const uint32 samplingRate) const
	{
		// Half the bins, up to Nyquist. At 44100 Hz and n 1024 each bin is about 43 Hz wide.
		return { static_cast<double>(samplingRate) / n, n / 2, samplingRate, m_work->imaginary };
	}

	FFTResult CFFT::analyzeSamples(const float* samples, const uint32 count, const uint32 samplingRate, const FFTSampleLength length)
	{
		init();
		// The output buffer is cleared before the checks, so earlier magnitudes are gone even when
		// the call is refused.
		std::fill(std::begin(m_work->imaginary), std::end(m_work->imaginary), 0.0f);
		if (!IsValid(length) || count != LengthOf(length))
		{
			return {};
		}
		const uint32 n = LengthOf(length);
		std::copy(samples, samples + n, m_work->real);
		transform(n);
		return result(n, samplingRate);
	}

	FFTResult CFFT::analyzeWave(const Wave& wave, const uint32 pos, const FFTSampleLength length)
	{
		init();
		if (!IsValid(length))
		{
			return {};
		}
		const uint32 n = LengthOf(length);
		// The window starts n + 1 samples before pos, clamped at 0. Where the Wave ends first, the
		// rest is zero-filled.
		const int64 start = std::max<int64>(int64(pos) - n - 1, 0);
		const int64 end = std::min<int64>(static_cast<int64>(wave.size()), start + n);
		const int64 count = std::max<int64>(end - start, 0);
		for (int64 i = 0; i < count; ++i)
		{
			const WaveSample& s = wave[static_cast<size_t>(start + i)];
			// Left plus right scaled by 1/65536 is the mean of the two channels, in -1..1.
			m_work->real[i] = static_cast<float>(int32(s.left) + int32(s.right)) * (1.0f / 65536.0f);
		}
		std::fill(m_work->real + count, m_work->real + n, 0.0f);
		transform(n);
		return result(n, wave.samplingRate());
	}

	FFTResult CFFT::analyzeSound(const Sound& sound, const FFTSampleLength length)
	{
		const uint32 half = IsValid(length) ? LengthOf(length) / 2 : 0;
		// Adding half the length centres the window on the playing position, because analyzeWave
		// places its window before pos.
		return analyzeWave(sound.getWave(), static_cast<uint32>(sound.posSample() + half), length);
	}
}
