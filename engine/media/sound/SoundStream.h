#pragma once
#include <algorithm>
#include <mutex>
#include "engine/core/logger/Logger.h"
#include "engine/core/types/Types.h"
#include "engine/media/sound/SoundSettings.h"
#include "engine/media/sound/SoundStretcher.h"
#include "engine/media/sound/Wave.h"
#include "engine/media/sound/XAudio2Api.h"

namespace brx
{
	namespace detail
	{
		struct LoopRange
		{
			bool loop = false;

			uint64 begin = 0;

			uint64 end = 0;
		};

		// The loop of a new sound; its range is never empty.
		[[nodiscard]] LoopRange MakeLoopRange(const SoundSettings& settings, const Wave& wave);

		// The range the loop feeders walk: an empty or inverted range runs to the end of the Wave,
		// so a feeder always advances.
		[[nodiscard]] LoopRange FeedableLoopRange(uint64 begin, uint64 end, uint64 waveSize);

		constexpr uint32 BytesPerSample = 4;
	}

	// The callback object of a sound's voice. XAudio2's audio thread calls it before every
	// processing pass, and it submits just enough of the Wave to keep about 1/30 s queued.
	// The stream lock guards every member the audio thread touches: positions, counters,
	// loop range, flags, the stretcher and the voice pointer. Holders of the lock never call
	// into the voice from another thread, so the audio thread can never wait on them.
	template <class Api>
	class SoundStream final : public IXAudio2VoiceCallback
	{
	public:
		using SourceVoice = typename Api::SourceVoice;

		SoundStream() = default;

		SoundStream(const SoundStream&) = delete;

		SoundStream& operator=(const SoundStream&) = delete;

		void STDMETHODCALLTYPE OnVoiceProcessingPassStart(const UINT32 bytesRequired) override
		{
			const std::lock_guard lock(mutex);
			if (ended || !voice)
			{
				return;
			}
			XAUDIO2_VOICE_STATE state{};
			Api::GetState(*voice, state);
			played = state.SamplesPlayed;
			const uint64 target = wave->samplingRate() / 30;
			const uint64 queued = submitted > played ? submitted - played : 0;
			if (Api::QueueSuffices(bytesRequired, queued, target))
			{
				return;
			}
			uint64 want = bytesRequired / detail::BytesPerSample;
			if (queued < target)
			{
				want = std::max(want, target - queued);
			}
			feed(std::min<uint64>(want, ring->size()));
		}

		void STDMETHODCALLTYPE OnVoiceProcessingPassEnd() override {}

		void STDMETHODCALLTYPE OnStreamEnd() override
		{
			const std::lock_guard lock(mutex);
			playing = false;
			paused = false;
			ended = true;
			rewindCounters();
		}

		void STDMETHODCALLTYPE OnBufferStart(void*) override {}

		void STDMETHODCALLTYPE OnBufferEnd(void*) override {}

		void STDMETHODCALLTYPE OnLoopEnd(void*) override {}

		void STDMETHODCALLTYPE OnVoiceError(void*, HRESULT) override
		{
			Logger::WriteOnce(LogLevel::Error, VoiceErrorLogKey, L"OnVoiceError");
		}

		// Under the stream lock: back to the first sample with nothing queued.
		void rewindCounters()
		{
			readPos = 0;
			ringPos = 0;
			submitted = 0;
			played = 0;
			stretcher.reset(wave->samplingRate());
		}

		// Under the stream lock.
		void setReadPos(uint64 pos)
		{
			if (loop && pos >= loopEnd && loopEnd > 0)
			{
				pos = loopEnd - 1;
			}
			readPos = std::min<uint64>(pos, wave->size());
		}

		// Feeds up to n samples the way the stream's mode asks. Under the stream lock.
		void feed(const uint64 n)
		{
			if (n == 0)
			{
				return;
			}
			if (stretched)
			{
				loop ? fillStretchedLoop(n) : fillStretchedOnce(n);
			}
			else
			{
				loop ? fillPlainLoop(n) : fillPlainOnce(n);
			}
		}

		void fillPlainOnce(uint64 n)
		{
			const uint64 size = wave->size();
			n = readPos < size ? std::min(n, size - readPos) : 0;
			if (n == 0)
			{
				return;
			}
			if (submit(wave->data() + readPos, n, readPos + n == size ? XAUDIO2_END_OF_STREAM : 0))
			{
				readPos += n;
			}
		}

