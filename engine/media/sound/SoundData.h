/*
 * Holds one sound's decoded Wave, drives its streamed voice through a SoundStream callback object,
 * and keeps a queue of overlapping one-shot voices. A caller issues a SoundCommand through
 * setCommand, which sets the phase back to Pending and runs step once. Fades advance only when
 * step is called again, because each call reads the fade stopwatch. The stream reaches the Wave
 * and the ring by pointer, so the destructor destroys the voice before those members go.
 */
#pragma once
#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include "engine/core/geometry/Vec2.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/time/Stopwatch.h"
#include "engine/core/types/Types.h"
#include "engine/media/sound/OneShotVoice.h"
#include "engine/media/sound/SoundSettings.h"
#include "engine/media/sound/SoundStream.h"
#include "engine/media/sound/Wave.h"
#include "engine/media/sound/XAudio2Api.h"

namespace brx
{
	enum class SoundCommand : int32
	{
		Play = 0,
		PlayFadeIn = 1,
		Pause = 2,
		PauseFadeOut = 3,
		Stop = 4,
		StopFadeOut = 5,
	};

	namespace detail
	{
		[[nodiscard]] WAVEFORMATEX SourceFormat(uint32 samplingRate, bool monoFloat);

		constexpr size_t MaxOneShots = 20;
	}

	// One sound of the component: its Wave, its streamed voice, its one-shots and the command
	// state machine that carries out play, pause and stop with their fades.
	// Everything here runs under the component lock; the stream lock is taken inside it.
	template <class Api>
	class SoundData
	{
	public:
		using Engine = typename Api::Engine;

		using SourceVoice = typename Api::SourceVoice;

		// Pending means a command is accepted but not yet acted on. Fading means a fade-out is
		// running. Done means the command has been carried out. Ended means a play whose stream
		// reported its end.
		enum Phase : int32
		{
			Pending = 0,
			Fading = 1,
			Done = 2,
			Ended = 3,
		};

		// An empty Wave or a null engine leaves the sound invalid and without a voice.
		SoundData(const Wave& wave, Engine* engine, const SoundSettings& settings, const double maxSpeed, const bool is3D)
			: m_engine(engine), m_wave(wave), m_is3D(is3D)
		{
			if (m_wave.isEmpty() || !m_engine)
			{
				return;
			}
			if (m_is3D)
			{
				// A 3D sound is stored as mono floats to match the format SourceFormat builds for
				// it.
				m_wave.convertToMonoFloat();
			}
			const detail::LoopRange range = detail::MakeLoopRange(settings, m_wave);
			{
				// Set under the stream lock, like every field the audio thread reads.
				const std::lock_guard lock(m_stream.mutex);
				m_stream.wave = &m_wave;
				m_stream.ring = &m_ring;
				m_stream.loop = range.loop;
				m_stream.loopBegin = range.begin;
				m_stream.loopEnd = range.end;
				m_stream.stretcher = detail::SoundStretcher(m_wave.samplingRate());
				m_stream.stretcher.setParameters(1.0, 0.0, m_wave.samplingRate());
			}
			// This becomes the voice's maximum frequency ratio. For example, 5000 is clamped to
			// 1024.
			m_stream.maxSpeed = std::clamp(maxSpeed, 1.0 / 1024.0, 1024.0);
			if (!createVoice())
			{
				return;
			}
			m_ring = Wave(m_wave.samplingRate(), m_wave.samplingRate());
			// Reached only when the voice exists; otherwise the sound stays invalid.
			m_valid = true;
		}

		SoundData(const SoundData&) = delete;

		SoundData& operator=(const SoundData&) = delete;

		~SoundData()
		{
			destroyVoice();
			m_shots.clear();
		}

		[[nodiscard]] bool isValid() const noexcept { return m_valid; }

		[[nodiscard]] bool is3D() const noexcept { return m_is3D; }

		[[nodiscard]] const Wave& wave() const noexcept { return m_wave; }

		[[nodiscard]] Wave& wave() noexcept { return m_wave; }

		[[nodiscard]] SoundStream<Api>& stream() noexcept { return m_stream; }

		[[nodiscard]] SoundCommand command() const noexcept { return m_command; }

