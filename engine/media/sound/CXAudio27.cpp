/*
 * Brings up the XAudio 2.7 sound component. init creates the engine through COM, opens the
 * mastering voice, tries the reverb object and the X3DAudio module, and reads device 0's details
 * for the speaker mask. It then hands the 3D setup to the base and ends with finishInit. Only a
 * failure to create or initialize the engine is shown to the user beyond the log.
 */
#include "engine/media/sound/CXAudio27.h"
#include <shellapi.h>
#include "engine/core/system/TestMode.h"
#include "engine/core/text/String.h"

namespace brx
{
	namespace
	{
		// Class and interface identifiers passed to CoCreateInstance.
		constexpr GUID XAudio27Class = { 0x5A508685, 0xA254, 0x4FBA, { 0x9B, 0x82, 0x9A, 0x24, 0xB0, 0x03, 0x06, 0xAF } };

		constexpr GUID XAudio27Interface = { 0x8BCF1F58, 0x9FE7, 0x4583, { 0x8A, 0xC6, 0xE2, 0xAD, 0xC4, 0x65, 0xC8, 0xBB } };

		constexpr GUID AudioReverb27Class = { 0x6A93130E, 0x1D53, 0x41D1, { 0xA9, 0xCF, 0xE7, 0x58, 0x80, 0x0B, 0xB1, 0x79 } };

		constexpr const wchar_t* RuntimeMissing = L"XAudio2 の初期化に失敗しました。最新の DirectX ランタイムをインストールすることで解決する場合があります。";

		constexpr const wchar_t* RuntimeDownloadPage = L"https://www.microsoft.com/download/details.aspx?id=35";

		// The user is told once and sent to the runtime's download page; tests see only the log.
		void ReportMissingRuntime()
		{
			Logger::WriteLiteral(LogLevel::Fail, RuntimeMissing);
			if (detail::IsTestMode())
			{
				return;
			}
			::MessageBoxW(nullptr, RuntimeMissing, L"初期化エラー", MB_OK);
			::ShellExecuteW(nullptr, L"open", RuntimeDownloadPage, nullptr, nullptr, SW_SHOWNORMAL);
		}
	}

	bool CXAudio27::init()
	{
		bool created = SUCCEEDED(::CoCreateInstance(XAudio27Class, nullptr, CLSCTX_INPROC_SERVER, XAudio27Interface, m_engine.putVoid()));
		// An engine that was created but failed Initialize is released, so both failures take the
		// same reporting path.
		if (created && FAILED(m_engine->Initialize(0, XAUDIO2_ANY_PROCESSOR)))
		{
			m_engine.reset();
			created = false;
		}
		if (!created)
		{
			ReportMissingRuntime();
			return false;
		}
		IXAudio2MasteringVoice* master = nullptr;
		// A failure here leaves m_engine set; the base destructor releases it.
		if (FAILED(m_engine->CreateMasteringVoice(&master, XAUDIO2_DEFAULT_CHANNELS, XAUDIO2_DEFAULT_SAMPLERATE, 0, 0, nullptr)) || !master)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"XAudio2: マスターボイスの作成に失敗しました。サウンドデバイスが有効か確認してください。");
			return false;
		}
		// The toolchain types the 2.7 out-parameter with the newer interface; the object is a 2.7 voice.
		m_master = reinterpret_cast<IXAudio27MasteringVoice*>(master);
		// Only S_OK counts as success. Without the reverb object, init goes on with a warning.
		if (::CoCreateInstance(AudioReverb27Class, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, m_reverb.putVoid()) != S_OK)
		{
			Logger::WriteLiteral(LogLevel::Warning, L"XAudio2: APO の初期化に失敗しました。");
		}
		// If the module or its exports are missing, the pointers stay null, and the null calculate
		// passed below turns off 3D.
		m_x3dModule = ::LoadLibraryW(L"x3daudio1_7.dll");
		if (m_x3dModule)
		{
			m_x3dAudioInitialize = reinterpret_cast<detail::X3DAudioInitializeFunc>(reinterpret_cast<void*>(::GetProcAddress(m_x3dModule, "X3DAudioInitialize")));
			m_x3dAudioCalculate = reinterpret_cast<detail::X3DAudioCalculateFunc>(reinterpret_cast<void*>(::GetProcAddress(m_x3dModule, "X3DAudioCalculate")));
		}
		if (!m_x3dAudioInitialize)
		{
			Logger::WriteLiteral(LogLevel::Warning, L"X3DAudioInitialize のロードに失敗しました。");
		}
		if (FAILED(m_engine->GetDeviceDetails(0, &m_deviceDetails)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"XAudio2: オーディオデバイス情報の取得に失敗しました。");
			return false;
		}
		Logger::Write(LogLevel::Info, String(L"サウンドデバイス: ") + m_deviceDetails.DisplayName);
		const uint32 channelMask = m_deviceDetails.OutputFormat.dwChannelMask;
		// Left unfilled when no initializer was found.
		BYTE handle[detail::X3DHandleBytes] = {};
		if (m_x3dAudioInitialize)
		{
			m_x3dAudioInitialize(channelMask, detail::SpeedOfSound, handle);
		}
		set3DOutput(handle, m_x3dAudioCalculate, channelMask);
		// init returns whatever finishInit returns.
		return finishInit();
	}
}
