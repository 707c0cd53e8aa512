#pragma once
#include <windows.h>
#include "engine/media/sound/CXAudio2.h"

namespace brx
{
	// The sound component on XAudio 2.7 through COM, with X3DAudio from "x3daudio1_7.dll",
	// for systems where "xaudio2_8.dll" does not load.
	class CXAudio27 final : public CXAudio2<detail::XAudio27Api>
	{
	public:
		CXAudio27() = default;

		bool init() override;

		[[nodiscard]] const XAUDIO2_DEVICE_DETAILS& deviceDetails() const noexcept { return m_deviceDetails; }

	private:
		HMODULE m_x3dModule = nullptr;

		detail::X3DAudioInitializeFunc m_x3dAudioInitialize = nullptr;

		detail::X3DAudioCalculateFunc m_x3dAudioCalculate = nullptr;

		XAUDIO2_DEVICE_DETAILS m_deviceDetails = {};
	};
}
