#include <gtest/gtest.h>
#include <cstdlib>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/hash/MD5.h"
#include "engine/media/webcam/CWebcam.h"
#include "engine/core/window/Window.h"
#include "tests/core/input/InputFixture.h"
#include "tests/text_gui/gui/GUITestWindow.h"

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

	namespace
	{
		// The permission question as a window of the engine's GUI, answered with real clicks.
		class WebcamDialog : public test::ShownWindowTest
		{
		protected:
			// One engine frame: input, the GUI's windows, then the component, as the game's loop runs them.
			void step()
			{
				frame();
				BrixEngine::GetGUI()->update();
				m_webcam.update();
			}

			// Presses and releases the left button over the dialog's button with that name.
			void clickButton(const String& name)
			{
				const GUI& dialog = m_webcam.dialog();
				GUIData& window = test::WindowData(dialog);
				window.layout();
				size_t index = window.widgets.size();
				for (size_t i = 0; i < window.widgets.size(); ++i)
				{
					if (window.widgets[i].name == name)
					{
						index = i;
					}
				}
				ASSERT_LT(index, window.widgets.size()) << name.narrow();
				const Rect box = test::ContentBoxOf(dialog, index, dialog.button(name).widget->contentSize());
				moveTo(Point(box.x + box.w / 2, box.y + box.h / 2));
				step();
				sendMouse(MOUSEEVENTF_LEFTDOWN);
				step();
				sendMouse(MOUSEEVENTF_LEFTUP);
				step();
			}

			const NoPermissionFile m_clean;

			CWebcam m_webcam;
		};
	}

	TEST_F(WebcamDialog, AskOnceAndRememberAYes)
	{
		ASSERT_TRUE(::GetForegroundWindow() == m_hWnd);
		CWebcam& webcam = m_webcam;
		EXPECT_FALSE(webcam.getPermission().has_value());
		step();
		EXPECT_EQ(webcam.dialog().id(), 0u);

		webcam.requestPermission();
		const GUI& dialog = webcam.dialog();
		const uint32 id = dialog.id();
		ASSERT_NE(id, 0u);
		GUIData& window = test::WindowData(dialog);
		EXPECT_EQ(window.title, L"カメラの使用");
		EXPECT_TRUE(window.style.showTitle);
		EXPECT_EQ(window.style.order, 2147483647);
		// The text on its own row, then the two buttons side by side.
		ASSERT_GE(window.widgets.size(), 3u);
		const auto text = std::dynamic_pointer_cast<GUIText>(window.widgets[0].widget);
		ASSERT_NE(text, nullptr);
		EXPECT_EQ(text->text, L"アプリケーションがカメラを\n使うことを許可しますか?");
		EXPECT_EQ(dialog.button(L"allow").label, L"はい");
		EXPECT_EQ(dialog.button(L"deny").label, L"いいえ");
		EXPECT_TRUE(dialog.button(L"allow").enabled);
		EXPECT_TRUE(dialog.button(L"deny").enabled);
		const Rect rect = dialog.getRect();
		const Point centre = Window::Center();
		EXPECT_LE(std::abs(rect.x + rect.w / 2 - centre.x), 1);
		EXPECT_LE(std::abs(rect.y + rect.h / 2 - centre.y), 1);

		// Frames without a click, a click beside the buttons, and a second request leave the same question up.
		step();
		moveTo(Point(rect.x + 2, rect.y + rect.h - 2));
		sendMouse(MOUSEEVENTF_LEFTDOWN);
		step();
		sendMouse(MOUSEEVENTF_LEFTUP);
		step();
		webcam.requestPermission();
		EXPECT_EQ(webcam.dialog().id(), id);
		EXPECT_FALSE(webcam.getPermission().has_value());

		// "No" holds for this run only, writes nothing and takes the window away.
		const size_t windows = test::GUIComponent().windowCount();
		clickButton(L"deny");
		EXPECT_EQ(webcam.dialog().id(), 0u);
		EXPECT_EQ(test::GUIComponent().windowCount(), windows - 1);
		EXPECT_EQ(webcam.getPermission(), Optional<bool>(false));
		EXPECT_FALSE(FileSystem::Exists(CWebcam::permissionFilePath()));

		// Asking again after a no shows the question again; "yes" is remembered in the file.
		webcam.requestPermission();
		ASSERT_NE(webcam.dialog().id(), 0u);
		clickButton(L"allow");
		EXPECT_EQ(webcam.dialog().id(), 0u);
		EXPECT_EQ(webcam.getPermission(), Optional<bool>(true));
		EXPECT_TRUE(FileSystem::Exists(CWebcam::permissionFilePath()));
		EXPECT_EQ(FileSystem::FileSize(CWebcam::permissionFilePath()), 0);
		webcam.requestPermission();
		EXPECT_EQ(webcam.dialog().id(), 0u);

		// The next run finds the file and asks nothing.
		CWebcam nextRun;
		nextRun.requestPermission();
		EXPECT_EQ(nextRun.dialog().id(), 0u);
		EXPECT_EQ(nextRun.getPermission(), Optional<bool>(true));
	}

	// An open question goes with its component.
	TEST_F(WebcamDialog, DestroyingTheComponentClosesTheQuestion)
	{
		const size_t windows = test::GUIComponent().windowCount();
		{
			CWebcam webcam;
			webcam.requestPermission();
			ASSERT_NE(webcam.dialog().id(), 0u);
			EXPECT_EQ(test::GUIComponent().windowCount(), windows + 1);
		}
		EXPECT_EQ(test::GUIComponent().windowCount(), windows);
	}
}
