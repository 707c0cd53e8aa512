#include <gtest/gtest.h>
#include <algorithm>
#include <optional>
#include <thread>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/window/IBrixWindow.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/media/tobiieyex/CTobiiEyeX.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/deps/DepsPaths.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	namespace
	{
		// Appended to the program folder's parent; the working folder plays no part.
		constexpr const wchar_t* LibraryPath = L"engine/dll(x86)/TobiiEyeX/Tobii.EyeX.Client.dll";

		// Makes a folder the working folder while it lives; the component must not look there.
		class WorkingFolder
		{
		public:
			explicit WorkingFolder(const String& path)
			{
				// The previous folder is read into a MAX_PATH buffer and restored by the
				// destructor.
				wchar_t previous[MAX_PATH] = {};
				::GetCurrentDirectoryW(MAX_PATH, previous);
				m_previous = previous;
				::SetCurrentDirectoryW(path.c_str());
			}

			~WorkingFolder() { ::SetCurrentDirectoryW(m_previous.c_str()); }

			WorkingFolder(const WorkingFolder&) = delete;

			WorkingFolder& operator=(const WorkingFolder&) = delete;

		private:
			std::wstring m_previous;
		};

		// The stand-in client library, copied where the component looks for it (under the
		// program's folder, removed again at the end) and scripted through its test exports.
		class StandInRuntime
		{
		public:
			StandInRuntime()
			{
				const std::wstring source = test::WindowsPath(BRX_STANDIN_EYEX_DIR) + L"\\Tobii.EyeX.Client.dll";
				const String target = FileSystem::ParentPath(FileSystem::ModulePath()) + LibraryPath;
				m_target = target;
				const std::string bytes = test::ReadFileBytes(String(source));
				if (!bytes.empty() && test::WriteFileBytes(target, bytes))
				{
					std::wstring path(target.c_str());
					// The path is joined with forward slashes, which are turned into backslashes
					// before loading.
					std::replace(path.begin(), path.end(), L'/', L'\\');
					m_module = ::LoadLibraryW(path.c_str());
					m_error = ::GetLastError();
				}
				if (m_module)
				{
					reset();
				}
			}

			~StandInRuntime()
			{
				if (m_module)
				{
					// Reset before the library is freed. The copied file is deleted even when
					// loading failed.
					reset();
					::FreeLibrary(m_module);
				}
				std::wstring path(m_target.c_str());
				std::replace(path.begin(), path.end(), L'/', L'\\');
				::DeleteFileW(path.c_str());
			}

			StandInRuntime(const StandInRuntime&) = delete;

			StandInRuntime& operator=(const StandInRuntime&) = delete;

			[[nodiscard]] bool loaded() const { return m_module != nullptr; }

			DWORD m_error = 0;

			String m_target;

			// Each script call looks up its export by name, so the wrappers are only for a loaded
			// runtime.
			void reset() { function<void (*)()>("StandInReset")(); }

			void fail(const char* call) { function<void (*)(const char*)>("StandInFail")(call); }

			[[nodiscard]] int calls(const char* call) { return function<int (*)(const char*)>("StandInCalls")(call); }

			[[nodiscard]] int liveObjects() { return function<int (*)()>("StandInLiveObjects")(); }

			void setDisplay(double width, double height, double boundsWidth, double boundsHeight)
			{
				function<void (*)(double, double, double, double)>("StandInSetDisplay")(width, height, boundsWidth, boundsHeight);
			}

			void setPresence(const int present) { function<void (*)(int)>("StandInSetPresence")(present); }

			void pushEvent(const eyex::EyePositionRecord* eyes, const eyex::GazePointRecord* gaze, const eyex::FixationRecord* fixation)
			{
				function<void (*)(const eyex::EyePositionRecord*, const eyex::GazePointRecord*, const eyex::FixationRecord*)>(
					"StandInPushEvent")(eyes, gaze, fixation);
			}

			void pushGaze(const double timestamp, const double x, const double y)
			{
				// Only the timestamp and point are set; the two leading fields stay zero.
				const eyex::GazePointRecord gaze = { 0, 0, timestamp, x, y };
				pushEvent(nullptr, &gaze, nullptr);
			}

			// Returns once the library's thread has run every handler asked for.
			void wait() { function<void (*)()>("StandInWait")(); }

		private:
			HMODULE m_module = nullptr;

			template <class Function>
			[[nodiscard]] Function function(const char* name) const
			{
				return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(m_module, name)));
			}
		};

		[[nodiscard]] eyex::EyePositionRecord Eyes(const double timestamp, const double value)
		{
			eyex::EyePositionRecord record = {};
			record.timestamp = timestamp;
			// Every value is the same, so a record mixed from two events shows.
			for (double& v : record.values)
			{
				v = value;
			}
			return record;
		}

		// The engine's eye tracker on the stand-in library: the handlers reach the component through the engine.
		class TobiiEyeX : public testing::Test
		{
		protected:
			void SetUp() override
			{
				// The runtime must be loaded before the engine exists, since the engine's tracker
				// looks for the library.
				ASSERT_TRUE(runtime.loaded()) << "LoadLibraryW error " << runtime.m_error;
				engine.emplace(false);
			}

			void TearDown() override
			{
				// The engine goes first, before the runtime frees the library its handlers live
				// in.
				engine.reset();
			}

			[[nodiscard]] IBrixTobiiEyeX& tracker() { return *BrixEngine::GetTobiiEyeX(); }

			// Connects and lets the library's thread deliver the connection's first states.
			void connect()
			{
				ASSERT_TRUE(tracker().connect());
				// Lets the first connection states arrive before a test reads anything.
				runtime.wait();
			}

			[[nodiscard]] EyeXState published()
			{
				runtime.wait();
				EXPECT_TRUE(tracker().update());
				EyeXState state;
				EXPECT_TRUE(tracker().getState(state));
				return state;
			}

			test::TempFolder folder;

			// Copied before the working folder moves: the build's host path resolves on the current drive.
			StandInRuntime runtime;

			// Moved after the runtime is built, as the comment above requires.
			WorkingFolder working{ folder.path() };

			std::optional<test::TestEngine> engine;
		};
	}

	TEST(TobiiEyeXWithoutLibrary, IsUnavailableAndSilent)
	{
		test::TempFolder empty;
		WorkingFolder working(empty.path());
		test::LogCapture log;
		CTobiiEyeX tracker;
		// Without the library, update still succeeds, while connect, data and state all fail, and
		// nothing is logged.
		EXPECT_FALSE(tracker.isAvailable());
		EXPECT_FALSE(tracker.connect());
		EXPECT_TRUE(tracker.update());
		EXPECT_FALSE(tracker.hasData());
		EyeXState state;
		EXPECT_FALSE(tracker.getState(state));
		EXPECT_TRUE(log.lines().empty());
	}

	// The client library comes from the program's folder: a library of that name under the
	// working folder (where a shortcut may start the game) is never loaded.
	TEST(TobiiEyeXWithoutLibrary, OneUnderTheWorkingFolderIsNotLoaded)
	{
		test::TempFolder working;
		// A planted library sits at the same relative path under the working folder; its marker
		// file must not appear.
		ASSERT_TRUE(test::WriteFileBytes(working / String(LibraryPath), test::ReadFileBytes(String(test::WindowsPath(BRX_STANDIN_PLANTED_DLL)))));
		WorkingFolder moved(working.path());
		CTobiiEyeX tracker;
		EXPECT_FALSE(tracker.load());
		EXPECT_FALSE(FileSystem::Exists(working / L"planted_loaded.txt"));
	}

	TEST_F(TobiiEyeX, ConnectsOnceAndReadsTheDisplayOncePerRun)
	{
		// Fractional display size; the screen bounds are expected truncated to 1920 by 1080.
		runtime.setDisplay(509.5, 286.25, 1920.9, 1080.9);
		{
			test::LogCapture log;
			EyeXState before;
			EXPECT_FALSE(tracker().getState(before)) << "nothing before connecting";
			connect();
			EXPECT_EQ(log.texts(), (std::vector<String>{ L"Tobii.EyeX.Client.dll が見つかりました。",
				L"Tobii.EyeX.Client.dll をロードしました。", L"Tobii EyeX デバイスを初期化しました。" }));
		}
		EXPECT_TRUE(tracker().isAvailable());
		// A second connect succeeds without a second initialisation, enable or commit.
		EXPECT_TRUE(tracker().connect());
		EXPECT_EQ(runtime.calls("txInitializeEyeX"), 1);
		EXPECT_EQ(runtime.calls("txEnableConnection"), 1);
		EXPECT_EQ(runtime.calls("txCommitSnapshotAsync"), 1);

		runtime.pushGaze(1.0, 10, 20);
		EyeXState state = published();
		EXPECT_EQ(state.displayWidth, 509.5);
		EXPECT_EQ(state.displayHeight, 286.25);
		EXPECT_EQ(state.screenBoundsWidth, 1920);
		EXPECT_EQ(state.screenBoundsHeight, 1080);
		EXPECT_EQ(runtime.liveObjects(), 1) << "only the snapshot stays; states, events and behaviours are released";

		tracker().disconnect();
		EXPECT_EQ(runtime.calls("txDisableConnection"), 1);
		// After disconnecting there is no state until the next connection.
		EXPECT_FALSE(tracker().getState(state));
		runtime.setDisplay(1, 2, 3, 4);
		connect();
		// Reconnecting neither initialises again nor rereads the display, so the first size stays.
		EXPECT_EQ(runtime.calls("txInitializeEyeX"), 1);
		runtime.pushGaze(2.0, 10, 20);
		state = published();
		EXPECT_EQ(state.displayWidth, 509.5) << "read once per run";
		EXPECT_EQ(state.screenBoundsWidth, 1920);
	}

	TEST_F(TobiiEyeX, ClientFailuresAreLoggedAndLeaveItUnconnected)
	{
		const struct
		{
			const char* failing;
			bool connects;
			const wchar_t* message;
		} cases[] = {
			{ "txInitializeEyeX", false, L"failed: txInitializeEyeX()" },
			{ "txCreateContext", false, L"failed: txCreateContext()" },
			{ "txCreateGlobalInteractorSnapshot", false, L"failed: initGlobalInteractorSnapshot()" },
			{ "txCreateInteractorBehavior", false, L"failed: initGlobalInteractorSnapshot()" },
			{ "txCreateGazePointDataBehavior", false, L"failed: initGlobalInteractorSnapshot()" },
			{ "txCreateFixationDataBehavior", false, L"failed: initGlobalInteractorSnapshot()" },
			{ "txRegisterConnectionStateChangedHandler", false, L"failed: txRegisterConnectionStateChangedHandler()" },
			{ "txRegisterEventHandler", false, L"failed: txRegisterEventHandler()" },
			{ "txRegisterStateChangedHandler", false, L"failed: txRegisterStateChangedHandler()" },
			{ "txEnableConnection", false, L"failed: txEnableConnection()" },
			{ "txCommitSnapshotAsync", true, L"Failed to initialize the data stream." },
			{ "txGetStateAsync", true, L"Failed to initialize the data stream." },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.failing);
			runtime.reset();
			runtime.fail(c.failing);
			// A fresh engine each time: the context is initialised once per component.
			engine.reset();
			engine.emplace(false);
			test::LogCapture log;
			EXPECT_EQ(tracker().connect(), c.connects);
			runtime.wait();
			EXPECT_TRUE(tracker().isAvailable());
			EXPECT_TRUE(log.contains(c.message));
			for (const auto& line : log.lines())
			{
				if (line.text == String(c.message))
				{
					// Every line with this exact text is at Fail level.
					EXPECT_EQ(line.level, LogLevel::Fail);
				}
			}
			EyeXState state;
			// State is available exactly when the connection came up.
			EXPECT_EQ(tracker().getState(state), c.connects);
			engine.reset();
			// Leaves an engine in place for the next round and for TearDown.
			engine.emplace(false);
		}
	}

	TEST_F(TobiiEyeX, ShutdownReleasesEverythingAndReportsTheCode)
	{
		connect();
		runtime.pushGaze(1.0, 1, 1);
		runtime.wait();
		// Only the context shutdown fails. The remaining release calls must still run once each
		// and leave no live objects.
		runtime.fail("txShutdownContext");
		test::LogCapture log;
		engine.reset();
		EXPECT_EQ(runtime.calls("txDisableConnection"), 1);
		EXPECT_EQ(runtime.calls("txShutdownContext"), 1);
		EXPECT_EQ(runtime.calls("txReleaseContext"), 1);
		EXPECT_EQ(runtime.calls("txUninitializeEyeX"), 1);
		EXPECT_EQ(runtime.liveObjects(), 0);
		EXPECT_TRUE(log.contains(L"failed: txShutdownContext() : 8"));
	}

	TEST_F(TobiiEyeX, GazeAndFixationBecomePixelsAtTheWindowsScale)
	{
		// A display at 144 DPI, as the window reads it from the user's settings.
		BrixEngine::GetWindow()->getState().dpiScale = 1.5;
		connect();
		const eyex::GazePointRecord gaze = { 0, 0, 5.0, 1500.0, 901.0 };
		const eyex::FixationRecord fixation = { 0, 0, 5.0, 750.0, -3.0 };
		runtime.pushEvent(nullptr, &gaze, &fixation);
		const EyeXState state = published();
		// Points divide by the 1.5 scale: 1500 gives 1000, 901 gives 600.67, truncated to 600, 750
		// gives 500 and -3 gives -2.
		EXPECT_EQ(state.gazeX, 1000);
		EXPECT_EQ(state.gazeY, 600) << "truncated";
		EXPECT_EQ(state.fixationX, 500);
		EXPECT_EQ(state.fixationY, -2);
		// No window here: the client conversion leaves the pixel point as it is.
		EXPECT_EQ(state.gazeClient.x, 1000.0);
		EXPECT_EQ(state.fixationClient.y, -2.0);
	}

	TEST_F(TobiiEyeX, OnlyNewerDataOrAPresenceChangeIsPublished)
	{
		connect();
		runtime.pushGaze(10.0, 100, 200);
		EyeXState first = published();
		// Reading the state clears the new-data flag.
		EXPECT_FALSE(tracker().hasData()) << "getState clears the flag";

		runtime.wait();
		ASSERT_TRUE(tracker().update());
		EXPECT_FALSE(tracker().hasData()) << "nothing new";

		// Timestamp 9 is older than 10, so this event is dropped and the first gaze remains.
		runtime.pushGaze(9.0, 300, 400);
		runtime.wait();
		ASSERT_TRUE(tracker().update());
		EXPECT_FALSE(tracker().hasData()) << "an older event";
		EyeXState state;
		ASSERT_TRUE(tracker().getState(state));
		EXPECT_EQ(state.gazeX, first.gazeX);

		// A presence change with no new timestamp still publishes.
		runtime.setPresence(1);
		runtime.wait();
		ASSERT_TRUE(tracker().update());
		EXPECT_TRUE(tracker().hasData()) << "a presence change alone";
		ASSERT_TRUE(tracker().getState(state));
		EXPECT_TRUE(state.userPresent);
	}

	TEST_F(TobiiEyeX, EyesSeenOverrideAReportedAbsence)
	{
		connect();
		// Steps in order: an override sticks until the next presence report.
		const struct
		{
			// A presence of -1 sends no report. Only a nonzero values[7] overrides a reported
			// absence; values[3] alone does not. The next report replaces the override.
			int presence;
			bool withEyes;
			double left, normalised;
			bool present;
		} steps[] = {
			{ 0, false, 0.0, 0.0, false },
			{ -1, true, 0.0, 0.5, false },
			{ -1, true, 0.25, 0.5, true },
			{ 0, true, 0.0, 0.0, false },
			{ 1, true, 0.0, 0.0, true },
		};
		// Each step's eyes are one second newer, so none is dropped as older.
		double timestamp = 1.0;
		for (const auto& step : steps)
		{
			SCOPED_TRACE(timestamp);
			if (step.presence >= 0)
			{
				runtime.setPresence(step.presence);
			}
			if (step.withEyes)
			{
				eyex::EyePositionRecord eyes = Eyes(timestamp, 0.0);
				eyes.values[7] = step.left;
				eyes.values[3] = step.normalised;
				runtime.pushEvent(&eyes, nullptr, nullptr);
			}
			const EyeXState state = published();
			EXPECT_EQ(state.userPresent, step.present);
			timestamp += 1.0;
		}
	}

	TEST_F(TobiiEyeX, HandlerThreadRacingUpdatePublishesWholeRecords)
	{
		connect();
		// Each event is self-consistent: gaze y is twice x, fixation y is three times x, and every
		// eye value equals i.
		constexpr int EventCount = 20000;
		std::thread pusher([&] {
			for (int i = 1; i <= EventCount; ++i)
			{
				const eyex::EyePositionRecord eyes = Eyes(i, i);
				const eyex::GazePointRecord gaze = { 0, 0, static_cast<double>(i), static_cast<double>(i), 2.0 * i };
				const eyex::FixationRecord fixation = { 0, 0, static_cast<double>(i), static_cast<double>(i), 3.0 * i };
				runtime.pushEvent(&eyes, &gaze, &fixation);
			}
		});
		int torn = 0;
		const DWORD start = ::GetTickCount();
		// Runs until the last event's gaze is seen, or for at most 60 seconds.
		for (EyeXState state; state.gazeX != EventCount && ::GetTickCount() - start < 60000;)
		{
			tracker().update();
			ASSERT_TRUE(tracker().getState(state));
			// These relations hold only if gaze, fixation and eyes all come from one event.
			bool whole = state.gazeY == 2 * state.gazeX && state.fixationY == 3 * state.fixationX;
			for (const double value : state.eyePosition)
			{
				whole = whole && value == state.eyePosition[0];
			}
			torn += whole ? 0 : 1;
		}
		pusher.join();
		// After the pusher finishes, one more publish picks up whatever is still pending.
		const EyeXState last = published();
		EXPECT_EQ(torn, 0);
		EXPECT_EQ(last.gazeX, EventCount);
		EXPECT_EQ(last.fixationY, 3 * EventCount);
		// The final eye position holds the last event's value.
		EXPECT_EQ(last.eyePosition[11], EventCount);
	}
}
