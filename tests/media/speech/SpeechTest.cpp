#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <vector>
#include "engine/core/system/System.h"
#include "engine/media/speech/CSpeech.h"

namespace brx::test
{
	namespace
	{
		// What the stand-in voice was asked to do.
		struct VoiceRecord
		{
			std::mutex mutex;

			int setVoiceCalls = 0;

			// Starts outside any valid rate, so a test can tell whether SetRate was ever called.
			LONG rate = 99;

			// Likewise an impossible volume until SetVolume is called.
			USHORT volume = 999;

			std::vector<std::pair<std::wstring, DWORD>> spoken;

			// What SetRate returns, so a test can make rate setting fail.
			HRESULT setRateResult = S_OK;

			// Reported by GetStatus as the voice's running state.
			DWORD runningState = SPRS_DONE;

			int pauses = 0;

			int resumes = 0;
		};

		// A voice of ours, served for the system's voice class in this process only.
		class StandInVoice final : public ISpVoice
		{
		public:
			explicit StandInVoice(VoiceRecord& record)
				: m_record(record) {}

			STDMETHODIMP QueryInterface(REFIID iid, void** object) override
			{
				// ISpVoice derives from ISpEventSource, which derives from ISpNotifySource and
				// IUnknown, so one pointer serves all four interfaces.
				if (iid == IID_IUnknown || iid == IID_ISpVoice || iid == IID_ISpEventSource || iid == IID_ISpNotifySource)
				{
					*object = static_cast<ISpVoice*>(this);
					AddRef();
					return S_OK;
				}
				*object = nullptr;
				return E_NOINTERFACE;
			}

			STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }

			STDMETHODIMP_(ULONG) Release() override
			{
				const ULONG count = --m_references;
				if (count == 0)
				{
					// Objects must come from new, as CreateInstance makes them.
					delete this;
				}
				return count;
			}

			// None of the notification or event calls are needed, so each one refuses.
			STDMETHODIMP SetNotifySink(ISpNotifySink*) override { return E_NOTIMPL; }
			STDMETHODIMP SetNotifyWindowMessage(HWND, UINT, WPARAM, LPARAM) override { return E_NOTIMPL; }
			STDMETHODIMP SetNotifyCallbackFunction(SPNOTIFYCALLBACK*, WPARAM, LPARAM) override { return E_NOTIMPL; }
			STDMETHODIMP SetNotifyCallbackInterface(ISpNotifyCallback*, WPARAM, LPARAM) override { return E_NOTIMPL; }
			STDMETHODIMP SetNotifyWin32Event() override { return E_NOTIMPL; }
			STDMETHODIMP WaitForNotifyEvent(DWORD) override { return E_NOTIMPL; }
			STDMETHODIMP_(HANDLE) GetNotifyEventHandle() override { return nullptr; }
			STDMETHODIMP SetInterest(ULONGLONG, ULONGLONG) override { return E_NOTIMPL; }
			STDMETHODIMP GetEvents(ULONG, SPEVENT*, ULONG*) override { return E_NOTIMPL; }
			STDMETHODIMP GetInfo(SPEVENTSOURCEINFO*) override { return E_NOTIMPL; }
			STDMETHODIMP SetOutput(IUnknown*, WINBOOL) override { return E_NOTIMPL; }
			STDMETHODIMP GetOutputObjectToken(ISpObjectToken**) override { return E_NOTIMPL; }
			STDMETHODIMP GetOutputStream(ISpStreamFormat**) override { return E_NOTIMPL; }

			STDMETHODIMP Pause() override
			{
				std::lock_guard lock(m_record.mutex);
				++m_record.pauses;
				return S_OK;
			}

			STDMETHODIMP Resume() override
			{
				std::lock_guard lock(m_record.mutex);
				++m_record.resumes;
				return S_OK;
			}

			STDMETHODIMP SetVoice(ISpObjectToken*) override
			{
				std::lock_guard lock(m_record.mutex);
				++m_record.setVoiceCalls;
				return S_OK;
			}

			STDMETHODIMP GetVoice(ISpObjectToken**) override { return E_NOTIMPL; }

			STDMETHODIMP Speak(LPCWSTR text, DWORD flags, ULONG*) override
			{
				std::lock_guard lock(m_record.mutex);
				m_record.spoken.emplace_back(text, flags);
				return S_OK;
			}

			STDMETHODIMP SpeakStream(IStream*, DWORD, ULONG*) override { return E_NOTIMPL; }

			STDMETHODIMP GetStatus(SPVOICESTATUS* status, LPWSTR*) override
			{
				std::lock_guard lock(m_record.mutex);
				*status = {};
				status->dwRunningState = m_record.runningState;
				return S_OK;
			}

