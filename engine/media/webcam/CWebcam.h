#pragma once
#include <memory>
#include "engine/media/webcam/IBrixWebcam.h"
#include "engine/media/webcam/PermissionDialog.h"
#include "engine/core/text/String.h"

namespace brx
{
	class CWebcam final : public IBrixWebcam
	{
	public:
		void update() override;

		Optional<bool> getPermission() override;

		void requestPermission() override;

		// The question on screen, null while none is asked.
		[[nodiscard]] PermissionDialog* dialog() const noexcept { return m_dialog.get(); }

		// Digest of user, system volume and program; another of any of them asks again.
		[[nodiscard]] static String permissionKeyText(const String& modulePath, const Optional<String>& userSid, const Optional<uint32>& volumeSerial);

		[[nodiscard]] static String permissionFilePath();

		static void rememberPermission();

	private:
		std::unique_ptr<PermissionDialog> m_dialog;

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
