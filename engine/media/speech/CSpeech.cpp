/*
 * Speaks text through SAPI. One ISpVoice is created lazily and kept, and voice tokens are looked
 * up per language in three registry categories and cached. Each speak sets voice, rate and volume,
 * then hands the text to a detached thread. The voice and a pending counter are shared with those
 * threads, and the destructor waits for the counter to reach zero before releasing anything.
 */
#include "engine/media/speech/CSpeech.h"
#include <algorithm>
#include <thread>
#include "engine/core/format/Format.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/system/System.h"

namespace brx
{
	namespace
	{
		constexpr int32 EnglishUnitedStates = 1033;

		struct Category
		{
			const wchar_t* id;

			const wchar_t* name;
		};

		constexpr Category VoiceCategories[] = {
			{ L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech\\Voices", L"Speech" },
			{ L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech Server\\v11.0\\Voices", L"Speech Server" },
			{ L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech_OneCore\\Voices", L"Speech_OneCore" },
		};
	}

	CSpeech::~CSpeech()
	{
		// Each worker holds its own voice reference and decrements the count as its last step, so
		// after this loop no thread touches the component.
		while (m_pending != 0)
		{
			System::Sleep(1);
		}
		if (m_voice)
		{
			m_voice->Release();
			m_voice = nullptr;
		}
		for (auto& entry : m_voices)
		{
			if (entry.second)
			{
				entry.second->Release();
			}
		}
		m_voices.clear();
		m_voiceCreated = false;
	}

	bool CSpeech::createVoice()
	{
		if (!m_voiceCreated)
		{
			// A failure leaves the flag false, so the next call tries again.
			m_voiceCreated = SUCCEEDED(::CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void**>(&m_voice)));
		}
		return m_voiceCreated;
	}

	bool CSpeech::findVoice(const int32 languageId)
	{
		if (languageId == 0)
		{
			// Language 0 always maps to a null token, which SetVoice takes as the default voice.
			if (const auto it = m_voices.find(0); it != m_voices.end() && it->second)
			{
				it->second->Release();
			}
			m_voices[0] = nullptr;
			return true;
		}
		// Cached entries answer directly. A null entry, which speak leaves for a language without
		// a voice, counts as not found.
		if (const auto it = m_voices.find(static_cast<uint32>(languageId)); it != m_voices.end())
		{
			return it->second != nullptr;
		}
		// The query uses the id in hexadecimal: 1033 gives "Language = 409".
		const String attributes = L"Language = " + ToString(languageId, uint32{ 16 });
		for (const Category& category : VoiceCategories)
		{
			ISpObjectTokenCategory* tokens = nullptr;
			if (FAILED(::CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_INPROC_SERVER, IID_ISpObjectTokenCategory, reinterpret_cast<void**>(&tokens))))
			{
				continue;
			}
			IEnumSpObjectTokens* found = nullptr;
			ULONG count = 0;
			ISpObjectToken* token = nullptr;
			if (SUCCEEDED(tokens->SetId(category.id, FALSE)) && SUCCEEDED(tokens->EnumTokens(attributes.c_str(), nullptr, &found))
				&& SUCCEEDED(found->GetCount(&count)) && count > 0 && SUCCEEDED(found->Item(0, &token)))
			{
				Logger::WriteLiteral(LogLevel::Info, category.name);
				m_voices[static_cast<uint32>(languageId)] = token;
			}
			if (found)
			{
				found->Release();
			}
			tokens->Release();
			// Only a category whose query yielded a token ends the search; otherwise the next
			// category is tried.
			if (token)
			{
				return true;
			}
		}
		return false;
	}

	bool CSpeech::setLanguage(const int32 languageId)
	{
		return createVoice() && findVoice(languageId);
	}

	void CSpeech::setDefaultLanguage(const int32 languageId)
	{
		m_defaultLanguage = languageId;
	}

	int32 CSpeech::getDefaultLanguage()
	{
		return m_defaultLanguage;
	}