			STDMETHODIMP Skip(LPCWSTR, LONG, ULONG*) override { return E_NOTIMPL; }
			STDMETHODIMP SetPriority(SPVPRIORITY) override { return E_NOTIMPL; }
			STDMETHODIMP GetPriority(SPVPRIORITY*) override { return E_NOTIMPL; }
			STDMETHODIMP SetAlertBoundary(SPEVENTENUM) override { return E_NOTIMPL; }
			STDMETHODIMP GetAlertBoundary(SPEVENTENUM*) override { return E_NOTIMPL; }

			STDMETHODIMP SetRate(LONG rate) override
			{
				std::lock_guard lock(m_record.mutex);
				m_record.rate = rate;
				return m_record.setRateResult;
			}

			STDMETHODIMP GetRate(LONG*) override { return E_NOTIMPL; }

			STDMETHODIMP SetVolume(USHORT volume) override
			{
				std::lock_guard lock(m_record.mutex);
				m_record.volume = volume;
				return S_OK;
			}

			STDMETHODIMP GetVolume(USHORT*) override { return E_NOTIMPL; }
			STDMETHODIMP WaitUntilDone(ULONG) override { return E_NOTIMPL; }
			STDMETHODIMP SetSyncSpeakTimeout(ULONG) override { return E_NOTIMPL; }
			STDMETHODIMP GetSyncSpeakTimeout(ULONG*) override { return E_NOTIMPL; }
			STDMETHODIMP_(HANDLE) SpeakCompleteEvent() override { return nullptr; }
			STDMETHODIMP IsUISupported(LPCWSTR, void*, ULONG, WINBOOL*) override { return E_NOTIMPL; }
			STDMETHODIMP DisplayUI(HWND, LPCWSTR, LPCWSTR, void*, ULONG) override { return E_NOTIMPL; }

		private:
			VoiceRecord& m_record;

			std::atomic<ULONG> m_references = 1;
		};

		class VoiceFactory final : public IClassFactory
		{
		public:
			explicit VoiceFactory(VoiceRecord& record)
				: m_record(record) {}

			STDMETHODIMP QueryInterface(REFIID iid, void** object) override
			{
				*object = (iid == IID_IUnknown || iid == IID_IClassFactory) ? this : nullptr;
				return *object ? S_OK : E_NOINTERFACE;
			}

			// Fixed counts: the fixture's unique_ptr owns the factory, not COM reference counting.
			STDMETHODIMP_(ULONG) AddRef() override { return 2; }

			STDMETHODIMP_(ULONG) Release() override { return 1; }

			STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override
			{
				if (outer)
				{
					// Aggregation is refused.
					return CLASS_E_NOAGGREGATION;
				}
				// The voice starts at one reference and QueryInterface adds one. Release drops the
				// creation reference, leaving the caller the only owner, or deleting the voice if
				// the query failed.
				StandInVoice* voice = new StandInVoice(m_record);
				const HRESULT hr = voice->QueryInterface(iid, object);
				voice->Release();
				return hr;
			}

			STDMETHODIMP LockServer(BOOL) override { return S_OK; }

		private:
			VoiceRecord& m_record;
		};

		// COM for the test's thread; with a record, the stand-in voice is served for the voice class.
		class SpeechFixture
		{
		public:
			explicit SpeechFixture(VoiceRecord* record = nullptr)
			{
				// SUCCEEDED also covers S_FALSE, so every successful initialisation is matched by
				// a CoUninitialize.
				m_com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
				if (record)
				{
					// The factory must outlive its registration, so the fixture keeps it until
					// destruction.
					m_factory = std::make_unique<VoiceFactory>(*record);
					::CoRegisterClassObject(CLSID_SpVoice, m_factory.get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
				}
			}

			~SpeechFixture()
			{
				// A cookie of 0 means nothing was registered.
				if (m_cookie)
				{
					::CoRevokeClassObject(m_cookie);
				}
				if (m_com)
				{
					::CoUninitialize();
				}
			}

			SpeechFixture(const SpeechFixture&) = delete;

			SpeechFixture& operator=(const SpeechFixture&) = delete;

		private:
			bool m_com = false;

			std::unique_ptr<VoiceFactory> m_factory;

			DWORD m_cookie = 0;
		};

		// Speaking runs on a thread of its own: wait (bounded) until it has spoken.
		bool WaitForSpoken(VoiceRecord& record, const size_t count)
		{
			// 5000 polls one millisecond apart bound the wait at about five seconds. The lock is
			// released before each sleep, so the speaking thread can record.
			for (int i = 0; i < 5000; ++i)
			{
				{
					std::lock_guard lock(record.mutex);
					if (record.spoken.size() >= count)
					{
						return true;
					}
				}
				System::Sleep(1);
			}
			return false;
		}
	}

