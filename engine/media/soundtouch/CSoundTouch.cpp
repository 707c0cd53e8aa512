/*
 * Wraps the SoundTouch library, which is loaded at run time. isAvailable loads it once and
 * resolves its exports into the shared functions table; stretchWave checks it first, and the
 * streaming members do nothing without a library instance in the stretcher. stretchWave converts a
 * whole Wave in one pass. setParameters, putSamples, numSamples and the two receive calls drive a
 * streaming WaveStretcher whose CWaveStretcher holds the library instance, its input rate, a float
 * buffer and a flushed flag. Frames cross into the library as interleaved left-right floats scaled
 * by 1/32768, in blocks of at most BlockSamples frames.
 */
#include "engine/media/soundtouch/CSoundTouch.h"
#include <algorithm>
#include <cmath>
#include <utility>
#include "engine/core/logger/Logger.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/media/sound/Wave.h"
#include "engine/media/soundtouch/CWaveStretcher.h"

namespace brx
{
	namespace
	{
		// Frames per block; a buffer holds twice as many floats, one per channel.
		constexpr uint32 BlockSamples = WaveStretcher::CWaveStretcher::BufferSamples;

		void ToFloats(const WaveSample* samples, const uint32 count, float* out)
		{
			for (uint32 i = 0; i < count; ++i)
			{
				// Interleaved left then right; -32768 maps to exactly -1.0.
				out[i * 2] = samples[i].left * (1.0f / 32768.0f);
				out[i * 2 + 1] = samples[i].right * (1.0f / 32768.0f);
			}
		}

		[[nodiscard]] int16 ToInt16(const float value)
		{
			// Clamped before the cast, so 1.0 scales to 32768 and comes out as 32767. A value made
			// by ToFloats comes back unchanged, since both directions use 32768.
			const double scaled = std::clamp(static_cast<double>(value) * 32768.0, -32768.0, 32767.0);
			return static_cast<int16>(scaled);
		}

		void ToSamples(const float* values, const uint32 count, WaveSample* out)
		{
			for (uint32 i = 0; i < count; ++i)
			{
				out[i] = { ToInt16(values[i * 2]), ToInt16(values[i * 2 + 1]) };
			}
		}

		template <class Function>
		[[nodiscard]] bool Take(const HMODULE module, const char* name, Function& target)
		{
			// GetProcAddress gives a generic pointer, which is passed through void* to the exact
			// pointer type; the result is false when the export is missing.
			target = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
			return target != nullptr;
		}

		// Pulls up to max samples through the stretcher's buffer, handing each block on.
		template <class Sink>
		uint32 Receive(const SoundTouchFunctions& functions, WaveStretcher::CWaveStretcher& stretcher, const uint32 max, Sink sink)
		{
			// Capped at what the library reports as ready and at max. The sink's third argument is
			// the frame offset of the block within the caller's output.
			const uint32 wanted = std::min(functions.numSamples(stretcher.instance), max);
			uint32 received = 0;
			while (received < wanted)
			{
				const uint32 got = functions.receiveSamples(stretcher.instance, stretcher.buffer.get(), std::min(wanted - received, BlockSamples));
				if (got == 0)
				{
					// Stops early if the library hands back nothing; the return value is the
					// number of frames actually delivered.
					break;
				}
				sink(stretcher.buffer.get(), got, received);
				received += got;
			}
			return received;
		}
	}

	// Default path: the SoundTouch folder under the running module's folder.
	CSoundTouch::CSoundTouch()
		: CSoundTouch(FileSystem::ParentPath(FileSystem::ModulePath()) + L"Engine/dll(x86)/SoundTouch/SoundTouch.dll")
	{
	}

	CSoundTouch::CSoundTouch(String libraryPath)
		: m_libraryPath(std::move(libraryPath))
	{
	}

	CSoundTouch::~CSoundTouch()
	{
		// m_module is set only by isAvailable, so a library that never loaded is not freed.
		if (m_module)
		{
			::FreeLibrary(m_module);
		}
	}