		[[nodiscard]] int32 phase() const noexcept { return m_phase; }

		[[nodiscard]] double fadeVolume() const noexcept { return m_fadeVolume; }

		[[nodiscard]] size_t shotCount() const noexcept { return m_shots.size(); }

		[[nodiscard]] const OneShotVoice<Api>& shot(const size_t index) const { return *m_shots[index]; }

		// A repeated play or pause is ignored; a stop always starts over. A play is repeated only
		// while the voice really plays: a loop change stops the voice but leaves the command as it was.
		bool setCommand(const SoundCommand command, const double fadeMs)
		{
			const bool isPlay = command == SoundCommand::Play || command == SoundCommand::PlayFadeIn;
			const bool isPause = command == SoundCommand::Pause || command == SoundCommand::PauseFadeOut;
			const bool playing = m_command == SoundCommand::Play || m_command == SoundCommand::PlayFadeIn;
			const bool pausing = m_command == SoundCommand::Pause || m_command == SoundCommand::PauseFadeOut;
			// A Play is skipped only while the stream still plays. Once OnStreamEnd has cleared
			// the playing flag, the same Play passes this check and starts the sound again. A Stop
			// never matches, so it always resets.
			if ((isPlay && playing && m_phase == Done && isStreamPlaying()) || (isPause && pausing))
			{
				return true;
			}
			m_command = command;
			m_fadeTime = fadeMs;
			m_phase = Pending;
			m_fadeStopwatch.reset();
			// Running step at once makes a command without a fade take effect inside this call.
			step();
			return true;
		}

		void step()
		{
			const double elapsed = m_fadeStopwatch.ms();
			// The fade progress runs from 0 to 1; with no fade time it is 1 at once. For example,
			// a 500 ms fade after 250 ms gives 0.5.
			const double t = m_fadeTime > 0.0 ? std::min(1.0, elapsed / m_fadeTime) : 1.0;
			switch (m_command)
			{
			case SoundCommand::Play:
				m_fadeStopwatch.reset();
				setFadeVolume(1.0);
				startTail();
				break;
			case SoundCommand::PlayFadeIn:
				// setCommand reset the stopwatch, so the fade begins at the first step after the
				// command.
				if (!m_fadeStopwatch.isStarted())
				{
					m_fadeStopwatch.restart();
				}
				// The voice gain is the square of this value, so t 0.5 plays at 0.25.
				setFadeVolume(t);
				startTail();
				break;
			case SoundCommand::Pause:
			case SoundCommand::Stop:
				m_fadeStopwatch.reset();
				setFadeVolume(0.0);
				// The Pending guard pauses or resets the voice only once; later steps only hold
				// the fade volume at 0.
				if (m_phase == Pending)
				{
					m_phase = Done;
					m_command == SoundCommand::Pause ? pauseVoice() : resetVoice();
				}
				break;
			case SoundCommand::PauseFadeOut:
			case SoundCommand::StopFadeOut:
				if (!m_fadeStopwatch.isStarted())
				{
					m_fadeStopwatch.restart();
				}
				// Taking the minimum keeps a fade-out that starts from a half-finished fade-in
				// from jumping up. For example, a fade volume of 0.3 with t 0.1 stays 0.3 rather
				// than 0.9.
				setFadeVolume(std::min(1.0 - t, m_fadeVolume));
				if (m_phase == Pending)
				{
					m_phase = Fading;
					// A Play issued before this fade finishes must start from sample 0, so
					// startTail applies the rewind then.
					m_rewindPending = m_rewindPending || m_command == SoundCommand::StopFadeOut;
				}
				else if (m_phase == Fading && elapsed >= m_fadeTime)
				{
					m_phase = Done;
					if (m_command == SoundCommand::PauseFadeOut)
					{
						pauseVoice();
					}
					else
					{
						resetVoice();
						// resetVoice has already rewound the counters, so the pending rewind is no
						// longer needed.
						m_rewindPending = false;
					}
				}
				break;
			}
		}

