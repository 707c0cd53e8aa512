/*
 * Decodes audio files to PCM through a source reader, and encodes a WAV file to MP3, AAC or WMA
 * through a media session and a transcode profile. Decoding selects the first audio stream, asks
 * for PCM, and reads samples into a Wave until the stream ends; mono samples are copied into both
 * channels. Encoding runs openFile, one audio configuration step, configureContainer and
 * encodeToFile, in that order. Each step fills the profile or session that the next step reads,
 * and runSession drives the session's events from topology set to closed. The three transcode
 * entry points are called through CallGuardingStubs.
 */
#include "engine/media/mf/MFAudio.h"
#include <cstring>
#include <cstring>
#include <initguid.h>
#include <mferror.h>
#include <propkey.h>
#include <propvarutil.h>
#include "engine/core/logger/Logger.h"
#include "engine/media/mf/StubGuard.h"
#include "engine/media/sound/Wave.h"

namespace brx::detail
{
	namespace
	{
		// Every failure message in this file reaches the logger through this function, at the Fail
		// level.
		void Fail(const wchar_t* text)
		{
			Logger::WriteLiteral(LogLevel::Fail, text);
		}

		// Logs the step's message whenever the chain has failed by then.
		void Step(HRESULT& hr, const std::function<HRESULT()>& call, const wchar_t* message)
		{
			// Once hr has failed, the call is skipped and the first failure's code is kept, which
			// is the code the caller finally tests.
			if (SUCCEEDED(hr))
			{
				hr = call();
			}
			if (FAILED(hr))
			{
				Fail(message);
			}
		}

		// AAC rates in bytes per second, picked by aacSettingIndex; times eight they are 96, 128,
		// 160 and 192 kbit/s.
		constexpr UINT32 AACBytesPerSecond[] = { 12000, 16000, 20000, 24000 };

		// Rates in kilobits per second, picked by mp3SettingIndex. transcode turns an entry into
		// bytes per second as kbit / 8 * 1000. Every entry is a multiple of 8, so dividing first
		// loses nothing; 128 gives 16000.
		constexpr UINT32 MP3KilobitsPerSecond[] = { 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };

		// Two keys match only when both the format id and the property id are equal.
		[[nodiscard]] bool SameKey(const PROPERTYKEY& a, const PROPERTYKEY& b)
		{
			return IsEqualGUID(a.fmtid, b.fmtid) && a.pid == b.pid;
		}
	}

	void ReadAudioProperties(IPropertyStore& store, AudioProperty& property)
	{
		DWORD count = 0;
		if (FAILED(store.GetCount(&count)))
		{
			return;
		}
		for (DWORD i = 0; i < count; ++i)
		{
			PROPERTYKEY key{};
			PROPVARIANT value;
			::PropVariantInit(&value);
			// A failed lookup ends the walk. The variant is still cleared, as it is on the normal
			// path at the end of each round.
			if (FAILED(store.GetAt(i, &key)) || FAILED(store.GetValue(key, &value)))
			{
				::PropVariantClear(&value);
				break;
			}
			// Reads the current variant as a String, giving an empty String for a null pointer. It
			// is only called after the type has been checked as VT_LPWSTR.
			const auto text = [&value] { return String(value.pwszVal ? value.pwszVal : L""); };
			// A field is set only when both the key and the variant type match. A known key stored
			// with any other type leaves its field untouched.
			if (SameKey(key, PKEY_Media_Duration) && value.vt == VT_UI8)
			{
				// The duration is in 100-nanosecond units, so dividing by 10000 gives
				// milliseconds: 30000000 becomes 3000.
				property.durationMs = static_cast<uint32>(value.uhVal.QuadPart / 10000);
			}
			else if (SameKey(key, PKEY_Audio_EncodingBitrate) && value.vt == VT_UI4)
			{
				property.bitrate = value.ulVal;
			}
			else if (SameKey(key, PKEY_Title) && value.vt == VT_LPWSTR)
			{
				property.title = text();
			}
			else if (SameKey(key, PKEY_Music_Artist) && value.vt == VT_LPWSTR)
			{
				property.artist = text();
			}
			else if (SameKey(key, PKEY_Music_AlbumTitle) && value.vt == VT_LPWSTR)
			{
				property.album = text();
			}
			else if (SameKey(key, PKEY_Music_AlbumArtist) && value.vt == VT_LPWSTR)
			{
				property.albumArtist = text();
			}
			else if (SameKey(key, PKEY_Media_Year) && value.vt == VT_UI4)
			{
				property.year = static_cast<uint32>(value.ulVal);
			}
			else if (SameKey(key, PKEY_Music_TrackNumber) && value.vt == VT_UI4)
			{
				property.trackNumber = static_cast<uint32>(value.ulVal);
			}
			::PropVariantClear(&value);
		}
	}

