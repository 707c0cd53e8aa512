#include <gtest/gtest.h>
#include <functional>
#include <thread>
#include <windows.h>
#include "engine/core/filemonitor/CFileMonitor.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	namespace
	{
		constexpr int32 None = static_cast<int32>(FileAction::None);
		constexpr int32 Removed = static_cast<int32>(FileAction::Removed);
		constexpr int32 Modified = static_cast<int32>(FileAction::Modified);

		class FileMonitorTest : public testing::Test
		{
		protected:
			void SetUp() override
			{
				ASSERT_TRUE(m_monitor.init());
			}

			// Frames until the id has a change; the system reports it a moment after the write.
			[[nodiscard]] int32 nextChange(const uint32 id, const DWORD timeout = 3000)
			{
				const DWORD start = ::GetTickCount();
				do
				{
					m_monitor.update();
					if (m_monitor.peekChange(id))
					{
						return m_monitor.retrieveChange(id);
					}
					::Sleep(20);
				} while (::GetTickCount() - start < timeout);
				return None;
			}

			test::LogCapture m_log;

			test::TempFolder m_folder;

			CFileMonitor m_monitor;
		};
	}

	TEST_F(FileMonitorTest, ReportsCreationWritingRenamingAndRemoval)
	{
		const String a = m_folder / L"a.txt";
		const String b = m_folder / L"b.txt";
		const uint32 idA = m_monitor.create(a);
		const uint32 idB = m_monitor.create(b);
		ASSERT_NE(idA, 0u);
		ASSERT_NE(idB, 0u);
		EXPECT_EQ(m_monitor.watchCount(), 1u);

		ASSERT_TRUE(test::WriteFileBytes(a, "one"));
		EXPECT_EQ(nextChange(idA), Modified);
		EXPECT_EQ(m_monitor.retrieveChange(idA), None) << "a retrieved change is cleared";

		ASSERT_TRUE(test::WriteFileBytes(a, "two, longer"));
		EXPECT_EQ(nextChange(idA), Modified);

		ASSERT_TRUE(::MoveFileW(a.c_str(), b.c_str()));
		EXPECT_EQ(nextChange(idA), Removed);
		EXPECT_EQ(nextChange(idB), Modified);

		ASSERT_TRUE(::DeleteFileW(b.c_str()));
		EXPECT_EQ(nextChange(idB), Removed);
		EXPECT_FALSE(m_monitor.peekChange(idA)) << "nothing happened to a since";
	}

	TEST_F(FileMonitorTest, RefusesWhatCannotBeWatched)
	{
		struct Case
		{
			const wchar_t* path;

			const wchar_t* message;
		};
		const Case cases[] = {
			{ L"", L"CFileMonitor: ファイル名が空文字列です" },
			{ L"/64000", L"CFileMonitor: リソースはモニタリングできません" },
		};
		for (const Case& c : cases)
		{
			EXPECT_EQ(m_monitor.create(c.path), 0u) << c.path;
			EXPECT_TRUE(m_log.contains(c.message)) << c.path;
		}
		EXPECT_FALSE(m_monitor.peekChange(0));
		EXPECT_EQ(m_monitor.retrieveChange(0), None);
		EXPECT_EQ(m_monitor.getPath(0), String());
		EXPECT_EQ(m_monitor.watchCount(), 0u);
	}

	TEST_F(FileMonitorTest, MonitorsOfOneFileShareItsChange)
	{
		const String path = m_folder / L"Shared.txt";
		String otherSpelling = path;
		for (wchar_t& ch : otherSpelling)
		{
			ch = ch == L'/' ? L'\\' : static_cast<wchar_t>(::towupper(ch));
		}
		const uint32 first = m_monitor.create(path);
		const uint32 second = m_monitor.create(otherSpelling);
		ASSERT_NE(first, 0u);
		ASSERT_NE(second, 0u);
		EXPECT_EQ(m_monitor.getPath(first), m_monitor.getPath(second));

		ASSERT_TRUE(test::WriteFileBytes(path, "x"));
		ASSERT_EQ(nextChange(second), Modified);
		EXPECT_FALSE(m_monitor.peekChange(first)) << "retrieving through one clears it for both";

		m_monitor.release(first);
		EXPECT_EQ(m_monitor.watchCount(), 1u);
		m_monitor.release(second);
		EXPECT_EQ(m_monitor.watchCount(), 0u) << "the last release closes the watch";
	}

	TEST_F(FileMonitorTest, LostNotificationsReportEveryWatchedFileAndTheWatchGoesOn)
	{
		const String path = m_folder / L"lost.txt";
		const uint32 id = m_monitor.create(path);
		DirectoryWatcher* watcher = m_monitor.watcherOf(id);
		ASSERT_NE(watcher, nullptr);
		ASSERT_TRUE(watcher->isWatching());

		// What the system hands over when its buffer overflowed: no error, no bytes.
		watcher->onReadDone(0, 0);
		m_monitor.update();
		EXPECT_EQ(m_monitor.retrieveChange(id), Modified);
		EXPECT_TRUE(m_log.lines().empty()) << "a lost or restarted watch is no message of the monitor's";

		ASSERT_TRUE(test::WriteFileBytes(path, "after"));
		EXPECT_EQ(nextChange(id), Modified) << "the watch was not silenced";
	}

	TEST_F(FileMonitorTest, FileInAFolderThatAppearsLaterIsReported)
	{
		const String path = m_folder / L"later/inner/file.txt";
		const uint32 id = m_monitor.create(path);
		ASSERT_NE(id, 0u);
		for (const wchar_t* folder : { L"later", L"later/inner" })
		{
			ASSERT_TRUE(::CreateDirectoryW((m_folder / folder).c_str(), nullptr));
			// The system takes a moment to watch a new folder of a watched subtree.
			EXPECT_EQ(nextChange(id, 300), None);
		}
		ASSERT_TRUE(test::WriteFileBytes(path, "new"));
		EXPECT_EQ(nextChange(id), Modified);
	}

	TEST_F(FileMonitorTest, ChangesToOtherFilesLeaveTheMonitorQuiet)
	{
		const uint32 id = m_monitor.create(m_folder / L"quiet.txt");
		ASSERT_TRUE(test::WriteFileBytes(m_folder / L"noise.txt", "noise"));
		EXPECT_EQ(nextChange(id, 1000), None);
	}

	// Every way a watch can end while the system still holds its read, each after a change
	// has come in: a load that drops its monitor (the log file beside the watched one is
	// written meanwhile), a monitor moved to another folder, a folder that goes away, a
	// restart after lost changes, an end on another thread than the one that queued the read,
	// the component's own end, and a watch whose queuing thread has ended. None may leave a
	// completion to run later on the thread that queued the read, and the folder must be
	// watchable again at once.
	TEST_F(FileMonitorTest, AWatchThatEndsWhileItsReadIsQueuedLeavesNothingBehind)
	{
		// The change reaches the watch while this thread waits without running completions.
		const auto changeCameIn = [](const String& folder) {
			ASSERT_TRUE(test::WriteFileBytes(folder + L"Kestrova_log.html", "<p>line</p>"));
			::Sleep(300);
		};
		struct Ending
		{
			const char* name;

			std::function<void(const String& folder)> run;
		};
		const Ending endings[] = {
			{ "the last monitor goes right after a change", [&](const String& folder) {
				 const uint32 id = m_monitor.create(folder + L"PlayerAnimeParam.ini");
				 changeCameIn(folder);
				 m_monitor.release(id);
			 } },
			{ "the monitor moves to a file of another folder", [&](const String& folder) {
				 const test::TempFolder other;
				 const uint32 first = m_monitor.create(folder + L"a.txt");
				 changeCameIn(folder);
				 const uint32 second = m_monitor.create(other / L"b.txt");
				 m_monitor.release(first);
				 changeCameIn(other.path());
				 m_monitor.release(second);
			 } },
			{ "the folder goes away", [&](const String& folder) {
				 ASSERT_TRUE(::CreateDirectoryW((folder + L"gone").c_str(), nullptr));
				 const uint32 id = m_monitor.create(folder + L"gone/file.txt");
				 changeCameIn(folder + L"gone/");
				 ASSERT_TRUE(::DeleteFileW((folder + L"gone/Kestrova_log.html").c_str()));
				 ASSERT_TRUE(::RemoveDirectoryW((folder + L"gone").c_str()));
				 ::Sleep(300);
				 m_monitor.update();
				 m_monitor.update();
				 m_monitor.release(id);
			 } },
			{ "changes were lost and the watch restarts with a change queued", [&](const String& folder) {
				 const uint32 id = m_monitor.create(folder + L"lost.txt");
				 m_monitor.watcherOf(id)->onReadDone(0, 0);
				 changeCameIn(folder);
				 m_monitor.update();
				 changeCameIn(folder);
				 m_monitor.release(id);
			 } },
			{ "the last monitor goes on another thread", [&](const String& folder) {
				 const uint32 id = m_monitor.create(folder + L"other-thread.txt");
				 changeCameIn(folder);
				 std::thread([&] { m_monitor.release(id); }).join();
			 } },
			{ "the component goes", [&](const String& folder) {
				 CFileMonitor component;
				 ASSERT_TRUE(component.init());
				 ASSERT_NE(component.create(folder + L"shutdown.txt"), 0u);
				 changeCameIn(folder);
			 } },
			{ "the thread that made the monitor has ended", [&](const String& folder) {
				 uint32 id = 0;
				 std::thread([&] { id = m_monitor.create(folder + L"made-elsewhere.txt"); }).join();
				 ASSERT_TRUE(test::WriteFileBytes(folder + L"made-elsewhere.txt", "x"));
				 EXPECT_EQ(nextChange(id), Modified) << "the watch goes on";
				 changeCameIn(folder);
				 m_monitor.release(id);
			 } },
		};
		for (const Ending& ending : endings)
		{
			SCOPED_TRACE(ending.name);
			const test::TempFolder folder;
			ending.run(folder.path());
			EXPECT_EQ(::SleepEx(200, TRUE), 0u) << "a completion ran after its watch had ended";
			EXPECT_EQ(m_monitor.watchCount(), 0u);

			const uint32 id = m_monitor.create(folder / L"after.txt");
			ASSERT_TRUE(test::WriteFileBytes(folder / L"after.txt", "after"));
			EXPECT_EQ(nextChange(id), Modified);
			m_monitor.release(id);
			EXPECT_TRUE(m_log.lines().empty()) << "an ending is no message of the monitor's";
		}
	}
}