		bool startVoice()
		{
			// The voice can be null when resetVoice could not recreate it; it is built again here.
			if (!m_stream.voice && !recreateVoice())
			{
				return false;
			}
			{
				const std::lock_guard lock(m_stream.mutex);
				// The flags change before Start so the callback feeds as soon as the voice runs.
				// Clearing ended lets OnVoiceProcessingPassStart submit again.
				if (m_stream.playing && !m_stream.paused)
				{
					return true;
				}
				m_stream.playing = true;
				m_stream.paused = false;
				m_stream.ended = false;
			}
			if (FAILED(m_stream.voice->Start(0, XAUDIO2_COMMIT_NOW)))
			{
				Logger::WriteLiteral(LogLevel::Fail, L"Sound: Start failed");
				const std::lock_guard lock(m_stream.mutex);
				m_stream.playing = false;
				return false;
			}
			return true;
		}

		void pauseVoice()
		{
			if (!m_stream.voice || !isStreamPlaying())
			{
				return;
			}
			// Stop leaves the queued buffers in place, so the next Start resumes where playback
			// paused. The playing flag stays set.
			m_stream.voice->Stop(0, XAUDIO2_COMMIT_NOW);
			const std::lock_guard lock(m_stream.mutex);
			m_stream.paused = true;
		}

		// The stop of a playing (or paused) sound: a fresh voice, rewound, at full volume,
		// tempo 1 and pitch 0. The stored speed is applied to the fresh voice.
		void resetVoice()
		{
			// A sound that never started, or whose stream ended, is left alone. A paused sound
			// still counts as playing and is reset.
			if (!isStreamPlaying())
			{
				return;
			}
			// The voice is destroyed before the counters rewind, so the audio thread cannot feed
			// from the old position in between.
			destroyVoice();
			{
				const std::lock_guard lock(m_stream.mutex);
				m_stream.playing = false;
				m_stream.paused = false;
				m_stream.ended = false;
				m_stream.stretched = false;
				m_stream.rewindCounters();
			}
			m_stream.volumeLeft = 1.0;
			m_stream.volumeRight = 1.0;
			m_stream.tempo = 1.0;
			m_stream.pitch = 0.0;
			// This may fail and leave the voice null; startVoice tries again on the next play.
			recreateVoice();
		}

		[[nodiscard]] bool isStreamPlaying() const
		{
			const std::lock_guard lock(m_stream.mutex);
			return m_stream.playing;
		}

		void setReadPos(const uint64 pos)
		{
			const std::lock_guard lock(m_stream.mutex);
			m_stream.setReadPos(pos);
		}

		void setLoopRange(const bool loop, uint64 begin, uint64 end)
		{
			const uint64 size = m_wave.size();
			// For example, with size 1000, begin 1200 and end 50, begin becomes 999 and end is
			// clamped to 999. FeedableLoopRange then treats that empty range as running to the end
			// of the Wave.
			begin = std::min<uint64>(begin, size - 1);
			end = std::clamp<uint64>(end, begin, size);
			{
				const std::lock_guard lock(m_stream.mutex);
				m_stream.loop = loop;
				m_stream.loopBegin = begin;
				m_stream.loopEnd = end;
			}
			resetVoice();
		}

		void setVolume(const Vec2& volume) { detail::ApplyChannelVolumes(m_stream.voice, m_stream.volumeLeft, m_stream.volumeRight, volume); }

		void setSpeed(const double speed) { detail::ApplySpeed(m_stream.voice, m_stream.speed, m_stream.minSpeed, m_stream.maxSpeed, speed); }

		// Only stored while no stretcher yields output, so the sound keeps playing unstretched.
		void setTempo(const double tempo)
		{
			if (m_is3D)
			{
				return;
			}
			// Tempo is clamped to 0.1..10, while pitch is stored unclamped. 3D sounds ignore both.
			m_stream.tempo = std::clamp(tempo, 0.1, 10.0);
			applyStretch();
		}

		void setPitchSemitones(const double semitones)
		{
			if (m_is3D)
			{
				return;
			}
			m_stream.pitch = semitones;
			applyStretch();
		}

		bool writeSamples(const uint32 pos, const WaveSample* source, const uint32 count)
		{
			const uint64 size = m_wave.size();
			// The range is checked in 64 bits so pos + count cannot wrap. For example, size 100,
			// pos 90 and count 20 give 110, which is rejected.
			if (!source || pos >= size || static_cast<uint64>(pos) + count > size)
			{
				return false;
			}
			std::copy_n(source, count, m_wave.data() + pos);
			return true;
		}

