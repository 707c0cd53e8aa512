#include <gtest/gtest.h>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/hash/MD5.h"
#include "engine/media/webcam/CWebcam.h"

namespace brx
{
	namespace
	{
		// Takes the permission file away before and after, so each test starts unanswered.
		class NoPermissionFile
		{
		public:
			NoPermissionFile() { FileSystem::Remove(CWebcam::permissionFilePath()); }

			~NoPermissionFile() { FileSystem::Remove(CWebcam::permissionFilePath()); }
		};
	}

	TEST(Webcam, KeyTextNamesProgramUserAndVolume)
	{
		const struct
		{
			Optional<String> sid;
			Optional<uint32> serial;
			const wchar_t* expected;
		} cases[] = {
			{ String(L"S-1-5-21-7"), 3735928559u, L"BrixWebcamC:/games/run.exeOptional S-1-5-21-7Optional 3735928559" },
			{ none, 42u, L"BrixWebcamC:/games/run.exenoneOptional 42" },
			{ String(L"S-1-5-18"), none, L"BrixWebcamC:/games/run.exeOptional S-1-5-18none" },
			{ none, none, L"BrixWebcamC:/games/run.exenonenone" },
		};
		for (const auto& c : cases)
		{
			EXPECT_EQ(CWebcam::permissionKeyText(L"C:/games/run.exe", c.sid, c.serial), c.expected);
		}

		const Optional<String> sid = System::GetUserSid();
		if (sid)
		{
			EXPECT_TRUE(sid->starts_with(L"S-1-")) << sid->narrow();
		}
		const String key = CWebcam::permissionKeyText(FileSystem::ModulePath(), sid, System::GetSystemVolumeSerial());
		EXPECT_EQ(CWebcam::permissionFilePath(), FileSystem::TempDirectoryPath() + MD5::Encrypt(key).asString() + L".brxtmp");
		// Another program or another user names another file.
		EXPECT_NE(MD5::Encrypt(CWebcam::permissionKeyText(L"C:/other.exe", sid, System::GetSystemVolumeSerial())).asString(),
			MD5::Encrypt(key).asString());
	}

	TEST(Webcam, AskOnceAndRememberAYes)
	{
		const NoPermissionFile clean;
		CWebcam webcam;
		EXPECT_FALSE(webcam.getPermission().has_value());
		webcam.update();
		EXPECT_EQ(webcam.dialog(), nullptr);

		webcam.requestPermission();
		PermissionDialog* dialog = webcam.dialog();
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(dialog->title, L"カメラの使用");
		EXPECT_EQ(dialog->text, L"アプリケーションがカメラを\n使うことを許可しますか?");
		ASSERT_EQ(dialog->buttons.size(), 2u);
		EXPECT_EQ(dialog->buttons[0].name, L"allow");
		EXPECT_EQ(dialog->buttons[0].label, L"はい");
		EXPECT_EQ(dialog->buttons[1].name, L"deny");
		EXPECT_EQ(dialog->buttons[1].label, L"いいえ");
		EXPECT_EQ(dialog->order, 2147483647);

		// Frames without a click, and a second request, leave the same question up.
		webcam.update();
		webcam.requestPermission();
		EXPECT_EQ(webcam.dialog(), dialog);
		EXPECT_FALSE(webcam.getPermission().has_value());

		// "No" holds for this run only and writes nothing.
		dialog->push(L"deny");
		webcam.update();
		EXPECT_EQ(webcam.dialog(), nullptr);
		EXPECT_EQ(webcam.getPermission(), Optional<bool>(false));
		EXPECT_FALSE(FileSystem::Exists(CWebcam::permissionFilePath()));

		// Asking again after a no shows the question again; "yes" is remembered in the file.
		webcam.requestPermission();
		ASSERT_NE(webcam.dialog(), nullptr);
		webcam.dialog()->push(L"allow");
		webcam.update();
		EXPECT_EQ(webcam.dialog(), nullptr);
		EXPECT_EQ(webcam.getPermission(), Optional<bool>(true));
		EXPECT_TRUE(FileSystem::Exists(CWebcam::permissionFilePath()));
		EXPECT_EQ(FileSystem::FileSize(CWebcam::permissionFilePath()), 0);
		webcam.requestPermission();
		EXPECT_EQ(webcam.dialog(), nullptr);

		// The next run finds the file and asks nothing.
		CWebcam nextRun;
		nextRun.requestPermission();
		EXPECT_EQ(nextRun.dialog(), nullptr);
		EXPECT_EQ(nextRun.getPermission(), Optional<bool>(true));
	}
}
