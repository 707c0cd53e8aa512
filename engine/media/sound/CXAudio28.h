#pragma once
#include <windows.h>
#include "engine/media/sound/CXAudio2.h"

namespace brx
{
	// The sound component on XAudio 2.8, loaded from "xaudio2_8.dll" with its X3DAudio and reverb entry points.
	class CXAudio28 final : public CXAudio2<detail::XAudio28Api>
	{
	public:
		CXAudio28() = default;

		bool init() override;

	private:
		// Kept loaded for the component's life.
		HMODULE m_module = nullptr;

		detail::XAudio2CreateFunc m_xaudio2Create = nullptr;

		detail::CreateAudioReverbFunc m_createAudioReverb = nullptr;

		detail::X3DAudioInitializeFunc m_x3dAudioInitialize = nullptr;

		detail::X3DAudioCalculateFunc m_x3dAudioCalculate = nullptr;
	};
}