		void dropFinishedShots()
		{
			// A one-shot counts as finished once its voice has nothing queued. Erasing it destroys
			// its voice.
			std::erase_if(m_shots, [](const std::unique_ptr<OneShotVoice<Api>>& shot) { return !shot->isActive(); });
		}

		void pauseShots()
		{
			dropFinishedShots();
			for (auto& shot : m_shots)
			{
				// stop keeps the one-shot's buffer queued, so resumeShots can continue it.
				shot->stop();
			}
		}

		void resumeShots()
		{
			dropFinishedShots();
			for (auto& shot : m_shots)
			{
				// start refuses a one-shot that is already running, so only paused ones restart.
				shot->start();
			}
		}

		void stopShots()
		{
			dropFinishedShots();
			m_shots.clear();
		}

		// False also when the new one-shot's voice does not start. A 3D sound's one-shot plays its
		// mono floats as they are, unplaced.
		bool playShot(const Vec2& volume, const double speed)
		{
			// The voice's maximum ratio must allow the requested speed. For example, speed 3.0
			// gives a maximum of 3.0 and speed 0.5 gives 1.0.
			const double maxSpeed = std::max(1.0, speed);
			OneShotVoice<Api>* shot = addShot(detail::SourceFormat(m_wave.samplingRate(), m_is3D), 0, maxSpeed);
			if (!shot || !submitWhole(*shot))
			{
				return false;
			}
			shot->setVolume(volume);
			shot->setSpeed(speed);
			return shot->start();
		}

		bool playShot3D(typename Api::MasteringVoice* master, const detail::X3DDspSettings& dsp)
		{
			// The filter flag lets Apply3D's low-pass act on the voice. The maximum ratio of 2
			// bounds the Doppler factor.
			OneShotVoice<Api>* shot = addShot(detail::SourceFormat(m_wave.samplingRate(), m_is3D), m_is3D ? XAUDIO2_VOICE_USEFILTER : 0, 2.0);
			if (!shot || !submitWhole(*shot))
			{
				return false;
			}
			// The one-shot starts even when placing it fails.
			shot->apply3D(master, dsp);
			return shot->start();
		}

		bool apply3D(typename Api::MasteringVoice* master, const detail::X3DDspSettings& dsp)
		{
			// Without a voice there is nothing to place, and the result is false.
			return m_stream.voice && detail::Apply3D<Api>(*m_stream.voice, master, dsp);
		}

	private:
		bool createVoice()
		{
			SourceVoice* voice = nullptr;
			const WAVEFORMATEX format = detail::SourceFormat(m_wave.samplingRate(), m_is3D);
			const UINT32 flags = m_is3D ? XAUDIO2_VOICE_USEFILTER : 0;
			// The stream object is the callback of the voice and supplies its maximum frequency
			// ratio.
			if (!m_engine || FAILED(Api::CreateSourceVoice(*m_engine, &voice, format, flags, static_cast<float>(m_stream.maxSpeed), &m_stream)) || !voice)
			{
				Logger::WriteLiteral(LogLevel::Fail, L"Sound: CreateSourceVoice failed");
				return false;
			}
			// A fresh voice plays at full volume; it must start where the fade is.
			voice->SetVolume(static_cast<float>(m_fadeVolume * m_fadeVolume), XAUDIO2_COMMIT_NOW);
			const std::lock_guard lock(m_stream.mutex);
			// The pointer is published under the lock because the audio thread reads it in its
			// callbacks.
			m_stream.voice = voice;
			return true;
		}

		// A sound whose voice could not be made after a stop gets a new one when it is next played.
		bool recreateVoice()
		{
			if (!createVoice())
			{
				return false;
			}
			// The stored speed survives a reset and is handed on to the fresh voice here.
			if (m_stream.speed != 1.0)
			{
				m_stream.voice->SetFrequencyRatio(static_cast<float>(m_stream.speed), XAUDIO2_COMMIT_NOW);
			}
			return true;
		}

