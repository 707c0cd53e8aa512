#pragma once
#include <propsys.h>
#include "engine/media/mf/IBrixMF.h"
#include "engine/media/mf/MFDeclarations.h"
#include "engine/media/mf/MFFunctions.h"
#include "engine/graphics2d/d3d11/ComPtr.h"

namespace brx::detail
{
	// Every step of these runs only while the steps before it succeeded.

	// Reads the known keys of a media source's property store into the record. A failing
	// item ends the walk, keeping what was found.
	void ReadAudioProperties(IPropertyStore& store, AudioProperty& property);

	// The media source of a path through the source resolver; logs each failing step.
	[[nodiscard]] HRESULT CreateMediaSource(const MFFunctions& functions, const String& path, ComPtr<IMFMediaSource>& source);

	// Selects the first audio stream alone and asks for PCM; the type the decoder settled on.
	[[nodiscard]] HRESULT ConfigureAudioStream(const MFFunctions& functions, IMFSourceReader& reader, ComPtr<IMFMediaType>& type);

	// Every sample of the first audio stream; empty on failure.
	[[nodiscard]] Wave MFReadAudioSamples(IMFSourceReader& reader, IMFMediaType& type);

	// The encoder's list of output types for a subtype, through the stub guard.
	[[nodiscard]] HRESULT GetAudioOutputTypes(const MFFunctions& functions, const GUID& subtype, ComPtr<IMFCollection>& types);

	class MFAudioDecoder
	{
	public:
		explicit MFAudioDecoder(const MFFunctions& functions)
			: m_functions(&functions) {}

		[[nodiscard]] Wave loadFile(const String& path);

	private:
		const MFFunctions* m_functions;
	};

	// Transcodes a WAV file to MP3, AAC or WMA on the calling thread.
	class MFAudioEncoder
	{
	public:
		explicit MFAudioEncoder(const MFFunctions& functions)
			: m_functions(&functions) {}

		MFAudioEncoder(const MFAudioEncoder&) = delete;

		MFAudioEncoder& operator=(const MFAudioEncoder&) = delete;

		// Shuts the source and the session down, which closes the source's file, then lets
		// the members go in reverse order: profile, topology, source, session.
		~MFAudioEncoder();

		[[nodiscard]] bool transcode(const String& wavPath, const String& path, AudioFormat format, int32 aacSettingIndex, int32 mp3SettingIndex);

	private:
		[[nodiscard]] bool openFile(const String& wavPath);

		[[nodiscard]] bool configureAudioOutputAAC(int32 settingIndex);

		[[nodiscard]] bool configureAudioOutputFromList(const GUID& subtype, const wchar_t* suffix, Optional<UINT32> bytesPerSecond);

		[[nodiscard]] bool configureContainer(AudioFormat format);

		[[nodiscard]] bool encodeToFile(const String& path);

		[[nodiscard]] HRESULT runSession();

		const MFFunctions* m_functions;

		ComPtr<IMFMediaSession> m_session;

		ComPtr<IMFMediaSource> m_source;

		ComPtr<IMFTopology> m_topology;

		ComPtr<IMFTranscodeProfile> m_profile;
	};
}
