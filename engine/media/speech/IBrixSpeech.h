#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// Speaks text through the system's voices; each request runs on a thread of its own
	// and cuts off the one before it.
	class IBrixSpeech
	{
	public:
		virtual ~IBrixSpeech() = default;

		// True when a voice for the language is installed; always true for 0, the default voice.
		virtual bool setLanguage(int32 languageId) = 0;

		virtual void setDefaultLanguage(int32 languageId) = 0;

		[[nodiscard]] virtual int32 getDefaultLanguage() = 0;

		// Language 0 chooses from the text. "_" becomes a pause of 200 ms.
		virtual bool speak(const String& text, int32 languageId, bool xml) = 0;

		[[nodiscard]] virtual bool isSpeaking() = 0;

		virtual void pause() = 0;

		virtual void resume() = 0;

		// 0..1, from the next speak on.
		virtual void setVolume(double volume) = 0;

		[[nodiscard]] virtual double getVolume() = 0;

		// -10..10, from the next speak on.
		virtual void setSpeed(int32 rate) = 0;

		[[nodiscard]] virtual int32 getSpeed() = 0;
	};
}
