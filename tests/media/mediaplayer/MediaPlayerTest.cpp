/*
 * Tests CMediaPlayer, the engine's Media Foundation video player. A VideoWindow owns a shown
 * window, the test MFEngine and the player. Its window procedure passes WM_APP + 1 messages, whose
 * wParam is an IMFMediaEvent pointer, to handleEvent through g_player. open runs on a worker
 * thread while the test thread pumps messages, because session events arrive through the window.
 * The tests cover the extension filter, behaviour without Media Foundation or without a session,
 * converting bottom-up and top-down DIB frames to RGBA, state changes driven by events, volume
 * clamping, and playback of fixture clips when they exist. Results that depend on the machine are
 * recorded as test properties.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <mfapi.h>
#include <chrono>
#include <functional>
#include <future>
#include "engine/media/mediaplayer/CMediaPlayer.h"
#include "tests/deps/DepsPaths.h"
#include "tests/media/support/MFEngine.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		// The only route from the window procedure to the player. Set in VideoWindow's constructor
		// and cleared before the window is destroyed.
		CMediaPlayer* g_player = nullptr;

		LRESULT CALLBACK VideoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
		{
			if (message == WM_APP + 1 && g_player)
			{
				// The event's reference travels with the message, and handleEvent releases it.
				g_player->handleEvent(wParam);
			}
			return ::DefWindowProcW(window, message, wParam, lParam);
		}

		// A shown window whose thread hands session events to the player, as the engine's window does.
		class VideoWindow
		{
		public:
			VideoWindow()
			{
				WNDCLASSW wc{};
				wc.lpfnWndProc = VideoWindowProc;
				wc.hInstance = ::GetModuleHandleW(nullptr);
				// Each VideoWindow registers again. The repeat registration fails but the class
				// stays registered, so CreateWindowW still finds it.
				wc.lpszClassName = L"BrixVideoTest";
				::RegisterClassW(&wc);
				m_window = ::CreateWindowW(L"BrixVideoTest", L"video", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
					nullptr, nullptr, wc.hInstance, nullptr);
				// mf is declared before player, so it is built first and, after the destructor
				// body, destroyed after the player.
				g_player = &player;
				EXPECT_TRUE(mf.ready());
				EXPECT_TRUE(player.init(m_window));
			}

			~VideoWindow()
			{
				// Events still on their way go nowhere; the player shuts down after the window.
				g_player = nullptr;
				::DestroyWindow(m_window);
			}

			// Handles messages until the condition holds or the time is up.
			bool pump(const std::function<bool()>& done, const int32 milliseconds)
			{
				// Each pass drains the queue, tests done, then sleeps 5 ms. After the deadline
				// done is tested once more, so a last-moment success still counts.
				const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
				while (std::chrono::steady_clock::now() < end)
				{
					MSG msg;
					while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
					{
						::TranslateMessage(&msg);
						::DispatchMessageW(&msg);
					}
					if (done())
					{
						return true;
					}
					::Sleep(5);
				}
				return done();
			}

			// Opens from another thread while this one handles the events, as the game thread does.
			bool open(const String& path)
			{
				// The lambda captures by reference. If the 10-second pump gives up, get still
				// blocks until open returns.
				auto result = std::async(std::launch::async, [&] { return player.open(path); });
				pump([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
				return result.get();
			}

			void post(IMFMediaEvent* event)
			{
				::PostMessageW(m_window, WM_APP + 1, reinterpret_cast<WPARAM>(event), 0);
				// Pumps for 50 ms, so the event is normally handled before post returns.
				pump([] { return false; }, 50);
			}

			HWND handle() const { return m_window; }

			// The entry points come from the engine's Media Foundation component.
			test::MFEngine mf;

			CMediaPlayer player;

		private:
			HWND m_window = nullptr;
		};

		[[nodiscard]] String Fixture(const wchar_t* name)
		{
			return String(test::WindowsPath(BRX_VIDEO_FIXTURE_DIR) + L"\\" + name);
		}

		[[nodiscard]] bool HaveFixtures()
		{
			// Fixtures count as present whenever clip.mp4 exists.
			return ::GetFileAttributesW(Fixture(L"clip.mp4").c_str()) != INVALID_FILE_ATTRIBUTES;
		}

		[[nodiscard]] IMFMediaEvent* MakeEvent(const MediaEventType type, const HRESULT status = S_OK)
		{
			IMFMediaEvent* event = nullptr;
			// The new event holds one reference, owned by the caller.
			EXPECT_TRUE(SUCCEEDED(::MFCreateMediaEvent(type, GUID_NULL, status, nullptr, &event)));
			return event;
		}

		// The object's reference count, read by a balanced add and release.
		[[nodiscard]] ULONG References(IUnknown* object)
		{
			object->AddRef();
			// Release returns the count left after it, which here equals the count before AddRef.
			return object->Release();
		}
	}

	TEST(MediaPlayer, ExtensionsDecideBeforeAnythingOpens)
	{
		const struct
		{
			const wchar_t* path;
			bool accepted;
		} cases[] = {
			{ L"a.avi", true }, { L"b.MP4", true }, { L"c.wmv", true }, { L"d.Mov", true },
			{ L"e.mkv", false }, { L"f", false }, { L"g.mp4.txt", false },
		};
		for (const auto& c : cases)
		{
			EXPECT_EQ(detail::IsVideoExtension(c.path), c.accepted) << String(c.path).narrow();
		}

		VideoWindow window;
		test::LogCapture log;
		// The unsupported extension is refused with one Fail line, and the state stays Closed.
		EXPECT_FALSE(window.open(L"C:/videos/clip.mkv"));
		EXPECT_EQ(log.texts(), std::vector<String>{ L"failed: CMediaPlayer::open() 対応していない拡張子のファイルです。" });
		EXPECT_EQ(log.lines()[0].level, LogLevel::Fail);
		EXPECT_EQ(window.player.getState(), PlayerState::Closed);

		// A missing file fails at the source, without a message.
		log.clear();
		// The upper-case MP4 passes the extension check, so the failure comes from opening the
		// source.
		EXPECT_FALSE(window.open(L"C:/nowhere/CLIP.MP4"));
		EXPECT_TRUE(log.lines().empty());
	}

	TEST(MediaPlayer, WithoutTheEnginesMediaFoundationNothingOpens)
	{
		CMediaPlayer player;
		// With no MFEngine alive, init fails and open fails.
		EXPECT_FALSE(player.init(nullptr));
		EXPECT_FALSE(player.open(L"C:/videos/clip.mp4"));
		EXPECT_EQ(player.getState(), PlayerState::Closed);
	}

	TEST(MediaPlayer, WithoutAPlayerEverythingIsNeutral)
	{
		VideoWindow window;
		CMediaPlayer& player = window.player;
		EXPECT_TRUE(player.isAvailable());
		EXPECT_TRUE(player.update());
		EXPECT_FALSE(player.play({ 0, 0, 10, 10 }));
		EXPECT_FALSE(player.playNativeSize());
		player.pause();
		player.stop();
		player.setVolume(0.5);
		player.repaint();
		// Without a session the volume is not stored: it stays 1.0 after setVolume(0.5).
		EXPECT_EQ(player.getVolume(), 1.0);
		EXPECT_FALSE(player.hasVideo());
		EXPECT_FALSE(player.hasAudio());
		EXPECT_EQ(player.lengthSec(), 0.0);
		EXPECT_EQ(player.getPosSec(), 0.0);
		EXPECT_EQ(player.getSize(), Size(0, 0));
		Image image(3, 3);
		EXPECT_FALSE(player.grabFrame(image));
		EXPECT_FALSE(player.isActive());
		EXPECT_FALSE(player.isShowingVideo());

		// An event that reaches a component without a player only loses the message's reference.
		IMFMediaEvent* event = MakeEvent(MEEndOfPresentation);
		// The extra AddRef keeps the event alive through handleEvent. The count goes from 2 to 1,
		// then the test releases its own. The null wParam that follows is ignored.
		event->AddRef();
		player.handleEvent(reinterpret_cast<WPARAM>(event));
		EXPECT_EQ(References(event), 1u);
		event->Release();
		player.handleEvent(0);
	}

	TEST(MediaPlayer, GrabbedFramesTurnIntoTopDownRgba)
	{
		// Two rows of two pixels: blue, green, red, x.
		const BYTE dib[16] = { 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0 };
		// A positive height means bottom-up rows. Image row 0 therefore comes from the second row
		// in memory: bytes 7, 8, 9 become Color(9, 8, 7, 255).
		BITMAPINFOHEADER header{};
		header.biSize = sizeof(header);
		header.biWidth = 2;
		header.biHeight = 2;
		header.biBitCount = 32;
		Image image;
		ASSERT_TRUE(detail::CopyVideoFrame(header, dib, sizeof(dib), image));
		EXPECT_EQ(image.size(), Size(2, 2));
		EXPECT_EQ(image(0, 0), Color(9, 8, 7, 255));
		EXPECT_EQ(image(1, 1), Color(6, 5, 4, 255));

		// A negative height marks rows already top-down.
		header.biHeight = -2;
		ASSERT_TRUE(detail::CopyVideoFrame(header, dib, sizeof(dib), image));
		EXPECT_EQ(image(0, 0), Color(3, 2, 1, 255));
		EXPECT_EQ(image(1, 1), Color(12, 11, 10, 255));

		const struct
		{
			const char* name;
			LONG width, height;
			WORD bits;
			DWORD size;
		} refused[] = {
			{ "24-bit", 2, 2, 24, 16 },
			{ "shorter than its rows", 2, 2, 32, 15 },
			{ "wider than 8192", 8193, 1, 32, 16 },
			{ "empty", 0, 2, 32, 16 },
		};
		// The image is reset to 1×1 first, to show that a refusal empties it. The rows check
		// 24-bit input, 15 bytes against the 2 × 2 × 4 = 16 needed, width 8193, and width 0.
		for (const auto& r : refused)
		{
			header.biWidth = r.width;
			header.biHeight = r.height;
			header.biBitCount = r.bits;
			image = Image(1, 1);
			EXPECT_FALSE(detail::CopyVideoFrame(header, dib, r.size, image)) << r.name;
			EXPECT_TRUE(image.isEmpty()) << r.name;
		}
	}

	TEST(MediaPlayer, SessionEventsDriveTheState)
	{
		if (!HaveFixtures())
		{
			GTEST_SKIP() << "no video fixtures (ffmpeg missing at build time)";
		}
		VideoWindow window;
		CMediaPlayer& player = window.player;
		ASSERT_TRUE(window.open(Fixture(L"clip.mp4")));
		// The state stays OpenPending until session events move it on.
		EXPECT_EQ(player.getState(), PlayerState::OpenPending);
		EXPECT_FALSE(player.isShowingVideo());
		EXPECT_NEAR(player.lengthSec(), 1.0, 0.1);

		// A failed event changes nothing; the end of the presentation stops.
		window.post(MakeEvent(MEEndOfPresentation, E_FAIL));
		EXPECT_EQ(player.getState(), PlayerState::OpenPending);
		IMFMediaEvent* end = MakeEvent(MEEndOfPresentation);
		// The extra reference shows that handling the posted event released the message's
		// reference, leaving 1.
		end->AddRef();
		window.post(end);
		EXPECT_EQ(player.getState(), PlayerState::Stopped);
		EXPECT_EQ(References(end), 1u);
		end->Release();

		// pause and stop only act in their states.
		player.pause();
		EXPECT_EQ(player.getState(), PlayerState::Stopped);
		player.stop();
		EXPECT_EQ(player.getState(), PlayerState::Stopped);

		// A new open shuts the first session down.
		ASSERT_TRUE(window.open(Fixture(L"clip.mp4")));
		EXPECT_EQ(player.getState(), PlayerState::OpenPending);
	}

	TEST(MediaPlayer, VolumeIsClampedAndStored)
	{
		if (!HaveFixtures())
		{
			GTEST_SKIP() << "no video fixtures (ffmpeg missing at build time)";
		}
		VideoWindow window;
		CMediaPlayer& player = window.player;
		ASSERT_TRUE(window.open(Fixture(L"clip.mp4")));
		if (!player.hasAudio())
		{
			GTEST_SKIP() << "the session offers no volume control here";
		}
		// Values are clamped to 0..1 and kept, so −1 reads back as 0.
		const std::pair<double, double> steps[] = { { 2.0, 1.0 }, { 0.0, 0.0 }, { 0.5, 0.5 }, { -1.0, 0.0 } };
		for (const auto& [set, stored] : steps)
		{
			player.setVolume(set);
			EXPECT_EQ(player.getVolume(), stored) << set;
		}
	}

	// What this machine's Media Foundation does with a short clip is recorded as test
	// properties; the player's own states are checked wherever a video shows.
	TEST(MediaPlayer, PlaysShortClips)
	{
		if (!HaveFixtures())
		{
			GTEST_SKIP() << "no video fixtures (ffmpeg missing at build time)";
		}
		// Each clip gets a new window, Media Foundation engine and player.
		for (const wchar_t* name : { L"clip.mp4", L"clip.wmv" })
		{
			SCOPED_TRACE(String(name).narrow());
			const std::string key = String(name).narrow();
			VideoWindow window;
			CMediaPlayer& player = window.player;
			ASSERT_TRUE(window.open(Fixture(name)));
			// A busy machine may need longer than open's wait for the streams.
			window.pump([&] { return player.hasVideo(); }, 5000);
			RecordProperty(key + " video", player.hasVideo() ? "yes" : "no");
			RecordProperty(key + " audio", player.hasAudio() ? "yes" : "no");
			if (!player.hasVideo())
			{
				continue;
			}
			ASSERT_TRUE(player.play({ 10, 10, 160, 120 }));
			EXPECT_EQ(player.getState(), PlayerState::Started);
			EXPECT_TRUE(player.isShowingVideo());
			// play while already Started still returns true.
			EXPECT_TRUE(player.play({ 10, 10, 160, 120 }));

			Image frame;
			bool grabbed = false;
			// Tries to grab on every pass until one grab succeeds, and stops once playback passes
			// 0.2 s.
			EXPECT_TRUE(window.pump([&] { grabbed = grabbed || player.grabFrame(frame); return player.getPosSec() > 0.2; }, 5000));
			RecordProperty(key + " size", std::to_string(player.getSize().x) + " x " + std::to_string(player.getSize().y));
			RecordProperty(key + " grab", grabbed ? std::to_string(frame.width()) + " x " + std::to_string(frame.height()) : "fails");
			if (!grabbed)
			{
				// A failed grab says so instead of handing out an empty frame as a success.
				EXPECT_TRUE(frame.isEmpty());
			}

			player.pause();
			EXPECT_EQ(player.getState(), PlayerState::Paused);
			EXPECT_TRUE(player.isShowingVideo());
			// A second pause leaves the state at Paused.
			player.pause();
			EXPECT_EQ(player.getState(), PlayerState::Paused);
			EXPECT_TRUE(player.play({ 0, 0, 80, 60 }));
			EXPECT_EQ(player.getState(), PlayerState::Started);

			// The end may not be reported within 3 s, so it is recorded, not asserted. stop gives
			// Stopped in either case.
			const bool ended = window.pump([&] { return player.getState() == PlayerState::Stopped; }, 3000);
			RecordProperty(key + " end", ended ? "reached" : "not reported");
			player.stop();
			EXPECT_EQ(player.getState(), PlayerState::Stopped);
			EXPECT_FALSE(player.isShowingVideo());
		}
	}

	TEST(MediaPlayer, AnAudioOnlyFileOpensButCannotPlay)
	{
		if (!HaveFixtures())
		{
			GTEST_SKIP() << "no video fixtures (ffmpeg missing at build time)";
		}
		VideoWindow window;
		test::LogCapture log;
		ASSERT_TRUE(window.open(Fixture(L"tone.mp4")));
		EXPECT_FALSE(window.player.hasVideo());
		// With no video display, play fails and logs both lines about setRegion.
		EXPECT_FALSE(window.player.play({ 0, 0, 10, 10 }));
		EXPECT_TRUE(log.contains(L"CPlayer::setRegion() : !m_pVideoDisplay"));
		EXPECT_TRUE(log.contains(L"CPlayer::play(): failed: setRegion()"));
	}
}