	HRESULT CreateMediaSource(const MFFunctions& functions, const String& path, ComPtr<IMFMediaSource>& source)
	{
		ComPtr<IMFSourceResolver> resolver;
		HRESULT hr = functions.MFCreateSourceResolver(resolver.put());
		if (FAILED(hr))
		{
			Fail(L"Failed: MFCreateSourceResolver()");
			return hr;
		}
		MF_OBJECT_TYPE type = MF_OBJECT_INVALID;
		ComPtr<IUnknown> object;
		// Only a media source is requested. The returned object type is not checked here; the
		// QueryInterface below decides whether the object is usable.
		hr = resolver->CreateObjectFromURL(path.c_str(), MF_RESOLUTION_MEDIASOURCE, nullptr, &type, object.put());
		if (FAILED(hr))
		{
			Fail(L"Failed: CreateObjectFromURL()");
			return hr;
		}
		hr = object->QueryInterface(IID_IMFMediaSource, source.putVoid());
		if (FAILED(hr))
		{
			Fail(L"Failed: QueryInterface()");
		}
		return hr;
	}

	HRESULT ConfigureAudioStream(const MFFunctions& functions, IMFSourceReader& reader, ComPtr<IMFMediaType>& type)
	{
		const DWORD audio = static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM);
		// All streams are deselected first, so the reader delivers only the first audio stream.
		HRESULT hr = reader.SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE);
		if (SUCCEEDED(hr))
		{
			hr = reader.SetStreamSelection(audio, TRUE);
		}
		ComPtr<IMFMediaType> wanted;
		if (SUCCEEDED(hr))
		{
			hr = functions.MFCreateMediaType(wanted.put());
		}
		if (SUCCEEDED(hr))
		{
			hr = wanted->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
		}
		if (SUCCEEDED(hr))
		{
			// Only the major type and the subtype are set, so the decoder picks the rate and
			// channel count. The caller reads both from the type returned below.
			hr = wanted->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM);
		}
		if (SUCCEEDED(hr))
		{
			hr = reader.SetCurrentMediaType(audio, nullptr, wanted.get());
		}
		if (SUCCEEDED(hr))
		{
			// This is the complete type the decoder settled on; MFReadAudioSamples takes its
			// channel count and rate from it.
			hr = reader.GetCurrentMediaType(audio, type.put());
		}
		if (SUCCEEDED(hr))
		{
			hr = reader.SetStreamSelection(audio, TRUE);
		}
		return hr;
	}

	Wave MFReadAudioSamples(IMFSourceReader& reader, IMFMediaType& type)
	{
		// A missing attribute reads as 0. Any channel count other than 1 takes the frame-copy path
		// below.
		const UINT32 channels = ::MFGetAttributeUINT32(&type, MF_MT_AUDIO_NUM_CHANNELS, 0);
		const UINT32 rate = ::MFGetAttributeUINT32(&type, MF_MT_AUDIO_SAMPLES_PER_SECOND, 0);
		Wave wave;
		wave.setSamplingRate(rate);
		for (;;)
		{
			DWORD flags = 0;
			ComPtr<IMFSample> sample;
			// Any failed read discards the samples gathered so far and returns an empty wave.
			if (FAILED(reader.ReadSample(static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM), 0, nullptr, &flags, nullptr, sample.put())))
			{
				return {};
			}
			// A media type change ends reading just as end of stream does, and keeps what was
			// read. The channel count and rate above came from the first type.
			if (flags & (MF_SOURCE_READERF_ENDOFSTREAM | MF_SOURCE_READERF_CURRENTMEDIATYPECHANGED))
			{
				break;
			}
			// A successful read can still deliver no sample; the loop then simply reads again.
			if (!sample)
			{
				continue;
			}
			ComPtr<IMFMediaBuffer> buffer;
			BYTE* bytes = nullptr;
			DWORD length = 0;
			if (FAILED(sample->ConvertToContiguousBuffer(buffer.put())) || FAILED(buffer->Lock(&bytes, nullptr, &length)))
			{
				return {};
			}
			// Mono data is read as 16-bit values, two bytes each, and every value fills both
			// channels: 8 bytes give 4 left-right pairs.
			if (channels == 1)
			{
				// An odd trailing byte is dropped by the integer division.
				const size_t count = length / 2;
				const size_t first = wave.size();
				wave.resize(first + count);
				for (size_t i = 0; i < count; ++i)
				{
					// memcpy reads each value without assuming the buffer is 2-byte aligned.
					int16 value;
					std::memcpy(&value, bytes + i * 2, 2);
					wave[first + i] = { value, value };
				}
			}
			else
			{
				// Other channel counts are copied straight into the wave's elements as whole
				// 4-byte frames. For example, 10 bytes add 2 frames and the last 2 bytes are
				// dropped.
				const size_t first = wave.size();
				wave.resize(first + length / 4);
				std::memcpy(wave.data() + first, bytes, (length / 4) * 4);
			}
			// A failed unlock also throws away the whole wave.
			if (FAILED(buffer->Unlock()))
			{
				return {};
			}
		}
		return wave;
	}

	HRESULT GetAudioOutputTypes(const MFFunctions& functions, const GUID& subtype, ComPtr<IMFCollection>& types)
	{
		// All transcoder kinds, sorted and filtered.
		constexpr DWORD Flags = 0x77;
		return CallGuardingStubs([&] { return functions.MFTranscodeGetAudioOutputAvailableTypes(subtype, Flags, nullptr, types.put()); });
	}

	Wave MFAudioDecoder::loadFile(const String& path)
	{
		ComPtr<IMFSourceReader> reader;
		if (FAILED(m_functions->MFCreateSourceReaderFromURL(path.c_str(), nullptr, reader.put())))
		{
			Fail(L"fail: MFCreateSourceReaderFromURL");
			return {};
		}
		ComPtr<IMFMediaType> type;
		Wave wave;
		// If configuring the stream fails, wave stays empty and the same failure below is logged.
		if (SUCCEEDED(ConfigureAudioStream(*m_functions, *reader.get(), type)))
		{
			wave = MFReadAudioSamples(*reader.get(), *type.get());
		}
		// An empty wave covers a failed configuration, a failed read and a file with no samples
		// alike.
		if (wave.isEmpty())
		{
			Fail(L"fail: loadFile 対応していないオーディオファイル形式です");
			return {};
		}
		return wave;
	}

	MFAudioEncoder::~MFAudioEncoder()
	{
		// Each object is shut down only if it exists, since openFile may have stopped partway
		// through.
		if (m_source)
		{
			m_source->Shutdown();
		}
		if (m_session)
		{
			m_session->Shutdown();
		}
	}

	bool MFAudioEncoder::transcode(const String& wavPath, const String& path, const AudioFormat format, const int32 aacSettingIndex, const int32 mp3SettingIndex)
	{
		// openFile comes first because it creates the profile that the configuration steps below
		// fill.
		if (!openFile(wavPath))
		{
			Fail(L"OpenFile に失敗しました。");
			return false;
		}
		switch (format)
		{
		case AudioFormat::MP3:
		{
			// Outside the table the type keeps the encoder's own bit rate.
			Optional<UINT32> bytesPerSecond;
			// Index 8 picks 128 kbit/s, which becomes 16000 bytes per second; index -1 or 14
			// leaves bytesPerSecond empty.
			if (mp3SettingIndex >= 0 && mp3SettingIndex < static_cast<int32>(std::size(MP3KilobitsPerSecond)))
			{
				bytesPerSecond = MP3KilobitsPerSecond[mp3SettingIndex] / 8 * 1000;
			}
			if (!configureAudioOutputFromList(MFAudioFormat_MP3, L"MP3", bytesPerSecond))
			{
				Fail(L"configureAudioOutputMP3 に失敗しました。");
				return false;
			}
			break;
		}
		case AudioFormat::AAC:
			if (!configureAudioOutputAAC(aacSettingIndex))
			{
				Fail(L"configureAudioOutputAAC に失敗しました。");
				return false;
			}
			break;
		case AudioFormat::WMA:
			// WMA takes the first type in the encoder's list and gets no bit-rate override.
			if (!configureAudioOutputFromList(MFAudioFormat_WMAudioV9, L"WMA", none))
			{
				Fail(L"configureAudioOutputWMA に失敗しました。");
				return false;
			}
			break;
		// Any other format fails here with no log line. The source, session and profile that
		// openFile created are released by the destructor.
		default:
			return false;
		}
		// The container attributes join the audio attributes on the same profile that encodeToFile
		// builds the topology from.
		if (!configureContainer(format))
		{
			Fail(L"configureContainer に失敗しました。");
			return false;
		}
		if (!encodeToFile(path))
		{
			Fail(L"encodeToFile に失敗しました。");
			return false;
		}
		return true;
	}

	bool MFAudioEncoder::openFile(const String& wavPath)
	{
		if (FAILED(CreateMediaSource(*m_functions, wavPath, m_source)))
		{
			Fail(L"Failed: CreateMediaSource()");
			return false;
		}
		if (FAILED(m_functions->MFCreateMediaSession(nullptr, m_session.put())))
		{
			Fail(L"Failed: MFCreateMediaSession()");
			return false;
		}
		// The profile starts empty; the configuration steps add its audio and container attributes
		// before encodeToFile uses it.
		if (FAILED(CallGuardingStubs([&] { return m_functions->MFCreateTranscodeProfile(m_profile.put()); })))
		{
			Fail(L"Failed: MFCreateTranscodeProfile()");
			return false;
		}
		return true;
	}

	bool MFAudioEncoder::configureAudioOutputAAC(const int32 settingIndex)
	{
		// Outside the table the middle setting, 128 kbit/s.
		const UINT32 bytesPerSecond = (settingIndex >= 0 && settingIndex < static_cast<int32>(std::size(AACBytesPerSecond))) ? AACBytesPerSecond[settingIndex] : AACBytesPerSecond[1];
		ComPtr<IMFAttributes> attributes;
		// The 7 is the initial size of the attribute store, matching the seven settings that
		// follow.
		HRESULT hr = m_functions->MFCreateAttributes(attributes.put(), 7);
		// set runs each call only while hr is still a success, so the first failure skips the
		// rest, including SetAudioAttributes, and the method returns false. The output is fixed at
		// 16 bits, 44100 Hz and two channels, whatever the source's format.
		const auto set = [&](auto call) { if (SUCCEEDED(hr)) { hr = call(); } };
		set([&] { return attributes->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_AAC); });
		set([&] { return attributes->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16); });
		set([&] { return attributes->SetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, 44100); });
		set([&] { return attributes->SetUINT32(MF_MT_AUDIO_NUM_CHANNELS, 2); });
		set([&] { return attributes->SetUINT32(MF_MT_AUDIO_AVG_BYTES_PER_SECOND, bytesPerSecond); });
		set([&] { return attributes->SetUINT32(MF_MT_ALL_SAMPLES_INDEPENDENT, 1); });
		set([&] { return attributes->SetUINT32(MF_MT_AAC_AUDIO_PROFILE_LEVEL_INDICATION, 0x29); });
		set([&] { return m_profile->SetAudioAttributes(attributes.get()); });
		return SUCCEEDED(hr);
	}

	bool MFAudioEncoder::configureAudioOutputFromList(const GUID& subtype, const wchar_t* suffix, const Optional<UINT32> bytesPerSecond)
	{
		// tail, for example " MP3", is appended to every failure message so the log shows which
		// format failed.
		const String tail = String(L" ") + suffix;
		ComPtr<IMFCollection> types;
		ComPtr<IUnknown> element;
		ComPtr<IMFMediaType> type;
		ComPtr<IMFAttributes> attributes;
		HRESULT hr = S_OK;
		// Each message is a temporary String that lives until the end of its full expression,
		// which is long enough for Step to log it.
		Step(hr, [&] { return GetAudioOutputTypes(*m_functions, subtype, types); }, (L"Failed: MFTranscodeGetAudioOutputAvailableTypes()" + tail).c_str());
		Step(hr, [&] {
			DWORD count = 0;
			const HRESULT result = types->GetElementCount(&count);
			// An empty list becomes MF_E_NOT_FOUND, so GetElement(0) is never reached when there
			// is no element.
			return FAILED(result) ? result : (count > 0 ? S_OK : MF_E_NOT_FOUND);
		}, (L"Failed: GetElementCount()" + tail).c_str());
		// Only the first type in the encoder's list is used.
		Step(hr, [&] { return types->GetElement(0, element.put()); }, (L"Failed: GetElement()" + tail).c_str());
		Step(hr, [&] { return element->QueryInterface(IID_IMFMediaType, type.putVoid()); }, (L"Failed: QueryInterface()" + tail).c_str());
		// The type's items are copied into a fresh store, so the bit rate can be overridden
		// without changing the listed type.
		Step(hr, [&] { return m_functions->MFCreateAttributes(attributes.put(), 0); }, (L"Failed: MFCreateAttributes()" + tail).c_str());
		Step(hr, [&] {
			HRESULT result = type->CopyAllItems(attributes.get());
			// The average byte rate is overridden only when a rate is given; MP3 index 9, 160
			// kbit/s, sets 20000.
			if (SUCCEEDED(result) && bytesPerSecond)
			{
				result = attributes->SetUINT32(MF_MT_AUDIO_AVG_BYTES_PER_SECOND, *bytesPerSecond);
			}
			return result;
		}, (L"Failed: CopyAllItems()" + tail).c_str());
		// SetAudioAttributes sits outside Step, so its failure returns false without a message of
		// its own.
		if (SUCCEEDED(hr))
		{
			hr = m_profile->SetAudioAttributes(attributes.get());
		}
		return SUCCEEDED(hr);
	}

	bool MFAudioEncoder::configureContainer(const AudioFormat format)
	{
		// MP3 goes into an MP3 container and AAC into MPEG-4. Any other format goes into ASF, and
		// transcode only gets here for WMA.
		const GUID container = (format == AudioFormat::MP3) ? MFTranscodeContainerType_MP3
			: (format == AudioFormat::AAC) ? MFTranscodeContainerType_MPEG4 : MFTranscodeContainerType_ASF;
		ComPtr<IMFAttributes> attributes;
		HRESULT hr = S_OK;
		Step(hr, [&] { return m_functions->MFCreateAttributes(attributes.put(), 1); }, L"Failed: MFCreateAttributes()");
		Step(hr, [&] { return attributes->SetGUID(MF_TRANSCODE_CONTAINERTYPE, container); }, L"Failed: SetGUID()");
		Step(hr, [&] { return attributes->SetUINT32(TranscodeAdjustProfile, 0); }, L"Failed: SetUINT32()");
		if (SUCCEEDED(hr))
		{
			hr = m_profile->SetContainerAttributes(attributes.get());
		}
		return SUCCEEDED(hr);
	}

	bool MFAudioEncoder::encodeToFile(const String& path)
	{
		// An empty output path fails at once; transcode then logs the encodeToFile failure.
		if (path.empty())
		{
			return false;
		}
		HRESULT hr = S_OK;
		// SetTopology returns before the topology is in place. runSession starts the session only
		// once MESessionTopologySet arrives.
		Step(hr, [&] { return CallGuardingStubs([&] { return m_functions->MFCreateTranscodeTopology(m_source.get(), path.c_str(), m_profile.get(), m_topology.put()); }); },
			L"Failed: MFCreateTranscodeTopology()");
		Step(hr, [&] { return m_session->SetTopology(0, m_topology.get()); }, L"Failed: SetTopology()");
		if (SUCCEEDED(hr))
		{
			hr = runSession();
		}
		return SUCCEEDED(hr);
	}

	HRESULT MFAudioEncoder::runSession()
	{
		for (;;)
		{
			ComPtr<IMFMediaEvent> event;
			// GetEvent with flags 0 blocks until the next event, so this loop holds the calling
			// thread until the session closes or an event fails.
			HRESULT hr = m_session->GetEvent(0, event.put());
			MediaEventType type = MEUnknown;
			HRESULT status = S_OK;
			if (SUCCEEDED(hr))
			{
				hr = event->GetType(&type);
			}
			if (SUCCEEDED(hr))
			{
				hr = event->GetStatus(&status);
			}
			if (FAILED(hr))
			{
				return hr;
			}
			// A failing event status ends the run with that status, before the event type is
			// looked at.
			if (FAILED(status))
			{
				return status;
			}
			switch (type)
			{
			// The session is started only after the topology has been set, never earlier.
			case MESessionTopologySet:
			{
				PROPVARIANT start;
				::PropVariantInit(&start);
				hr = m_session->Start(&GUID_NULL, &start);
				if (FAILED(hr))
				{
					Fail(L"Failed to start the session...");
					return hr;
				}
				break;
			}
			// The end of encoding closes the session. The loop then waits for MESessionClosed,
			// which is its only successful exit.
			case MESessionEnded:
				hr = m_session->Close();
				if (FAILED(hr))
				{
					return hr;
				}
				break;
			case MESessionClosed:
				return S_OK;
			// All other events are read and dropped.
			default:
				break;
			}
		}
	}
}
