/*
 * Implements the media framework interface on top of module handles and function pointers that are
 * filled at run time, rather than on linked imports. Copying is deleted, so exactly one object
 * holds these handles and pointers.
 */
#pragma once
#include <windows.h>
#include "engine/media/mf/IBrixMF.h"
#include "engine/media/mf/MFFunctions.h"

namespace brx
{
	class CMF final : public IBrixMF
	{
	public:
		CMF() = default;

		~CMF() override;

		CMF(const CMF&) = delete;

		CMF& operator=(const CMF&) = delete;

		bool init() override;

		Optional<AudioProperty> getAudioProperty(const String& path) override;

		bool isEncoderAvailable(AudioFormat format) override;

		Wave decodeReader(IReader& reader) override;

		Wave decodeFile(const String& path) override;

		bool encodeFile(const String& path, const Wave& wave, AudioFormat format, int32 aacSettingIndex, int32 mp3SettingIndex) override;

		bool getFunctions(MFFunctions* functions) override;

	private:
		HMODULE m_mf = nullptr;

		HMODULE m_mfReadWrite = nullptr;

		HMODULE m_mfPlat = nullptr;

		/* Startup and shutdown are kept apart from m_functions, although that table also has slots
		   for them. */
		decltype(&::MFStartup) m_startup = nullptr;

		decltype(&::MFShutdown) m_shutdown = nullptr;

		MFFunctions m_functions;

		Optional<bool> m_aacEncoder;

		Optional<bool> m_wmaEncoder;

		Optional<bool> m_mp3Encoder;

		bool m_initialized = false;
	};
}
