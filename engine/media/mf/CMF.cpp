/*
 * Loads the three Media Foundation libraries from the system folder at run time, resolves the
 * functions the engine uses into one MFFunctions table and starts the framework; every other
 * method refuses until init has succeeded. The table is copied out through getFunctions and passed
 * to helpers that read audio properties, decode a reader or file into a Wave, and encode a Wave by
 * writing it as a temporary WAV file and transcoding that. Encoder availability is looked up once
 * per format and cached. The destructor calls MFShutdown and frees the libraries.
 */
#include "engine/media/mf/CMF.h"
#include "engine/core/logger/Logger.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/io/IReader.h"
#include "engine/media/mf/MFAudio.h"
#include "engine/media/mf/ReaderStream.h"
#include "engine/media/sound/Wave.h"

namespace brx
{
	namespace
	{
		template <class Function>
		[[nodiscard]] bool Take(const HMODULE module, const char* name, Function& target)
		{
			// GetProcAddress gives a generic pointer; casting through void* turns it into the
			// exact type of the table slot, which is left null when the name is missing.
			target = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
			return target != nullptr;
		}

		void Fail(const wchar_t* text)
		{
			Logger::WriteLiteral(LogLevel::Fail, text);
		}

		// Full start-up of the framework's version 2.
		constexpr ULONG MFVersion = 0x00020070;
	}

	CMF::~CMF()
	{
		// MFShutdown is called whenever its pointer is loaded, then each loaded library is freed.
		if (m_shutdown)
		{
			m_shutdown();
		}
		for (HMODULE module : { m_mfPlat, m_mfReadWrite, m_mf })
		{
			if (module)
			{
				::FreeLibrary(module);
			}
		}
	}

