/*
 * Keeps every sound as a shared record in a handle table keyed by uint32 id, with entry 0 holding
 * a built-in tone. Each public per-sound call locks the component mutex, looks the id up and runs
 * a lambda on the record. Stream fields are read under the record's own lock, which is taken
 * second. A background thread calls update about every 20 ms to step all records until the
 * destructor clears the run flag. A derived init must create m_engine and m_master, then call
 * set3DOutput and finally finishInit.
 */
#pragma once
#include <atomic>
#include <bit>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/handle/HandleManager.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/media/sound/IBrixSound.h"
#include "engine/media/sound/SoundData.h"
#include "engine/media/sound/XAudio2Api.h"

namespace brx
{
	// Everything the XAudio 2.8 and 2.7 sound components share: the sound table, the per-sound
	// operations, the update thread and the teardown. Each version opens its own engine in init.
	template <class Api>
	class CXAudio2 : public IBrixSound
	{
	public:
		using Data = SoundData<Api>;

		CXAudio2() = default;

		CXAudio2(const CXAudio2&) = delete;

		CXAudio2& operator=(const CXAudio2&) = delete;

		// Stops and joins the update thread before anything is torn down, so no step runs on a
		// record being freed. Sounds are then released before the master voice and before the
		// engine they were created from.
		~CXAudio2() override
		{
			m_keepRunning.exchange(false);
			if (m_thread.joinable())
			{
				m_thread.join();
			}
			m_sounds.clear();
			m_reverb.reset();
			if (m_master)
			{
				m_master->DestroyVoice();
				m_master = nullptr;
			}
			m_engine.reset();
		}

		void setMasterVolume(const double volume) override
		{
			// Clamps to 0..1, so 1.7 is stored as 1.0. An unchanged value makes no call, and the
			// value is kept even while no master voice exists.
			const double clamped = std::clamp(volume, 0.0, 1.0);
			if (clamped == m_masterVolume)
			{
				return;
			}
			m_masterVolume = clamped;
			if (m_master)
			{
				m_master->SetVolume(static_cast<float>(clamped), XAUDIO2_COMMIT_NOW);
			}
		}

		double getMasterVolume() override { return m_masterVolume; }

		// Returns 0, the null sound's entry, on any failure. The record is built outside the lock,
		// and only the table insert is locked.
		uint32 create(const Wave& wave, const SoundSettings& settings, const double maxSpeed, const bool is3D) override
		{
			if (wave.isEmpty())
			{
				Logger::WriteLiteral(LogLevel::Fail, L"XAudio2: 空の Wave から Sound を作成することはできません。");
				return 0;
			}
			auto data = makeData(wave, settings, maxSpeed, is3D);
			if (!data)
			{
				Logger::WriteLiteral(LogLevel::Fail, L"XAudio2: Sound の作成に失敗しました。");
				return 0;
			}
			const std::lock_guard lock(m_mutex);
			return m_sounds.add(std::move(data));
		}

		void release(const uint32 id) override
		{
			// Id 0 is the null sound, which this never erases.
			if (id == 0)
			{
				return;
			}
			const std::lock_guard lock(m_mutex);
			m_sounds.erase(id);
			BrixEngine::GetProfiler()->reportAssetRelease();
		}

		bool play(const uint32 id, const double& fadeSec) override
		{
			return command(id, fadeSec, SoundCommand::Play, SoundCommand::PlayFadeIn);
		}

		void pause(const uint32 id, const double& fadeSec) override
		{
			command(id, fadeSec, SoundCommand::Pause, SoundCommand::PauseFadeOut);
		}

		void stop(const uint32 id, const double& fadeSec) override
		{
			command(id, fadeSec, SoundCommand::Stop, SoundCommand::StopFadeOut);
		}

		bool isPlaying(const uint32 id) override
		{
			// A stream with paused set counts as not playing even while playing is set.
			return withStream(id, false, [](const SoundStream<Api>& s) { return s.playing && !s.paused; });
		}

