/*
 * Loads the XAudio 2.8 library and resolves its engine-creation, reverb and X3DAudio entry points,
 * then builds the engine and its mastering voice. Only XAudio2Create is required; a missing reverb
 * or 3D entry point only logs a warning, and init carries on without it. The mastering voice's
 * channel mask feeds the 3D setup, and the result goes to set3DOutput before finishInit completes
 * the start-up.
 */
#include "engine/media/sound/CXAudio28.h"
#include "engine/core/text/String.h"

namespace brx
{
	namespace
	{
		template <class Func>
		void LookUp(const HMODULE module, const char* name, Func& func)
		{
			// GetProcAddress gives null for an export the library lacks, so func ends up null and
			// init can test it. The cast through void* turns the generic procedure pointer into
			// the typed function pointer.
			func = reinterpret_cast<Func>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
		}

		void WarnMissing(const void* func, const wchar_t* name)
		{
			if (!func)
			{
				Logger::Write(LogLevel::Warning, String(name) + L" のロードに失敗しました。");
			}
		}
	}

	bool CXAudio28::init()
	{
		m_module = ::LoadLibraryW(L"xaudio2_8.dll");
		if (!m_module)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"xaudio2_8.dll のロードに失敗しました。");
			return false;
		}
		Logger::WriteLiteral(LogLevel::Info, L"xaudio2_8.dll をロードしました。");

		LookUp(m_module, "XAudio2Create", m_xaudio2Create);
		LookUp(m_module, "CreateAudioReverb", m_createAudioReverb);
		LookUp(m_module, "X3DAudioInitialize", m_x3dAudioInitialize);
		LookUp(m_module, "X3DAudioCalculate", m_x3dAudioCalculate);
		// The only entry point init cannot do without; a missing one ends init before any engine
		// exists.
		if (!m_xaudio2Create)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"XAudio2Create のロードに失敗しました。");
			return false;
		}
		WarnMissing(reinterpret_cast<const void*>(m_createAudioReverb), L"CreateAudioReverb");
		WarnMissing(reinterpret_cast<const void*>(m_x3dAudioInitialize), L"X3DAudioInitialize");
		WarnMissing(reinterpret_cast<const void*>(m_x3dAudioCalculate), L"X3DAudioCalculate");

		// Processor 1 is the default processor of 2.8.
		if (FAILED(m_xaudio2Create(m_engine.put(), 0, static_cast<XAUDIO2_PROCESSOR>(1))))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"XAudio2 の初期化に失敗しました。");
			return false;
		}
		if (FAILED(m_engine->CreateMasteringVoice(&m_master, XAUDIO2_DEFAULT_CHANNELS, XAUDIO2_DEFAULT_SAMPLERATE, 0, nullptr, nullptr, AudioCategory_GameEffects)))
		{
			m_master = nullptr;
			Logger::WriteLiteral(LogLevel::Fail, L"XAudio2: マスターボイスの作成に失敗しました。サウンドデバイスが有効か確認してください。");
			return false;
		}
		// The reverb is optional: a missing entry point skips it and a failure only warns.
		if (m_createAudioReverb && FAILED(m_createAudioReverb(m_reverb.put())))
		{
			Logger::WriteLiteral(LogLevel::Warning, L"XAudio2: APO の初期化に失敗しました。");
		}
		DWORD channelMask = 0;
		m_master->GetChannelMask(&channelMask);
		BYTE handle[detail::X3DHandleBytes] = {};
		if (m_x3dAudioInitialize && FAILED(m_x3dAudioInitialize(channelMask, detail::SpeedOfSound, handle)))
		{
			Logger::WriteLiteral(LogLevel::Warning, L"XAudio2: 3D オーディオの初期化に失敗しました。");
		}
		// Runs whether or not the 3D initialisation happened or succeeded.
		set3DOutput(handle, m_x3dAudioCalculate, channelMask);
		return finishInit();
	}
}
