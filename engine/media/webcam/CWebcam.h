#pragma once
#include "engine/media/webcam/IBrixWebcam.h"
#include "engine/text_gui/gui/GUI.h"
#include "engine/core/text/String.h"

namespace brx
{
	class CWebcam final : public IBrixWebcam
	{
	public:
		~CWebcam() override;

		void update() override;

		Optional<bool> getPermission() override;

		void requestPermission() override;

		// The question's window; the null GUI (id 0) while none is asked.
		[[nodiscard]] const GUI& dialog() const noexcept { return m_dialog; }

		// Digest of user, system volume and program; another of any of them asks again.
		[[nodiscard]] static String permissionKeyText(const String& modulePath, const Optional<String>& userSid, const Optional<uint32>& volumeSerial);

		[[nodiscard]] static String permissionFilePath();

		static void rememberPermission();

	private:
		GUI m_dialog;

		bool m_answered = false;

		bool m_allowed = false;
	};

	namespace System
	{
		// The SID text of the current user (true) or of the computer account (false).
		[[nodiscard]] Optional<String> GetAccountSid(bool user);

		[[nodiscard]] Optional<String> GetUserSid();

		[[nodiscard]] Optional<uint32> GetSystemVolumeSerial();
	}
}