	bool CMF::init()
	{
		if (m_initialized)
		{
			// A second call after success does nothing; after a failure it retries, keeping any
			// library already loaded.
			return true;
		}
		const struct
		{
			// A reference, so loading through the table fills the member itself.
			HMODULE& module;
			const wchar_t* name;
			const wchar_t* missing;
		} libraries[] = {
			{ m_mfPlat, L"Mfplat.dll", L"Mfplat.dll が見つかりません。" },
			{ m_mf, L"Mf.dll", L"Mf.dll が見つかりません。" },
			{ m_mfReadWrite, L"Mfreadwrite.dll", L"Mfreadwrite.dll が見つかりません。" },
		};
		for (const auto& library : libraries)
		{
			if (!library.module)
			{
				// The system folder only: a file of that name beside the program or in the working folder is never taken.
				library.module = ::LoadLibraryExW(library.name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
			}
			if (!library.module)
			{
				Fail(library.missing);
				return false;
			}
		}
		// Clearing both makes the destructor skip MFShutdown for a start-up that never ran.
		if (!Take(m_mfPlat, "MFStartup", m_startup) || !Take(m_mfPlat, "MFShutdown", m_shutdown))
		{
			m_startup = nullptr;
			m_shutdown = nullptr;
			Fail(L"MFStartup / MFShutdown のロードに失敗しました。");
			return false;
		}
		MFFunctions& f = m_functions;
		f.MFStartup = m_startup;
		f.MFShutdown = m_shutdown;
		if (!Take(m_mf, "MFCreateTranscodeTopology", f.MFCreateTranscodeTopology))
		{
			Fail(L"Mf.dll からの関数のロードに失敗しました。");
			return false;
		}
		const HMODULE plat = m_mfPlat;
		// The checks short-circuit: at the first missing name the rest are not looked up and init
		// fails.
		if (!(Take(plat, "MFCreateSourceResolver", f.MFCreateSourceResolver) && Take(plat, "MFCreateAttributes", f.MFCreateAttributes)
				&& Take(plat, "MFCreateMediaType", f.MFCreateMediaType) && Take(plat, "MFCreateAsyncResult", f.MFCreateAsyncResult)
				&& Take(plat, "MFInvokeCallback", f.MFInvokeCallback) && Take(plat, "MFCreateMemoryBuffer", f.MFCreateMemoryBuffer)
				&& Take(plat, "MFCreateSample", f.MFCreateSample) && Take(plat, "MFFrameRateToAverageTimePerFrame", f.MFFrameRateToAverageTimePerFrame)))
		{
			Fail(L"Mfplat.dll からの関数のロードに失敗しました。");
			return false;
		}
		const HMODULE mf = m_mf;
		if (!(Take(mf, "MFCreateMediaSession", f.MFCreateMediaSession) && Take(mf, "MFCreateTranscodeProfile", f.MFCreateTranscodeProfile)
				&& Take(mf, "MFTranscodeGetAudioOutputAvailableTypes", f.MFTranscodeGetAudioOutputAvailableTypes) && Take(mf, "MFGetService", f.MFGetService)
				&& Take(mf, "MFCreateTopology", f.MFCreateTopology) && Take(mf, "MFCreateTopologyNode", f.MFCreateTopologyNode)
				&& Take(mf, "MFCreateAudioRendererActivate", f.MFCreateAudioRendererActivate)
				&& Take(mf, "MFCreateVideoRendererActivate", f.MFCreateVideoRendererActivate)))
		{
			Fail(L"Mf.dll からの関数のロードに失敗しました。");
			return false;
		}
		const HMODULE rw = m_mfReadWrite;
		if (!(Take(rw, "MFCreateSourceReaderFromURL", f.MFCreateSourceReaderFromURL) && Take(rw, "MFCreateSourceReaderFromByteStream", f.MFCreateSourceReaderFromByteStream)
				&& Take(rw, "MFCreateSinkWriterFromURL", f.MFCreateSinkWriterFromURL)))
		{
			Fail(L"Mfreadwrite.dll からの関数のロードに失敗しました。");
			return false;
		}
		// Started last, once every function is known, so a failed load never leaves the framework
		// running.
		if (FAILED(m_startup(MFVersion, MFSTARTUP_FULL)))
		{
			// Started nothing, so nothing to shut down.
			m_shutdown = nullptr;
			Fail(L"MFStartup が失敗しました。");
			return false;
		}
		// Set only here, after every load and the start-up have succeeded.
		m_initialized = true;
		return true;
	}

	Optional<AudioProperty> CMF::getAudioProperty(const String& path)
	{
		if (!m_initialized || path.empty())
		{
			return none;
		}
		ComPtr<IMFMediaSource> source;
		if (FAILED(detail::CreateMediaSource(m_functions, path, source)))
		{
			return none;
		}
		ComPtr<IPropertyStore> store;
		DWORD count = 0;
		// The count only proves that the store answers; the source is shut down on every path once
		// it exists.
		if (FAILED(m_functions.MFGetService(source.get(), detail::PropertyHandlerService, IID_IPropertyStore, store.putVoid()))
			|| FAILED(store->GetCount(&count)))
		{
			source->Shutdown();
			return none;
		}
		AudioProperty property;
		detail::ReadAudioProperties(*store.get(), property);
		source->Shutdown();
		return property;
	}

	bool CMF::isEncoderAvailable(const AudioFormat format)
	{
		if (!m_initialized)
		{
			return false;
		}
		Optional<bool>* stored;
		GUID subtype;
		switch (format)
		{
		case AudioFormat::MP3:
			stored = &m_mp3Encoder;
			subtype = MFAudioFormat_MP3;
			break;
		case AudioFormat::AAC:
			stored = &m_aacEncoder;
			subtype = MFAudioFormat_AAC;
			break;
		case AudioFormat::WMA:
			stored = &m_wmaEncoder;
			subtype = MFAudioFormat_WMAudioV9;
			break;
		default:
			return false;
		}
		// Looked up on the first call per format; a failed lookup is cached as false too, so it is
		// not retried.
		if (!*stored)
		{
			ComPtr<IMFCollection> types;
			DWORD count = 0;
			*stored = SUCCEEDED(detail::GetAudioOutputTypes(m_functions, subtype, types)) && types
				&& SUCCEEDED(types->GetElementCount(&count)) && count > 0;
		}
		return **stored;
	}

	Wave CMF::decodeReader(IReader& reader)
	{
		if (!m_initialized || !reader.isOpened())
		{
			return {};
		}
		ComPtr<IMFByteStream> stream;
		{
			ReaderStream* created = new ReaderStream(reader, m_functions);
			const HRESULT started = created->start();
			if (SUCCEEDED(started))
			{
				// The byte stream takes its own reference through QueryInterface before the
				// creator's reference is released.
				created->QueryInterface(IID_IMFByteStream, stream.putVoid());
			}
			created->Release();
			if (FAILED(started))
			{
				return {};
			}
		}
		ComPtr<IMFSourceReader> sourceReader;
		if (FAILED(m_functions.MFCreateSourceReaderFromByteStream(stream.get(), nullptr, sourceReader.put())))
		{
			// On each failure after the byte stream exists, the stream is detached from the
			// reader, as on success.
			static_cast<ReaderStream*>(stream.get())->detach();
			Fail(L"fail: MFCreateSourceReaderFromByteStream");
			return {};
		}
		ComPtr<IMFMediaType> type;
		if (FAILED(detail::ConfigureAudioStream(m_functions, *sourceReader.get(), type)))
		{
			Fail(L"fail: configureAudioStream (対応していないオーディオフォーマットです)");
			// The source reader is released before detaching, in the same order as the success
			// path.
			sourceReader.reset();
			static_cast<ReaderStream*>(stream.get())->detach();
			return {};
		}
		Wave wave = detail::MFReadAudioSamples(*sourceReader.get(), *type.get());
		sourceReader.reset();
		// The reader may go as soon as this returns, while the framework may still hold the stream.
		static_cast<ReaderStream*>(stream.get())->detach();
		return wave;
	}

	Wave CMF::decodeFile(const String& path)
	{
		if (!m_initialized)
		{
			return {};
		}
		return detail::MFAudioDecoder(m_functions).loadFile(path);
	}

	bool CMF::encodeFile(const String& path, const Wave& wave, const AudioFormat format, const int32 aacSettingIndex, const int32 mp3SettingIndex)
	{
		if (!m_initialized || path.empty() || wave.isEmpty())
		{
			return false;
		}
		const String tempFile = FileSystem::CreateTempFile();
		const String wavPath = tempFile + L".wav";
		// Both the temporary file and the WAV written beside it are removed on every return after
		// they may exist.
		const auto removeTemporary = [&] {
			FileSystem::Remove(wavPath);
			FileSystem::Remove(tempFile);
		};
		if (tempFile.empty() || !wave.save(wavPath, AudioFormat::WAVE))
		{
			removeTemporary();
			return false;
		}
		FileSystem::CreateParentDirectories(path);
		bool result;
		{
			// Scoped so that the encoder is destroyed before its input WAV is removed.
			detail::MFAudioEncoder encoder(m_functions);
			result = encoder.transcode(wavPath, path, format, aacSettingIndex, mp3SettingIndex);
		}
		removeTemporary();
		return result;
	}

	bool CMF::getFunctions(MFFunctions* functions)
	{
		// The whole table is copied, whether or not init succeeded.
		if (!functions)
		{
			return false;
		}
		*functions = m_functions;
		return true;
	}
}