		bool isPaused(const uint32 id) override
		{
			return withStream(id, false, [](const SoundStream<Api>& s) { return s.paused; });
		}

		uint64 samplesPlayed(const uint32 id) override
		{
			return withStream(id, uint64{ 0 }, [](const SoundStream<Api>& s) { return s.played; });
		}

		uint32 streamPosSample(const uint32 id) override
		{
			return withStream(id, uint32{ 0 }, [](const SoundStream<Api>& s) { return static_cast<uint32>(s.readPos); });
		}

		const Wave& getWave(const uint32 id) override
		{
			// Returned when the lookup gives no record, so the caller still gets a reference to a
			// Wave.
			static const Wave empty;
			const std::lock_guard lock(m_mutex);
			const auto data = m_sounds.get(id);
			return data ? data->wave() : empty;
		}

		bool isLoop(const uint32 id) override
		{
			return withStream(id, false, [](const SoundStream<Api>& s) { return s.loop; });
		}

		std::pair<uint64, uint64> getLoopRange(const uint32 id) override
		{
			return withStream(id, std::pair<uint64, uint64>(), [](const SoundStream<Api>& s) { return std::pair(s.loopBegin, s.loopEnd); });
		}

		void setLoop(const uint32 id, const bool loop, const uint64 loopBegin, const uint64 loopEnd) override
		{
			withData(id, [&](Data& d) { d.setLoopRange(loop, loopBegin, loopEnd); });
		}

		void setPosSample(const uint32 id, const uint64 pos) override
		{
			withData(id, [&](Data& d) { d.setReadPos(pos); });
		}

		void setVolume(const uint32 id, const Vec2& volume) override
		{
			withData(id, [&](Data& d) { d.setVolume(volume); });
		}

		Vec2 getVolume(const uint32 id) override
		{
			return withData(id, Vec2(), [](Data& d) { return Vec2(d.stream().volumeLeft, d.stream().volumeRight); });
		}

		void setSpeed(const uint32 id, const double speed) override
		{
			withData(id, [&](Data& d) { d.setSpeed(speed); });
		}

		double getSpeed(const uint32 id) override
		{
			return withData(id, 1.0, [](Data& d) { return d.stream().speed; });
		}

		Vec2 getSpeedRange(const uint32 id) override
		{
			return withData(id, Vec2(), [](Data& d) { return Vec2(d.stream().minSpeed, d.stream().maxSpeed); });
		}

		void setTempo(const uint32 id, const double tempo) override
		{
			withData(id, [&](Data& d) { d.setTempo(tempo); });
		}

		double getTempo(const uint32 id) override
		{
			return withData(id, 1.0, [](Data& d) { return d.stream().tempo; });
		}

		void setPitchSemitones(const uint32 id, const double semitones) override
		{
			withData(id, [&](Data& d) { d.setPitchSemitones(semitones); });
		}

		double getPitchSemitones(const uint32 id) override
		{
			return withData(id, 0.0, [](Data& d) { return d.stream().pitch; });
		}

		bool playOneShot3D(const uint32 id, const SoundEmitter& emitter, const SoundListener& listener) override
		{
			return with3D(id, emitter, listener, [&](Data& d, const detail::X3DDspSettings& dsp) { return d.playShot3D(m_master, dsp); });
		}

		bool playOneShot(const uint32 id, const Vec2& volume, const double speed) override
		{
			return withData(id, false, [&](Data& d) { return d.playShot(volume, speed); });
		}

		void pauseAllShots(const uint32 id) override
		{
			withData(id, [](Data& d) { d.pauseShots(); });
		}

		void resumeAllShots(const uint32 id) override
		{
			withData(id, [](Data& d) { d.resumeShots(); });
		}

		void stopAllShots(const uint32 id) override
		{
			withData(id, [](Data& d) { d.stopShots(); });
		}

