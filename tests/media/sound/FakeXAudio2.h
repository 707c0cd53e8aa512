/*
 * Stands in for XAudio2 in sound component tests through the FakeApi trait. CreateSourceVoice
 * builds a FakeVoice inside a FakeEngine and copies into it the engine's start-failure switch, the
 * requested format tag and the maximum ratio. The voice records its submitted buffers, volumes,
 * ratio and start/stop state. Buffers before the played index count as finished, and GetState
 * derives the queued count and played samples from that index. A test moves playback forward by
 * raising played or calling FlushSourceBuffers. Because the engine keeps ownership, voices can
 * still be inspected after DestroyVoice.
 */
#pragma once
#include <memory>
#include <vector>
#include "engine/media/sound/Wave.h"
#include "engine/media/sound/XAudio2Api.h"

namespace brx::test
{
	// A source voice that records what it is handed and fails the calls a test asks it to.
	// Nothing plays: a test marks buffers as played itself.
	class FakeVoice
	{
	public:
		// data points into the submitted audio rather than copying it. samples is AudioBytes
		// divided by 4, one WaveSample per four bytes.
		struct Buffer
		{
			const WaveSample* data = nullptr;

			uint64 samples = 0;

			UINT32 flags = 0;
		};

		// Every attempt is counted, failed or not, so a test can see retries. When failStart is
		// set, running stays false.
		HRESULT Start(UINT32, UINT32)
		{
			++starts;
			if (failStart)
			{
				return E_FAIL;
			}
			running = true;
			return S_OK;
		}

		HRESULT Stop(UINT32, UINT32)
		{
			running = false;
			return S_OK;
		}

		HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA*)
		{
			// A buffer is refused once XAUDIO2_MAX_QUEUED_BUFFERS of them are unplayed. Played
			// buffers stay in the list but no longer count toward the limit.
			if (buffers.size() - played >= XAUDIO2_MAX_QUEUED_BUFFERS)
			{
				return E_FAIL;
			}
			buffers.push_back({ reinterpret_cast<const WaveSample*>(buffer->pAudioData), buffer->AudioBytes / 4u, buffer->Flags });
			return S_OK;
		}

		// Marks every buffer played without removing it, so samplesSubmitted still counts flushed
		// audio.
		HRESULT FlushSourceBuffers()
		{
			played = buffers.size();
			return S_OK;
		}

		void DestroyVoice() { destroyed = true; }

		HRESULT SetVolume(float v, UINT32)
		{
			volume = v;
			return S_OK;
		}

		HRESULT SetChannelVolumes(UINT32, const float* v, UINT32)
		{
			// Reads only the first two entries, the left and right volumes.
			channelVolumes = { v[0], v[1] };
			return S_OK;
		}

		HRESULT SetFrequencyRatio(float r, UINT32)
		{
			ratio = r;
			return S_OK;
		}

		HRESULT SetOutputMatrix(IXAudio2Voice*, UINT32, UINT32, const float*, UINT32) { return S_OK; }

		HRESULT SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS*, UINT32) { return S_OK; }

		// Totals every buffer ever submitted, played or not, unlike GetState, which counts only
		// the played ones.
		[[nodiscard]] uint64 samplesSubmitted() const
		{
			uint64 total = 0;
			for (const Buffer& b : buffers)
			{
				total += b.samples;
			}
			return total;
		}

		std::vector<Buffer> buffers;

		// Buffers before this index count as played.
		size_t played = 0;

		bool running = false;

		bool failStart = false;

		bool destroyed = false;

		int32 starts = 0;

		float volume = 1.0f;

		std::vector<float> channelVolumes = { 1.0f, 1.0f };

		float ratio = 1.0f;

		// Set by CreateSourceVoice so a test can check the ratio limit and the format tag the
		// component asked for.
		float maxRatio = 0.0f;

		WORD formatTag = 0;
	};

	// Hands out fake voices and keeps them all, so a test can look at destroyed ones too.
	class FakeEngine
	{
	public:
		std::vector<std::unique_ptr<FakeVoice>> voices;

		bool failCreate = false;

		// Given to every voice made from now on.
		bool failStart = false;

		[[nodiscard]] FakeVoice& last() { return *voices.back(); }
	};

	struct FakeApi
	{
		using Engine = FakeEngine;

		using SourceVoice = FakeVoice;

		using MasteringVoice = FakeVoice;

		// When failCreate is set, the voice pointer is nulled and E_FAIL returned, and no voice is
		// added to the engine.
		static HRESULT CreateSourceVoice(Engine& engine, SourceVoice** voice, const WAVEFORMATEX& format, UINT32, const float maxRatio, IXAudio2VoiceCallback*)
		{
			if (engine.failCreate)
			{
				*voice = nullptr;
				return E_FAIL;
			}
			engine.voices.push_back(std::make_unique<FakeVoice>());
			engine.voices.back()->maxRatio = maxRatio;
			engine.voices.back()->failStart = engine.failStart;
			engine.voices.back()->formatTag = format.wFormatTag;
			*voice = engine.voices.back().get();
			return S_OK;
		}

		// Example: buffers of 100 and 200 samples with played at 1 give BuffersQueued 1 and
		// SamplesPlayed 100. The loop also stops at buffers.size(), so a played index past the
		// list reads nothing beyond it.
		static void GetState(SourceVoice& voice, XAUDIO2_VOICE_STATE& state)
		{
			uint64 playedSamples = 0;
			for (size_t i = 0; i < voice.played && i < voice.buffers.size(); ++i)
			{
				playedSamples += voice.buffers[i].samples;
			}
			state.BuffersQueued = static_cast<UINT32>(voice.buffers.size() - voice.played);
			state.SamplesPlayed = playedSamples;
		}

		// No mastering voice exists in the fake, so voices report a null destination.
		static IXAudio2Voice* Destination(MasteringVoice*) { return nullptr; }

		// Uses the XAudio2.8 rule, so the fake decides when the queue is full enough in the same
		// way as the 2.8 path.
		static bool QueueSuffices(const uint32 bytesRequired, const uint64 queued, const uint64 target)
		{
			return detail::XAudio28Api::QueueSuffices(bytesRequired, queued, target);
		}
	};
}