	int32 CSpeech::chooseLanguage(const String& text, const int32 languageId) const
	{
		if (languageId != 0)
		{
			return languageId;
		}
		// With language 0, "Hello" gives 1033, while non-ASCII text or "123" (no letter) gives the
		// default language.
		return (hasNonAscii(text) || hasNoAsciiLetter(text)) ? m_defaultLanguage : EnglishUnitedStates;
	}

	bool CSpeech::speak(const String& text, int32 languageId, const bool xml)
	{
		if (!createVoice())
		{
			return false;
		}
		languageId = chooseLanguage(text, languageId);
		// When no voice exists and a non-default voice is set, the default voice is restored. When
		// no voice exists but the default is already set, the else branch still runs: for 1041 it
		// inserts a null entry, sets the default voice and records 1041, so later requests for
		// 1041 skip SetVoice.
		if (!setLanguage(languageId) && m_voiceLanguage != 0)
		{
			if (FAILED(m_voice->SetVoice(nullptr)))
			{
				return false;
			}
			m_voiceLanguage = 0;
		}
		else if (m_voiceLanguage != languageId)
		{
			// A language without a voice gets a null entry: the default voice from now on.
			ISpObjectToken*& token = m_voices[static_cast<uint32>(languageId)];
			if (FAILED(m_voice->SetVoice(token)))
			{
				return false;
			}
			m_voiceLanguage = languageId;
		}
		// Volume 0..1 becomes SAPI's 0..100, so 0.75 gives 75.
		if (FAILED(m_voice->SetRate(m_rate)) || FAILED(m_voice->SetVolume(static_cast<USHORT>(static_cast<int32>(m_volume * 100)))))
		{
			return false;
		}
		// The count is raised before the thread starts, so the destructor cannot miss it; the
		// worker releases the extra reference.
		++m_pending;
		// The voice serialises the requests; the component outlives the threads through the pending count.
		m_voice->AddRef();
		std::thread(&CSpeech::speakWorker, m_voice, ToSpokenText(text), xml, &m_pending).detach();
		return true;
	}

	void CSpeech::speakWorker(ISpVoice* voice, String text, const bool xml, std::atomic<int32>* pending)
	{
		const HRESULT initialized = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
		// SPF_PURGEBEFORESPEAK drops whatever the voice was still saying, and SPF_ASYNC makes
		// Speak return at once.
		voice->Speak(text.c_str(), SPF_ASYNC | SPF_PURGEBEFORESPEAK | (xml ? SPF_IS_XML : 0), nullptr);
		voice->Release();
		if (SUCCEEDED(initialized))
		{
			::CoUninitialize();
		}
		--*pending;
	}

	bool CSpeech::isSpeaking()
	{
		if (!m_voice)
		{
			return false;
		}
		SPVOICESTATUS status{};
		return SUCCEEDED(m_voice->GetStatus(&status, nullptr)) && status.dwRunningState == SPRS_IS_SPEAKING;
	}

	void CSpeech::pause()
	{
		if (m_voice)
		{
			m_voice->Pause();
		}
	}

	void CSpeech::resume()
	{
		if (m_voice)
		{
			m_voice->Resume();
		}
	}

	void CSpeech::setVolume(const double volume)
	{
		m_volume = std::clamp(volume, 0.0, 1.0);
	}

	double CSpeech::getVolume()
	{
		return m_volume;
	}

	void CSpeech::setSpeed(const int32 rate)
	{
		m_rate = std::clamp(rate, -10, 10);
	}

	int32 CSpeech::getSpeed()
	{
		return m_rate;
	}

	String CSpeech::ToSpokenText(const String& text)
	{
		String result;
		for (const wchar_t ch : text)
		{
			if (ch == L'_')
			{
				result += L"<silence msec=\"200\"/>";
			}
			else
			{
				result += ch;
			}
		}
		return result;
	}

	bool CSpeech::hasNonAscii(const String& text)
	{
		return std::any_of(text.begin(), text.end(), [](const wchar_t ch) { return ch >= 128; });
	}

	bool CSpeech::hasNoAsciiLetter(const String& text)
	{
		return std::none_of(text.begin(), text.end(), [](const wchar_t ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); });
	}
}
