/*
 * Declares the SAPI speech component: one shared ISpVoice, a per-language cache of voice tokens,
 * the volume and rate applied at each speak, and an atomic count of worker threads that the
 * destructor waits on.
 */
#pragma once
#include <atomic>
#include <unordered_map>
#include <windows.h>
#include <sapi.h>
#include "engine/media/speech/IBrixSpeech.h"

namespace brx
{
	class CSpeech final : public IBrixSpeech
	{
	public:
		CSpeech() = default;

		~CSpeech() override;

		CSpeech(const CSpeech&) = delete;

		CSpeech& operator=(const CSpeech&) = delete;

		bool setLanguage(int32 languageId) override;

		void setDefaultLanguage(int32 languageId) override;

		int32 getDefaultLanguage() override;

		bool speak(const String& text, int32 languageId, bool xml) override;

		bool isSpeaking() override;

		void pause() override;

		void resume() override;

		void setVolume(double volume) override;

		double getVolume() override;

		void setSpeed(int32 rate) override;

		int32 getSpeed() override;

		// The language a request of language 0 is spoken in.
		[[nodiscard]] int32 chooseLanguage(const String& text, int32 languageId) const;

		// "_" as a SAPI pause of 200 ms.
		[[nodiscard]] static String ToSpokenText(const String& text);

		[[nodiscard]] static bool hasNonAscii(const String& text);

		[[nodiscard]] static bool hasNoAsciiLetter(const String& text);

	private:
		bool createVoice();

		bool findVoice(int32 languageId);

		static void speakWorker(ISpVoice* voice, String text, bool xml, std::atomic<int32>* pending);

		ISpVoice* m_voice = nullptr;

		// Maps a language id to a voice token, where a null token means the default voice. The
		// destructor releases the non-null tokens.
		std::unordered_map<uint32, ISpObjectToken*> m_voices;

		double m_volume = 1.0;

		int32 m_rate = 0;

		int32 m_defaultLanguage = 1041;

		// Language of the voice last set on m_voice; 0 means the default voice.
		int32 m_voiceLanguage = 0;

		// Atomic because detached workers decrement it.
		std::atomic<int32> m_pending = 0;

		bool m_voiceCreated = false;
	};
}
