/*
 * WaveStretcher is a thin front over the sound-touch component. The converter instance is created
 * here from the loaded library's function table. Every processing call is forwarded to the current
 * component together with the stretcher itself, so the component works on the shared
 * CWaveStretcher. With no component or no library, nothing is created and the calls return false
 * or 0.
 */
#include "engine/media/soundtouch/WaveStretcher.h"
#include "engine/media/soundtouch/CSoundTouch.h"
#include "engine/media/soundtouch/CWaveStretcher.h"

namespace brx
{
	namespace
	{
		// The functions of a loaded library; null when there is none.
		[[nodiscard]] const SoundTouchFunctions* LoadedFunctions()
		{
			IBrixSoundTouch* component = detail::CurrentSoundTouch();
			// isAvailable is asked first, because getFunctions stays null until the library has
			// loaded.
			return (component && component->isAvailable()) ? component->getFunctions() : nullptr;
		}
	}

	WaveStretcher::CWaveStretcher::~CWaveStretcher()
	{
		if (instance)
		{
			// The instance is destroyed through the table recorded when it was created, so that
			// table has to outlive every instance.
			m_functions->destroyInstance(instance);
		}
	}

	void WaveStretcher::CWaveStretcher::createInstance(const SoundTouchFunctions& functions, const uint32 rate)
	{
		// Any older instance is destroyed first, so calling reset again does not leak one.
		if (instance)
		{
			m_functions->destroyInstance(instance);
		}
		m_functions = &functions;
		instance = functions.createInstance();
		// The rate is kept even when the library fails to create an instance.
		samplingRate = rate;
		if (instance)
		{
			functions.setSampleRate(instance, rate);
			functions.setChannels(instance, 2);
		}
	}

	WaveStretcher::WaveStretcher()
		: pImpl(std::make_shared<CWaveStretcher>())
	{
	}

	WaveStretcher::WaveStretcher(const uint32 rate)
		: WaveStretcher()
	{
		// BufferSamples stereo frames at two floats each gives 4096 * 2 = 8192 floats. The default
		// constructor makes no buffer.
		pImpl->buffer = std::make_unique<float[]>(CWaveStretcher::BufferSamples * 2);
		if (const SoundTouchFunctions* functions = LoadedFunctions())
		{
			pImpl->createInstance(*functions, rate);
		}
	}

	void WaveStretcher::reset(const uint32 rate)
	{
		if (const SoundTouchFunctions* functions = LoadedFunctions())
		{
			pImpl->createInstance(*functions, rate);
			// The flag is cleared only when a fresh instance was made; without the library it
			// stays as it was.
			pImpl->flushed = false;
		}
	}

	void WaveStretcher::setParameters(const double tempo, const double pitchSemitones, const uint32 rate)
	{
		if (IBrixSoundTouch* component = detail::CurrentSoundTouch())
		{
			component->setParameters(*this, tempo, pitchSemitones, rate);
		}
	}

	bool WaveStretcher::putSamples(const WaveSample* samples, const uint32 count, const bool endOfInput)
	{
		IBrixSoundTouch* component = detail::CurrentSoundTouch();
		return component && component->putSamples(*this, samples, count, endOfInput);
	}

	uint32 WaveStretcher::numSamples()
	{
		IBrixSoundTouch* component = detail::CurrentSoundTouch();
		return component ? component->numSamples(*this) : 0;
	}

	uint32 WaveStretcher::receiveSamplesFloat(float* out, const uint32 max)
	{
		IBrixSoundTouch* component = detail::CurrentSoundTouch();
		return component ? component->receiveSamplesFloat(*this, out, max) : 0;
	}

	uint32 WaveStretcher::receiveSamples(WaveSample* out, const uint32 max)
	{
		IBrixSoundTouch* component = detail::CurrentSoundTouch();
		return component ? component->receiveSamples(*this, out, max) : 0;
	}

	uint32 WaveStretcher::samplingRate() const noexcept
	{
		return pImpl->samplingRate;
	}

	bool WaveStretcher::isFlushed() const noexcept
	{
		return pImpl->flushed;
	}
}