		bool set3D(const uint32 id, const SoundEmitter& emitter, const SoundListener& listener) override
		{
			return with3D(id, emitter, listener, [&](Data& d, const detail::X3DDspSettings& dsp) { return d.apply3D(m_master, dsp); });
		}

		bool is3D(const uint32 id) override
		{
			return withData(id, false, [](Data& d) { return d.is3D(); });
		}

		bool writeSamples(const uint32 id, const uint32 pos, const WaveSample* source, const uint32 count) override
		{
			return withData(id, false, [&](Data& d) { return d.writeSamples(pos, source, count); });
		}

		bool update() override
		{
			const std::lock_guard lock(m_mutex);
			// Steps every record under the component lock; the returned flag tells the thread loop
			// whether to go on.
			m_sounds.forEach([](uint32, Data& d) { d.step(); });
			return m_keepRunning.load();
		}

		// The record of a sound, for tests that look at its state machine and one-shots.
		[[nodiscard]] std::shared_ptr<Data> getData(const uint32 id) const
		{
			const std::lock_guard lock(m_mutex);
			return m_sounds.get(id);
		}

		// Sounds in the table, the null sound included.
		[[nodiscard]] size_t soundCount() const
		{
			const std::lock_guard lock(m_mutex);
			return m_sounds.size();
		}

	protected:
		// The null sound, table entry 0 and the update thread: the end of every version's init.
		bool finishInit()
		{
			// Half a second of a 440 Hz sine at half scale, so a failed load is still heard.
			const Wave tone(0.5, [](const double t) { return 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * t); });
			// Settings 0, normal speed and no 3D; a failure here fails the whole init.
			auto data = makeData(tone, SoundSettings(0), 1.0, false);
			if (!data)
			{
				Logger::WriteLiteral(LogLevel::Fail, L"XAudio2: Null Sound の作成に失敗しました。");
				return false;
			}
			{
				const std::lock_guard lock(m_mutex);
				// Stored under the lock before the thread starts.
				m_sounds.setNullData(std::move(data));
			}
			// The thread starts only once the null sound is in the table.
			m_thread = std::thread([this] {
				// Qualified, so the call skips virtual dispatch and keeps reaching this base
				// version while a derived destructor runs before the join. The 20 ms sleep gives
				// about 50 steps a second.
				while (CXAudio2::update())
				{
					::Sleep(20);
				}
			});
			return true;
		}

		// The channel mask that 3D sounds are spread over.
		void set3DOutput(const BYTE* handle, const detail::X3DAudioCalculateFunc calculate, const uint32 channelMask)
		{
			// The handle must hold X3DHandleBytes bytes. A null calculate makes every 3D call
			// return false.
			std::copy_n(handle, detail::X3DHandleBytes, m_x3dHandle);
			m_x3dCalculate = calculate;
			m_channelMask = channelMask;
		}

		ComPtr<typename Api::Engine> m_engine;

		typename Api::MasteringVoice* m_master = nullptr;

		ComPtr<IUnknown> m_reverb;

		BYTE m_x3dHandle[detail::X3DHandleBytes] = {};

		detail::X3DAudioCalculateFunc m_x3dCalculate = nullptr;

		uint32 m_channelMask = 0;

	private:
		[[nodiscard]] std::shared_ptr<Data> makeData(const Wave& wave, const SoundSettings& settings, const double maxSpeed, const bool is3D)
		{
			// A record that reports itself invalid is dropped here, so the table never receives
			// one.
			auto data = std::make_shared<Data>(wave, m_engine.get(), settings, maxSpeed, is3D);
			return data->isValid() ? data : nullptr;
		}

		bool command(const uint32 id, const double fadeSec, const SoundCommand now, const SoundCommand fading)
		{
			// Converts seconds to milliseconds: 0.25 s gives 250 ms and the fading command. Zero,
			// negative and NaN all give 0 and the immediate command.
			const double fadeMs = fadeSec > 0.0 ? fadeSec * 1000.0 : 0.0;
			return withData(id, false, [&](Data& d) { return d.setCommand(fadeMs > 0.0 ? fading : now, fadeMs); });
		}

