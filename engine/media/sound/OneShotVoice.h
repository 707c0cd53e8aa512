#pragma once
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include "engine/core/geometry/Vec2.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/types/Types.h"
#include "engine/media/sound/XAudio2Api.h"

namespace brx
{
	namespace detail
	{
		// Speaker matrix, Doppler ratio and direct-path low-pass of a 3D calculation, on one voice.
		template <class Api>
		bool Apply3D(typename Api::SourceVoice& voice, typename Api::MasteringVoice* master, const X3DDspSettings& dsp)
		{
			if (FAILED(voice.SetOutputMatrix(Api::Destination(master), dsp.srcChannelCount, dsp.dstChannelCount, dsp.matrixCoefficients, XAUDIO2_COMMIT_NOW)))
			{
				return false;
			}
			if (FAILED(voice.SetFrequencyRatio(dsp.dopplerFactor, XAUDIO2_COMMIT_NOW)))
			{
				return false;
			}
			XAUDIO2_FILTER_PARAMETERS filter{};
			filter.Type = LowPassFilter;
			filter.Frequency = static_cast<float>(2.0 * std::sin(std::numbers::pi / 6.0 * dsp.lpfDirectCoefficient));
			filter.OneOverQ = 1.0f;
			return SUCCEEDED(voice.SetFilterParameters(&filter, XAUDIO2_COMMIT_NOW));
		}

		// The channel volumes shared by a sound's own voice and its one-shots: each side clamped
		// to 0..1, handed to the voice only when the pair changes.
		template <class Voice>
		void ApplyChannelVolumes(Voice* voice, double& left, double& right, const Vec2& volume)
		{
			const double newLeft = std::clamp(volume.x, 0.0, 1.0);
			const double newRight = std::clamp(volume.y, 0.0, 1.0);
			if (newLeft == left && newRight == right)
			{
				return;
			}
			left = newLeft;
			right = newRight;
			if (voice)
			{
				const float volumes[2] = { static_cast<float>(left), static_cast<float>(right) };
				voice->SetChannelVolumes(2, volumes, XAUDIO2_COMMIT_NOW);
			}
		}

		// The frequency ratio, clamped to the voice's range and handed on only when it changes.
		template <class Voice>
		void ApplySpeed(Voice* voice, double& stored, const double minSpeed, const double maxSpeed, const double speed)
		{
			const double clamped = std::clamp(speed, minSpeed, maxSpeed);
			if (clamped == stored)
			{
				return;
			}
			stored = clamped;
			if (voice)
			{
				voice->SetFrequencyRatio(static_cast<float>(clamped), XAUDIO2_COMMIT_NOW);
			}
		}
	}

	// One overlapping copy of a sound: a voice of its own that plays the whole Wave once.
	// It has no callback; it is finished when nothing is queued.
	template <class Api>
	class OneShotVoice
	{
	public:
		using SourceVoice = typename Api::SourceVoice;

		OneShotVoice() = default;

		OneShotVoice(const OneShotVoice&) = delete;

		OneShotVoice& operator=(const OneShotVoice&) = delete;

		~OneShotVoice()
		{
			if (m_voice)
			{
				m_voice->DestroyVoice();
			}
		}

		void attach(SourceVoice* voice, const double maxSpeed)
		{
			m_voice = voice;
			m_maxSpeed = maxSpeed;
		}

		bool submit(const XAUDIO2_BUFFER& buffer)
		{
			m_started = false;
			if (FAILED(m_voice->SubmitSourceBuffer(&buffer, nullptr)))
			{
				Logger::WriteLiteral(LogLevel::Fail, L"Sound: SubmitSourceBuffer failed");
				return false;
			}
			return true;
		}

		// False for a one-shot that is already playing.
		bool start()
		{
			if (!isActive())
			{
				m_started = false;
			}
			if (m_started)
			{
				return false;
			}
			if (FAILED(m_voice->Start(0, XAUDIO2_COMMIT_NOW)))
			{
				Logger::WriteLiteral(LogLevel::Fail, L"Sound: Start failed");
				return false;
			}
			m_started = true;
			return true;
		}

		void stop()
		{
			m_started = false;
			m_voice->Stop(0, XAUDIO2_COMMIT_NOW);
		}

		[[nodiscard]] bool isActive() const
		{
			XAUDIO2_VOICE_STATE state{};
			Api::GetState(*m_voice, state);
			return state.BuffersQueued > 0;
		}

		[[nodiscard]] bool isStarted() const noexcept { return m_started; }

		void setVolume(const Vec2& volume) { detail::ApplyChannelVolumes(m_voice, m_volumeLeft, m_volumeRight, volume); }

		void setSpeed(const double speed) { detail::ApplySpeed(m_voice, m_speed, m_minSpeed, m_maxSpeed, speed); }

		bool apply3D(typename Api::MasteringVoice* master, const detail::X3DDspSettings& dsp)
		{
			return detail::Apply3D<Api>(*m_voice, master, dsp);
		}

		[[nodiscard]] Vec2 volume() const noexcept { return { m_volumeLeft, m_volumeRight }; }

		[[nodiscard]] double speed() const noexcept { return m_speed; }

		[[nodiscard]] double maxSpeed() const noexcept { return m_maxSpeed; }

	private:
		double m_volumeLeft = 1.0;

		double m_volumeRight = 1.0;

		double m_speed = 1.0;

		double m_minSpeed = 1.0 / 1024.0;

		double m_maxSpeed = 2.0;

		SourceVoice* m_voice = nullptr;

		bool m_started = false;
	};
}
