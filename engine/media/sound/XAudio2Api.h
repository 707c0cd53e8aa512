/*
 * Declares the X3DAudio records and function-pointer types needed to call that library's entry
 * points by address, alongside pointer types for creating an XAudio2 engine and a reverb effect.
 * XAudio28Api and XAudio27Api give matching type aliases and static calls for the two interface
 * generations. Their only behavioural difference beyond the interface calls is how full the queue
 * must be before QueueSuffices is true.
 */
#pragma once
#include <windows.h>
#include <xaudio2.h>
#include "engine/core/types/Types.h"

namespace brx::detail
{
	// The toolchain has no X3DAudio header: the records its two entry points take,
	// byte-packed as the library lays them out.
#pragma pack(push, 1)
	struct X3DVector
	{
		float x = 0.0f;

		float y = 0.0f;

		float z = 0.0f;
	};

	struct X3DListener
	{
		X3DVector orientFront;

		X3DVector orientTop;

		X3DVector position;

		X3DVector velocity;

		const void* cone = nullptr;
	};

	struct X3DEmitter
	{
		const void* cone = nullptr;

		X3DVector orientFront;

		X3DVector orientTop;

		X3DVector position;

		X3DVector velocity;

		float innerRadius = 0.0f;

		float innerRadiusAngle = 0.0f;

		// Number of source channels; when channelAzimuths is set, it should hold this many
		// entries.
		UINT32 channelCount = 0;

		float channelRadius = 0.0f;

		const float* channelAzimuths = nullptr;

		const void* volumeCurve = nullptr;

		const void* lfeCurve = nullptr;

		const void* lpfDirectCurve = nullptr;

		const void* lpfReverbCurve = nullptr;

		const void* reverbCurve = nullptr;

		float curveDistanceScaler = 1.0f;

		float dopplerScaler = 1.0f;
	};

	struct X3DDspSettings
	{
		// Output buffers supplied by the caller: X3DAudioCalculate writes into them, so the matrix
		// needs room for srcChannelCount times dstChannelCount coefficients.
		float* matrixCoefficients = nullptr;

		float* delayTimes = nullptr;

		UINT32 srcChannelCount = 0;

		UINT32 dstChannelCount = 0;

		float lpfDirectCoefficient = 0.0f;

		float lpfReverbCoefficient = 0.0f;

		float reverbLevel = 0.0f;

		// Starts at 1, the value for no pitch shift.
		float dopplerFactor = 1.0f;

		float emitterToListenerAngle = 0.0f;

		float emitterToListenerDistance = 0.0f;

		float emitterVelocityComponent = 0.0f;

		float listenerVelocityComponent = 0.0f;
	};
#pragma pack(pop)

	constexpr size_t X3DHandleBytes = 20;

	// Matrix, delay, direct-path low-pass and Doppler.
	constexpr UINT32 X3DCalculateFlags = 0x27;

	constexpr float SpeedOfSound = 343.5f;

	using X3DAudioInitializeFunc = HRESULT(__cdecl*)(UINT32 channelMask, float speedOfSound, BYTE* handle);

	using X3DAudioCalculateFunc = void(__cdecl*)(const BYTE* handle, const X3DListener* listener, const X3DEmitter* emitter, UINT32 flags, X3DDspSettings* settings);

	using XAudio2CreateFunc = HRESULT(WINAPI*)(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor);

	using CreateAudioReverbFunc = HRESULT(WINAPI*)(IUnknown** reverb);

	// The calls that differ between XAudio 2.8 and 2.7; everything else is written once against these.
	struct XAudio28Api
	{
		using Engine = IXAudio2;

		using SourceVoice = IXAudio2SourceVoice;

		using MasteringVoice = IXAudio2MasteringVoice;

		static HRESULT CreateSourceVoice(Engine& engine, SourceVoice** voice, const WAVEFORMATEX& format, const UINT32 flags, const float maxRatio, IXAudio2VoiceCallback* callback)
		{
			// The two null arguments are the send list and the effect chain, so the voice goes to
			// the default output with no effects.
			return engine.CreateSourceVoice(voice, &format, flags, maxRatio, callback, nullptr, nullptr);
		}

		// The 2.8 GetState takes a flags argument; 0 asks for every field of the state.
		static void GetState(SourceVoice& voice, XAUDIO2_VOICE_STATE& state) { voice.GetState(&state, 0); }

		static IXAudio2Voice* Destination(MasteringVoice* master) { return master; }

		// Whether the queue is long enough that a pass that asks for nothing needs nothing.
		static bool QueueSuffices(const uint32 bytesRequired, const uint64 queued, const uint64 target)
		{
			// Example: with a target of 8000 bytes, 4001 queued is enough and 4000 is not.
			return bytesRequired == 0 && queued > target / 2;
		}
	};

	struct XAudio27Api
	{
		using Engine = IXAudio27;

		using SourceVoice = IXAudio27SourceVoice;

		using MasteringVoice = IXAudio27MasteringVoice;

		// The toolchain types the 2.7 out-parameter with the newer interface; the object is a 2.7 voice.
		static HRESULT CreateSourceVoice(Engine& engine, SourceVoice** voice, const WAVEFORMATEX& format, const UINT32 flags, const float maxRatio, IXAudio2VoiceCallback* callback)
		{
			IXAudio2SourceVoice* created = nullptr;
			// The call's result is returned unchanged, and *voice is written in every case with
			// whatever created holds.
			const HRESULT result = engine.CreateSourceVoice(&created, &format, flags, maxRatio, callback, nullptr, nullptr);
			*voice = reinterpret_cast<SourceVoice*>(created);
			return result;
		}

		static void GetState(SourceVoice& voice, XAUDIO2_VOICE_STATE& state) { voice.GetState(&state); }

		static IXAudio2Voice* Destination(MasteringVoice* master) { return reinterpret_cast<IXAudio2Voice*>(master); }

		static bool QueueSuffices(const uint32 bytesRequired, const uint64 queued, const uint64 target)
		{
			// Needs more than 90% of the target, so a target of 8000 bytes needs at least 7201
			// queued.
			return bytesRequired == 0 && static_cast<double>(queued) > 0.9 * static_cast<double>(target);
		}
	};
}