		template <class Result, class Action>
		Result withData(const uint32 id, const Result fallback, Action&& action)
		{
			// The lock is held through the action, so an action must not call a public method of
			// this class, because std::mutex is not recursive.
			const std::lock_guard lock(m_mutex);
			const auto data = m_sounds.get(id);
			return data ? action(*data) : fallback;
		}

		template <class Action>
		void withData(const uint32 id, Action&& action)
		{
			const std::lock_guard lock(m_mutex);
			if (const auto data = m_sounds.get(id))
			{
				action(*data);
			}
		}

		// The stream's shared state, read under the stream lock inside the component lock.
		template <class Result, class Read>
		Result withStream(const uint32 id, const Result fallback, Read&& read)
		{
			return withData(id, fallback, [&](Data& d) {
				// The lock order is component mutex, then stream mutex; any code taking both must
				// keep that order.
				const std::lock_guard streamLock(d.stream().mutex);
				return read(d.stream());
			});
		}

		template <class Action>
		bool with3D(const uint32 id, const SoundEmitter& emitter, const SoundListener& listener, Action&& action)
		{
			return withData(id, false, [&](Data& d) {
				if (!d.is3D() || !m_x3dCalculate)
				{
					return false;
				}
				// Holds one coefficient and one delay per output channel for the single source
				// channel, so a mask of 0x3F gives six of each. With a zero mask the buffers keep
				// one entry while dstChannelCount is 0.
				const uint32 channels = static_cast<uint32>(std::popcount(m_channelMask));
				std::vector<float> matrix(std::max<uint32>(channels, 1));
				std::vector<float> delays(std::max<uint32>(channels, 1));
				detail::X3DDspSettings dsp;
				dsp.matrixCoefficients = matrix.data();
				dsp.delayTimes = delays.data();
				dsp.srcChannelCount = 1;
				dsp.dstChannelCount = channels;
				const detail::X3DListener x3dListener = MakeListener(listener);
				const detail::X3DEmitter x3dEmitter = MakeEmitter(emitter);
				// The buffers live only inside this lambda, so the action must not keep the dsp
				// pointers.
				m_x3dCalculate(m_x3dHandle, &x3dListener, &x3dEmitter, detail::X3DCalculateFlags, &dsp);
				return action(d, dsp);
			});
		}

		[[nodiscard]] static detail::X3DVector ToX3D(const Vec3& v)
		{
			return { static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z) };
		}

		[[nodiscard]] static detail::X3DListener MakeListener(const SoundListener& listener)
		{
			detail::X3DListener result;
			// A fixed orientation facing +z with +y up, so only position and velocity come from
			// the listener.
			result.orientFront = { 0.0f, 0.0f, 1.0f };
			result.orientTop = { 0.0f, 1.0f, 0.0f };
			result.position = ToX3D(listener.position);
			result.velocity = ToX3D(listener.velocity);
			return result;
		}

		[[nodiscard]] static detail::X3DEmitter MakeEmitter(const SoundEmitter& emitter)
		{
			detail::X3DEmitter result;
			result.orientFront = { 0.0f, 0.0f, 1.0f };
			result.orientTop = { 0.0f, 1.0f, 0.0f };
			result.position = ToX3D(emitter.position);
			result.velocity = ToX3D(emitter.velocity);
			// One channel, matching srcChannelCount in with3D.
			result.channelCount = 1;
			result.curveDistanceScaler = static_cast<float>(emitter.curveDistanceScaler);
			result.dopplerScaler = static_cast<float>(emitter.dopplerScaler);
			return result;
		}

		HandleManager<Data> m_sounds{ L"Sound" };

		// Starts at full scale.
		double m_masterVolume = 1.0;

		// Mutable so that the const getters can lock it.
		mutable std::mutex m_mutex;

		std::thread m_thread;

		// Cleared once, by the destructor, to end the update thread.
		std::atomic<bool> m_keepRunning{ true };
	};
}
