/*
 * Keeps the camera permission. requestPermission either finds a marker file left by an earlier
 * "allow" and grants at once, or builds a yes/no GUI window and keeps it in m_dialog. update then
 * polls that window's two buttons each frame, records the answer in m_answered and m_allowed, and
 * releases the window. The marker is an empty file in the temp folder, named after the MD5 digest
 * of the module path, the user's SID and the system volume serial. A change in any of these
 * therefore asks again, and a denial is never written, so it lasts only for this object.
 */
#include "engine/media/webcam/CWebcam.h"
#include <windows.h>
#include <sddl.h>
#include <string>
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/hash/MD5.h"
#include "engine/core/window/Window.h"

namespace brx
{
	namespace
	{
		// The largest int32, so no other window's order can rank above the question.
		constexpr int32 TopmostOrder = 2147483647;

		[[nodiscard]] String FormatOptional(const Optional<String>& value)
		{
			// Tags each part, so a missing SID ("none") cannot produce the same key text as any
			// present value.
			return value ? String(L"Optional ") + *value : String(L"none");
		}

		// Looks the name up twice: once for the SID's size, once into a zeroed buffer.
		[[nodiscard]] Optional<String> LookupAccountSid(const wchar_t* name)
		{
			// The first call has no buffers, so it fails; it only fills in the sizes that the SID
			// and domain need.
			DWORD sidSize = 0, domainSize = 0;
			SID_NAME_USE use{};
			::LookupAccountNameW(nullptr, name, nullptr, &sidSize, nullptr, &domainSize, &use);
			// A zero size means the name could not be resolved, and no SID is allocated.
			if (sidSize == 0)
			{
				return none;
			}
			const HLOCAL sid = ::LocalAlloc(LPTR, sidSize);
			// One extra character beyond the reported size leaves room for the terminator.
			std::wstring domain(domainSize + 1, L'\0');
			Optional<String> result;
			if (sid && ::LookupAccountNameW(nullptr, name, sid, &sidSize, domain.data(), &domainSize, &use))
			{
				LPWSTR text = nullptr;
				if (::ConvertSidToStringSidW(sid, &text))
				{
					// An empty conversion result counts as no SID, and the result stays empty.
					if (text[0])
					{
						result = String(text);
					}
					::LocalFree(text);
				}
			}
			// The SID buffer is freed on every path after allocation, whether or not the lookup
			// and conversion succeeded.
			if (sid)
			{
				::LocalFree(sid);
			}
			return result;
		}
	}

	namespace System
	{
		Optional<String> GetAccountSid(const bool user)
		{
			wchar_t name[256] = {};
			DWORD length = 256;
			// On input, length is the buffer's capacity in characters; the call rewrites it.
			const BOOL ok = user ? ::GetUserNameW(name, &length) : ::GetComputerNameW(name, &length);
			if (!ok || !name[0])
			{
				return none;
			}
			return LookupAccountSid(name);
		}

		Optional<String> GetUserSid()
		{
			return GetAccountSid(true);
		}

		Optional<uint32> GetSystemVolumeSerial()
		{
			wchar_t windows[260] = {};
			if (::GetWindowsDirectoryW(windows, 260) == 0)
			{
				return none;
			}
			// The drive root, such as "C:\".
			std::wstring root(windows, std::min<size_t>(3, ::wcslen(windows)));
			wchar_t volumeName[260] = {}, fileSystem[260] = {};
			DWORD serial = 0, maxComponent = 0, flags = 0;
			// Only the serial is used; the name and file-system buffers must still be valid for
			// the call.
			if (!::GetVolumeInformationW(root.c_str(), volumeName, 260, &serial, &maxComponent, &flags, fileSystem, 260))
			{
				return none;
			}
			return static_cast<uint32>(serial);
		}
	}

	String CWebcam::permissionKeyText(const String& modulePath, const Optional<String>& userSid, const Optional<uint32>& volumeSerial)
	{
		// For example, path P, SID S and serial 1234 give "BrixWebcam" + P + "Optional S" +
		// "Optional 1234"; a missing part gives "none".
		return String(L"BrixWebcam") + modulePath + FormatOptional(userSid)
			+ FormatOptional(volumeSerial ? Optional<String>(String(std::to_wstring(*volumeSerial))) : Optional<String>());
	}

	String CWebcam::permissionFilePath()
	{
		const String key = permissionKeyText(FileSystem::ModulePath(), System::GetUserSid(), System::GetSystemVolumeSerial());
		// Recomputes the key on each call, so the path follows the current module, user and
		// volume.
		return FileSystem::TempDirectoryPath() + MD5::Encrypt(key).asString() + L".brxtmp";
	}

	void CWebcam::rememberPermission()
	{
		// Only the file's existence matters, so it is created and closed empty.
		BinaryWriter writer(permissionFilePath());
		writer.close();
	}

	Optional<bool> CWebcam::getPermission()
	{
		return m_answered ? Optional<bool>(m_allowed) : Optional<bool>();
	}

	CWebcam::~CWebcam()
	{
		m_dialog.release();
	}

	void CWebcam::requestPermission()
	{
		// A question already on screen, or an earlier allow, makes this a no-op; after a deny it
		// asks again.
		if (m_dialog.id() != 0 || (m_answered && m_allowed))
		{
			return;
		}
		// A marker from an earlier run allows without showing the window.
		if (FileSystem::Exists(permissionFilePath()))
		{
			m_answered = true;
			m_allowed = true;
			return;
		}
		GUI dialog{ GUIStyle() };
		dialog.setTitle(L"カメラの使用");
		dialog.addln(GUIText::Create(L"アプリケーションがカメラを\n使うことを許可しますか?"));
		dialog.add(L"allow", GUIButton::Create(L"はい"));
		dialog.add(L"deny", GUIButton::Create(L"いいえ"));
		dialog.setCenter(Window::Center());
		// Updated and drawn above every other window.
		dialog.style().order = TopmostOrder;
		m_dialog = dialog;
	}

	void CWebcam::update()
	{
		if (m_dialog.id() == 0)
		{
			return;
		}
		// One push per frame is read; allow takes precedence if both report pushed.
		if (m_dialog.button(L"allow").pushed())
		{
			m_answered = true;
			m_allowed = true;
			rememberPermission();
		}
		else if (m_dialog.button(L"deny").pushed())
		{
			m_answered = true;
			m_allowed = false;
		}
		else
		{
			// Neither button pushed: the window stays open for the next frame.
			return;
		}
		// Releasing sets the id back to 0, which lets requestPermission ask again.
		m_dialog.release();
	}
}