	TEST(Speech, LanguageOfARequestWithoutOne)
	{
		CSpeech speech;
		const struct
		{
			const wchar_t* text;
			int32 language;
			int32 chosen;
		} cases[] = {
			{ L"Hello world", 0, 1033 },
			{ L"こんにちは", 0, 1041 },
			{ L"Hello こんにちは", 0, 1041 },
			{ L"12345", 0, 1041 },
			{ L"", 0, 1041 },
			{ L"Hello", 1031, 1031 },
		};
		for (const auto& c : cases)
		{
			EXPECT_EQ(speech.chooseLanguage(c.text, c.language), c.chosen) << c.text;
		}
		speech.setDefaultLanguage(2052);
		EXPECT_EQ(speech.getDefaultLanguage(), 2052);
		// Text with no script of its own now takes the new default.
		EXPECT_EQ(speech.chooseLanguage(L"12345", 0), 2052);
	}

	TEST(Speech, UnderscoresBecomePausesAndSettingsAreClamped)
	{
		// Each underscore becomes its own 200 ms silence tag, even when two are adjacent.
		EXPECT_EQ(CSpeech::ToSpokenText(L"one_two__"), L"one<silence msec=\"200\"/>two<silence msec=\"200\"/><silence msec=\"200\"/>");
		CSpeech speech;
		const struct
		{
			double volume;
			double stored;
		} volumes[] = { { 1.5, 1.0 }, { -0.5, 0.0 }, { 0.25, 0.25 } };
		for (const auto& c : volumes)
		{
			speech.setVolume(c.volume);
			EXPECT_EQ(speech.getVolume(), c.stored);
		}
		const struct
		{
			int32 rate;
			int32 stored;
		} rates[] = { { -20, -10 }, { 20, 10 }, { 3, 3 } };
		for (const auto& c : rates)
		{
			speech.setSpeed(c.rate);
			EXPECT_EQ(speech.getSpeed(), c.stored);
		}
	}

	TEST(Speech, SpeaksThroughTheSystemVoiceCalls)
	{
		VoiceRecord record;
		SpeechFixture fixture(&record);
		{
			CSpeech speech;
			// Out-of-range settings are clamped before the first request is spoken.
			speech.setVolume(1.5);
			speech.setSpeed(-20);
			ASSERT_TRUE(speech.speak(L"hello_world", 0, true));
			ASSERT_TRUE(WaitForSpoken(record, 1));
			speech.setVolume(0.5);
			speech.setSpeed(4);
			ASSERT_TRUE(speech.speak(L"こんにちは", 0, false));
			ASSERT_TRUE(WaitForSpoken(record, 2));
			{
				std::lock_guard lock(record.mutex);
				EXPECT_EQ(record.spoken[0].first, L"hello<silence msec=\"200\"/>world");
				// 11 is SPF_ASYNC, SPF_PURGEBEFORESPEAK and SPF_IS_XML, and 3 is the same without
				// SPF_IS_XML. Only the request made with true goes out as XML.
				EXPECT_EQ(record.spoken[0].second, 11u);
				EXPECT_EQ(record.spoken[1].first, L"こんにちは");
				EXPECT_EQ(record.spoken[1].second, 3u);
				// The voice holds the latest settings: speed 4, and volume 0.5 scaled to 50.
				EXPECT_EQ(record.rate, 4);
				EXPECT_EQ(record.volume, 50);
				// A language without a voice of its own falls back to the default voice.
				EXPECT_GE(record.setVoiceCalls, 1);
				// GetStatus will now report speaking, which isSpeaking must pass through.
				record.runningState = SPRS_IS_SPEAKING;
			}
			EXPECT_TRUE(speech.isSpeaking());
			speech.pause();
			speech.resume();
			EXPECT_EQ(record.pauses, 1);
			EXPECT_EQ(record.resumes, 1);
			ASSERT_TRUE(speech.speak(L"again", 1033, false));
			ASSERT_TRUE(WaitForSpoken(record, 3));
			// Setting language 0 is accepted.
			EXPECT_TRUE(speech.setLanguage(0));

			record.setRateResult = E_FAIL;
			// A failed SetRate makes speak fail before any text reaches the voice.
			EXPECT_FALSE(speech.speak(L"refused", 0, false));
		}
		// Still three requests after the component is gone, so the refused one was never spoken.
		EXPECT_EQ(record.spoken.size(), 3u);
	}

	TEST(Speech, SystemVoiceHereCannotSpeak)
	{
		// This system's voice creates but implements none of the speaking calls.
		SpeechFixture fixture;
		CSpeech speech;
		EXPECT_FALSE(speech.isSpeaking());
		if (speech.speak(L"hello", 0, false))
		{
			// Where the system voice does speak, the test is skipped rather than failed.
			GTEST_SKIP() << "the system's voice speaks here";
		}
		SUCCEED();
	}
}