	bool CSoundTouch::isAvailable()
	{
		if (m_available)
		{
			return *m_available;
		}
		// Set before loading, so a failure stays cached and later calls return false without
		// trying again.
		m_available = false;
		// Only the program's own folder is searched, never the working directory.
		m_module = ::LoadLibraryExW(m_libraryPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
		if (!m_module)
		{
			Logger::Write(LogLevel::Info, L"Engine/dll(x86)/SoundTouch/SoundTouch.dll は使用しません。");
			return false;
		}
		SoundTouchFunctions& f = functions;
		// All fifteen exports must resolve. && stops at the first missing one, so the later ones
		// are not looked up, and the loaded library stays loaded until destruction.
		const bool complete = Take(m_module, "soundtouch_createInstance", f.createInstance)
			&& Take(m_module, "soundtouch_destroyInstance", f.destroyInstance) && Take(m_module, "soundtouch_setRate", f.setRate)
			&& Take(m_module, "soundtouch_setTempo", f.setTempo) && Take(m_module, "soundtouch_setPitchSemiTones", f.setPitchSemiTones)
			&& Take(m_module, "soundtouch_setChannels", f.setChannels) && Take(m_module, "soundtouch_setSampleRate", f.setSampleRate)
			&& Take(m_module, "soundtouch_putSamples", f.putSamples) && Take(m_module, "soundtouch_setSetting", f.setSetting)
			&& Take(m_module, "soundtouch_getSetting", f.getSetting)
			&& Take(m_module, "soundtouch_numUnprocessedSamples", f.numUnprocessedSamples)
			&& Take(m_module, "soundtouch_receiveSamples", f.receiveSamples) && Take(m_module, "soundtouch_numSamples", f.numSamples)
			&& Take(m_module, "soundtouch_flush", f.flush) && Take(m_module, "soundtouch_isEmpty", f.isEmpty);
		if (!complete)
		{
			Logger::Write(LogLevel::Fail, L"SoundTouch.dll 関数のロードに失敗しました。");
			return false;
		}
		m_available = true;
		return true;
	}

	void CSoundTouch::stretchWave(const Wave& source, Wave& destination, const uint32 samplingRate, const double tempo, const double pitchSemitones)
	{
		// Without the library, destination is left as it was.
		if (!isAvailable())
		{
			return;
		}
		if (source.isEmpty())
		{
			destination.clear();
			destination.setSamplingRate(samplingRate);
			return;
		}

		WaveStretcher::CWaveStretcher stretcher;
		stretcher.createInstance(functions, source.samplingRate());
		if (!stretcher.instance)
		{
			return;
		}
		// An out-of-range target rate falls back to the source rate instead of being clamped.
		const uint32 target = (samplingRate >= Wave::MinSamplingRate && samplingRate <= Wave::MaxSamplingRate) ? samplingRate : source.samplingRate();
		double factor = 1.0;
		if (target != source.samplingRate())
		{
			// Example: a 44100 Hz source with a 22050 target sets rate 2.0 and factor 0.5.
			functions.setRate(stretcher.instance, static_cast<float>(double(source.samplingRate()) / target));
			factor = double(target) / source.samplingRate();
		}
		// A tempo outside 0.1..10 is ignored. factor tracks the expected length ratio, so the case
		// above at tempo 2 gives 0.5 / 2 = 0.25.
		if (tempo != 1.0 && tempo >= 0.1 && tempo <= 10.0)
		{
			functions.setTempo(stretcher.instance, static_cast<float>(tempo));
			factor /= tempo;
		}
		if (pitchSemitones != 0.0)
		{
			functions.setPitchSemiTones(stretcher.instance, static_cast<float>(pitchSemitones));
		}

		destination.clear();
		// The reserve is only an estimate; pull resizes the destination as frames arrive.
		destination.reserve(static_cast<uint32>(source.size() * factor));
		destination.setSamplingRate(target);
		// The same buffer carries input floats to putSamples and then output floats from
		// receiveSamples, so each block must be put before pull reuses it.
		stretcher.buffer = std::make_unique<float[]>(BlockSamples * 2);
		const auto pull = [&] {
			while (const uint32 got = functions.receiveSamples(stretcher.instance, stretcher.buffer.get(), BlockSamples))
			{
				const size_t at = destination.size();
				destination.resize(at + got);
				ToSamples(stretcher.buffer.get(), got, destination.data() + at);
			}
		};
		for (size_t done = 0; done < source.size();)
		{
			const uint32 count = static_cast<uint32>(std::min<size_t>(source.size() - done, BlockSamples));
			ToFloats(source.data() + done, count, stretcher.buffer.get());
			functions.putSamples(stretcher.instance, stretcher.buffer.get(), count);
			done += count;
			if (done == source.size())
			{
				// Flushed only after the last block, so the library releases the samples it still
				// holds and the final pull collects the tail.
				functions.flush(stretcher.instance);
			}
			pull();
		}
	}

	void CSoundTouch::setParameters(WaveStretcher& stretcher, const double tempo, const double pitchSemitones, const uint32 samplingRate)
	{
		WaveStretcher::CWaveStretcher& s = stretcher.impl();
		if (!s.instance)
		{
			return;
		}
		// Clamped here, whereas stretchWave falls back to the source rate. s.samplingRate is the
		// stream's input rate, so 44100 in and 48000 out sets 0.91875.
		const uint32 rate = std::clamp(samplingRate, Wave::MinSamplingRate, Wave::MaxSamplingRate);
		// Always set, so that a ratio going back to 1 undoes the last resampling.
		functions.setRate(s.instance, static_cast<float>(double(s.samplingRate) / rate));
		// An out-of-range tempo is clamped here rather than ignored as in stretchWave.
		functions.setTempo(s.instance, static_cast<float>(std::clamp(tempo, 0.1, 10.0)));
		functions.setPitchSemiTones(s.instance, static_cast<float>(pitchSemitones));
	}

	bool CSoundTouch::putSamples(WaveStretcher& stretcher, const WaveSample* samples, const uint32 count, const bool endOfInput)
	{
		WaveStretcher::CWaveStretcher& s = stretcher.impl();
		// End of input is accepted once: a second one returns false without putting anything, and
		// flushed is set even when there is no instance.
		if (endOfInput)
		{
			if (s.flushed)
			{
				return false;
			}
			s.flushed = true;
		}
		if (!s.instance)
		{
			return false;
		}
		// s.buffer must already hold BlockSamples frames of floats; the input passes through it
		// one block at a time.
		for (uint32 done = 0; done < count;)
		{
			const uint32 block = std::min(count - done, BlockSamples);
			ToFloats(samples + done, block, s.buffer.get());
			functions.putSamples(s.instance, s.buffer.get(), block);
			done += block;
		}
		if (endOfInput)
		{
			// The flush comes after the last samples so that they reach the output.
			functions.flush(s.instance);
		}
		return true;
	}

	uint32 CSoundTouch::numSamples(WaveStretcher& stretcher)
	{
		const WaveStretcher::CWaveStretcher& s = stretcher.impl();
		return s.instance ? functions.numSamples(s.instance) : 0;
	}

	uint32 CSoundTouch::receiveSamplesFloat(WaveStretcher& stretcher, float* out, const uint32 max)
	{
		WaveStretcher::CWaveStretcher& s = stretcher.impl();
		if (!s.instance)
		{
			return 0;
		}
		return Receive(functions, s, max, [out](const float* block, const uint32 got, const uint32 at) {
			// out must have room for max frames of two floats each; each block lands at its frame
			// offset.
			std::copy(block, block + size_t(got) * 2, out + size_t(at) * 2);
		});
	}

	uint32 CSoundTouch::receiveSamples(WaveStretcher& stretcher, WaveSample* out, const uint32 max)
	{
		WaveStretcher::CWaveStretcher& s = stretcher.impl();
		if (!s.instance)
		{
			return 0;
		}
		return Receive(functions, s, max, [out](const float* block, const uint32 got, const uint32 at) { ToSamples(block, got, out + at); });
	}

	const SoundTouchFunctions* CSoundTouch::getFunctions()
	{
		// Null until isAvailable has succeeded, including before its first call.
		return m_available.value_or(false) ? &functions : nullptr;
	}
}