		void fillPlainLoop(uint64 n)
		{
			const detail::LoopRange range = detail::FeedableLoopRange(loopBegin, loopEnd, wave->size());
			while (n > 0)
			{
				if (readPos >= range.end)
				{
					readPos = range.begin;
				}
				const uint64 m = std::min(n, range.end - readPos);
				if (!submit(wave->data() + readPos, m, 0))
				{
					return;
				}
				n -= m;
				readPos += m;
				if (readPos == range.end)
				{
					readPos = range.begin;
				}
			}
		}

		void fillStretchedOnce(const uint64 n)
		{
			const uint64 size = wave->size();
			uint64 available = 0;
			bool endPushed = false;
			while (available < n && readPos < size)
			{
				const uint64 m = std::min(n, size - readPos);
				const bool last = readPos + m == size;
				if (!stretcher.putSamples(wave->data() + readPos, static_cast<uint32>(m), last))
				{
					break;
				}
				readPos += m;
				available = stretcher.numSamples();
				endPushed = last;
			}
			drainStretcher(available, endPushed);
		}

		void fillStretchedLoop(const uint64 n)
		{
			const detail::LoopRange range = detail::FeedableLoopRange(loopBegin, loopEnd, wave->size());
			uint64 available = 0;
			while (available < n)
			{
				if (readPos >= range.end)
				{
					readPos = range.begin;
				}
				const uint64 m = std::min(n, range.end - readPos);
				if (!stretcher.putSamples(wave->data() + readPos, static_cast<uint32>(m), false))
				{
					break;
				}
				readPos += m;
				if (readPos == range.end)
				{
					readPos = range.begin;
				}
				available = stretcher.numSamples();
			}
			drainStretcher(available, false);
		}

		// Moves what the stretcher has ready into the ring and hands it on; the final chunk of
		// the last input ends the stream.
		void drainStretcher(uint64 available, const bool last)
		{
			const uint64 ringSize = ring->size();
			if (last && available == 0)
			{
				// Nothing came out of the last input, but the voice still has to hear the end.
				(*ring)[ringPos] = WaveSample{};
				submit(ring->data() + ringPos, 1, XAUDIO2_END_OF_STREAM);
				ringPos = (ringPos + 1) % ringSize;
				return;
			}
			while (available > 0)
			{
				const uint64 m = std::min(available, ringSize - ringPos);
				const uint32 received = stretcher.receiveSamples(ring->data() + ringPos, static_cast<uint32>(m));
				if (received == 0)
				{
					return;
				}
				const bool final = last && received == available;
				submit(ring->data() + ringPos, received, final ? XAUDIO2_END_OF_STREAM : 0);
				available -= received;
				ringPos = (ringPos + received) % ringSize;
			}
		}

		// A failed submission is not counted, so the counters only hold what the voice has.
		bool submit(const WaveSample* samples, const uint64 count, const UINT32 flags)
		{
			XAUDIO2_BUFFER buffer{};
			buffer.Flags = flags;
			buffer.AudioBytes = static_cast<UINT32>(count * detail::BytesPerSample);
			buffer.pAudioData = reinterpret_cast<const BYTE*>(samples);
			if (FAILED(voice->SubmitSourceBuffer(&buffer, nullptr)))
			{
				return false;
			}
			submitted += count;
			return true;
		}

		static constexpr int32 VoiceErrorLogKey = 0x50554E44;

		Wave* wave = nullptr;

		Wave* ring = nullptr;

		uint64 readPos = 0;

		uint64 ringPos = 0;

		uint64 submitted = 0;

		uint64 played = 0;

		uint64 loopBegin = 0;

		uint64 loopEnd = 0;

		bool loop = false;

		detail::SoundStretcher stretcher;

		mutable std::mutex mutex;

		// The rest belongs to the caller's side (under the component lock) and is not read by the audio thread.
		double tempo = 1.0;

		double pitch = 0.0;

		double volumeLeft = 1.0;

		double volumeRight = 1.0;

		double speed = 1.0;

		double minSpeed = 1.0 / 1024.0;

		double maxSpeed = 2.0;

		// Guarded by the stream lock.
		SourceVoice* voice = nullptr;

		bool playing = false;

		bool paused = false;

		bool ended = false;

		bool stretched = false;
	};
}