		// DestroyVoice waits for the audio thread, so it runs without the stream lock.
		void destroyVoice()
		{
			SourceVoice* voice = m_stream.voice;
			if (!voice)
			{
				return;
			}
			voice->Stop(0, XAUDIO2_COMMIT_NOW);
			voice->FlushSourceBuffers();
			voice->DestroyVoice();
			const std::lock_guard lock(m_stream.mutex);
			// The pointer is cleared only after DestroyVoice returns, so the callback never sees a
			// destroyed voice.
			m_stream.voice = nullptr;
		}

		void setFadeVolume(const double volume)
		{
			if (volume == m_fadeVolume)
			{
				return;
			}
			m_fadeVolume = volume;
			if (m_stream.voice)
			{
				// The voice gain is the square of the fade value. For example, a fade of 0.5 plays
				// at 0.25.
				m_stream.voice->SetVolume(static_cast<float>(volume * volume), XAUDIO2_COMMIT_NOW);
			}
		}

		void startTail()
		{
			// A pending play applies any rewind left by StopFadeOut and starts the voice. Once the
			// play is Done, steps watch for the stream end and move the phase to Ended.
			if (m_phase == Pending)
			{
				if (m_rewindPending)
				{
					m_rewindPending = false;
					setReadPos(0);
				}
				m_phase = Done;
				startVoice();
			}
			else if (m_phase == Done)
			{
				const std::lock_guard lock(m_stream.mutex);
				if (m_stream.ended)
				{
					m_phase = Ended;
				}
			}
		}

		void applyStretch()
		{
			// Without a stretcher, tempo and pitch stay stored and the plain feeders remain in
			// use.
			if (!detail::SoundStretcher::IsAvailable())
			{
				return;
			}
			const std::lock_guard lock(m_stream.mutex);
			m_stream.stretcher.setParameters(m_stream.tempo, m_stream.pitch, m_wave.samplingRate());
			// This switches SoundStream's feed to the stretched paths.
			m_stream.stretched = true;
		}

		// Room for a new one-shot: finished ones go, paused ones continue, and the oldest
		// makes way once there are 20.
		OneShotVoice<Api>* addShot(const WAVEFORMATEX& format, const UINT32 flags, const double maxSpeed)
		{
			resumeShots();
			if (m_shots.size() >= detail::MaxOneShots)
			{
				// Dropping the oldest one-shot destroys its voice, which cuts it off mid-play.
				m_shots.pop_front();
			}
			SourceVoice* voice = nullptr;
			if (!m_engine || FAILED(Api::CreateSourceVoice(*m_engine, &voice, format, flags, static_cast<float>(maxSpeed), nullptr)) || !voice)
			{
				Logger::WriteLiteral(LogLevel::Fail, L"Sound: CreateSourceVoice failed");
				return nullptr;
			}
			m_shots.push_back(std::make_unique<OneShotVoice<Api>>());
			m_shots.back()->attach(voice, maxSpeed);
			return m_shots.back().get();
		}

		bool submitWhole(OneShotVoice<Api>& shot)
		{
			XAUDIO2_BUFFER buffer{};
			buffer.Flags = XAUDIO2_END_OF_STREAM;
			// The whole Wave goes in one buffer that ends the stream. Both source formats use 4
			// bytes per sample frame.
			buffer.AudioBytes = static_cast<UINT32>(m_wave.size() * detail::BytesPerSample);
			buffer.pAudioData = reinterpret_cast<const BYTE*>(m_wave.data());
			return shot.submit(buffer);
		}

		Engine* m_engine = nullptr;

		Wave m_wave;

		// Staging memory for stretched output: the stream hands samples to the voice from here.
		Wave m_ring;

		SoundStream<Api> m_stream;

		bool m_valid = false;

		bool m_is3D = false;

		std::deque<std::unique_ptr<OneShotVoice<Api>>> m_shots;

		Stopwatch m_fadeStopwatch;

		double m_fadeTime = 0.0;

		// Starts at 0, so a new voice is silent until a play raises the fade volume.
		double m_fadeVolume = 0.0;

		int32 m_phase = Pending;

		// Starting from Stop means a first Play is never taken for a repeat.
		SoundCommand m_command = SoundCommand::Stop;

		// Set by StopFadeOut. It is used by the next Play or cleared when the fade completes.
		bool m_rewindPending = false;
	};
}
