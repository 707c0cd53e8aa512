/*
 * Declares a table of typed entry points for the stretching library and a component that
 * implements IBrixSoundTouch on a library module named by a path. The component keeps the module
 * handle, the table it hands out through getFunctions, and a remembered answer on whether the
 * library can be used, so loading waits for the first call instead of construction.
 */
#pragma once
#include <optional>
#include <windows.h>
#include <SoundTouchDLL.h>
#include "engine/core/text/String.h"
#include "engine/media/soundtouch/IBrixSoundTouch.h"

namespace brx
{
	// The library's entry points, in the order they are looked up.
	struct SoundTouchFunctions
	{
		// decltype gives each slot the exact signature of the matching SoundTouchDLL export, so an
		// address found at run time can be stored here and called with type-checked arguments;
		// every slot starts null.
		decltype(&soundtouch_createInstance) createInstance = nullptr;

		decltype(&soundtouch_destroyInstance) destroyInstance = nullptr;

		decltype(&soundtouch_setRate) setRate = nullptr;

		decltype(&soundtouch_setTempo) setTempo = nullptr;

		decltype(&soundtouch_setPitchSemiTones) setPitchSemiTones = nullptr;

		decltype(&soundtouch_setChannels) setChannels = nullptr;

		decltype(&soundtouch_setSampleRate) setSampleRate = nullptr;

		decltype(&soundtouch_putSamples) putSamples = nullptr;

		decltype(&soundtouch_setSetting) setSetting = nullptr;

		decltype(&soundtouch_getSetting) getSetting = nullptr;

		decltype(&soundtouch_numUnprocessedSamples) numUnprocessedSamples = nullptr;

		decltype(&soundtouch_receiveSamples) receiveSamples = nullptr;

		decltype(&soundtouch_numSamples) numSamples = nullptr;

		decltype(&soundtouch_flush) flush = nullptr;

		decltype(&soundtouch_isEmpty) isEmpty = nullptr;
	};

	class CSoundTouch final : public IBrixSoundTouch
	{
	public:
		// The library beside the program.
		CSoundTouch();

		// Another library file; tests use it for the library present and absent.
		explicit CSoundTouch(String libraryPath);

		~CSoundTouch() override;

		CSoundTouch(const CSoundTouch&) = delete;

		// Copying is deleted so that a single object owns the module handle.
		CSoundTouch& operator=(const CSoundTouch&) = delete;

		bool isAvailable() override;

		void stretchWave(const Wave& source, Wave& destination, uint32 samplingRate, double tempo, double pitchSemitones) override;

		void setParameters(WaveStretcher& stretcher, double tempo, double pitchSemitones, uint32 samplingRate) override;

		bool putSamples(WaveStretcher& stretcher, const WaveSample* samples, uint32 count, bool endOfInput) override;

		uint32 numSamples(WaveStretcher& stretcher) override;

		uint32 receiveSamplesFloat(WaveStretcher& stretcher, float* out, uint32 max) override;

		uint32 receiveSamples(WaveStretcher& stretcher, WaveSample* out, uint32 max) override;

		const SoundTouchFunctions* getFunctions() override;

	private:
		String m_libraryPath;

		HMODULE m_module = nullptr;

		SoundTouchFunctions functions;

		// Empty until the first isAvailable call; afterwards it holds that call's answer.
		std::optional<bool> m_available;
	};
}
