#include "engine/core/engine/Application.h"
#include <clocale>
#include <optional>
#include <process.h>
#include <windows.h>
#include "engine/core/commandline/IBrixCommandLine.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/format/Format.h"
#include "engine/core/logger/IBrixLogger.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/splash/IBrixSplash.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/core/system/TestMode.h"
#include "engine/core/window/IBrixWindow.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx::detail
{
	namespace
	{
		constexpr const wchar_t* InitErrorCaption = L"Brix 初期化エラー";

		constexpr const wchar_t* Separator = L"<hr width=\"76%\">";

		ApplicationMain g_main = nullptr;

		// Constant-initialised, so a program's static object can set it in any order.
		EntryWork g_entryWork;

		// Between the entry work's start and its stop; only the UI thread touches it.
		bool g_entryWorkRunning = false;

		// Ends the entry work on whichever way the run takes out, before the engine goes.
		class EntryWorkRun
		{
		public:
			EntryWorkRun() = default;

			~EntryWorkRun()
			{
				g_entryWorkRunning = false;
				if (m_started && g_entryWork.stop)
				{
					g_entryWork.stop();
				}
			}

			EntryWorkRun(const EntryWorkRun&) = delete;

			EntryWorkRun& operator=(const EntryWorkRun&) = delete;

			void start()
			{
				if (g_entryWork.start)
				{
					m_started = true;
					g_entryWorkRunning = true;
					g_entryWork.start();
				}
			}

		private:
			bool m_started = false;
		};

		unsigned __stdcall GameThreadEntry(void*)
		{
			return gameThreadProc();
		}

		void SetJapaneseLocale()
		{
			// The C runtime knows "japanese"; decimal points stay '.'.
			std::setlocale(LC_ALL, "japanese");
			std::setlocale(LC_NUMERIC, "C");
		}

		void ApplyWorkingDirectoryRule()
		{
			const Array<String>& args = BrixEngine::GetCommandLine()->getArgs();
			if (args.size() == 2 && FileSystem::Exists(args[1]))
			{
				::SetCurrentDirectoryW(FileSystem::ParentPath(FileSystem::ModulePath()).c_str());
			}
		}

		void ShowStartupError(const HWND owner, const wchar_t* text)
		{
			if (!IsTestMode())
			{
				::MessageBoxW(owner, text, InitErrorCaption, MB_OK);
			}
		}

		[[nodiscard]] bool GameThreadRunning(const HANDLE thread)
		{
			DWORD exitCode = 0;
			::GetExitCodeThread(thread, &exitCode);
			return exitCode == STILL_ACTIVE;
		}

		// False when WM_QUIT was taken.
		bool PumpMessages(const int32 limit)
		{
			MSG msg;
			for (int32 i = 0; i < limit && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
			{
				if (msg.message == WM_QUIT)
				{
					return false;
				}
				::TranslateMessage(&msg);
				::DispatchMessageW(&msg);
			}
			return true;
		}

		void RunUILoop(const HANDLE gameThread)
		{
			for (;;)
			{
				processNotifierRequests();
				if (!GameThreadRunning(gameThread))
				{
					return;
				}
				if (!PumpMessages(100))
				{
					return;
				}
				::Sleep(1);
			}
		}

		// The loop can end while Main still runs (WM_QUIT, a failed query). Main is asked
		// to leave as System::Exit does; this thread keeps serving it, since the game
		// thread may be waiting on a window message or a request, until it has ended.
		void WaitForGameThread(const HANDLE gameThread)
		{
			if (::WaitForSingleObject(gameThread, 0) == WAIT_OBJECT_0)
			{
				return;
			}
			BrixEngine::GetSystem()->exit();
			for (;;)
			{
				const DWORD result = ::MsgWaitForMultipleObjects(1, &gameThread, FALSE, 10, QS_ALLINPUT);
				if (result == WAIT_OBJECT_0)
				{
					return;
				}
				if (result == WAIT_FAILED)
				{
					// Waiting again would fail the same way for ever.
					Logger::Write(LogLevel::Error, L"ゲームスレッドの終了を待機できませんでした。(エラー " + ToString(static_cast<uint64>(::GetLastError())) + L")");
					return;
				}
				processNotifierRequests();
				PumpMessages(100);
			}
		}

		int EngineFailureExit()
		{
			const HWND window = BrixEngine::GetWindow()->getHandle();
			::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
			BrixEngine::GetSplash()->close(0);
			Logger::WriteLiteral(LogLevel::Error, L"エンジンの初期化に失敗したため、アプリケーションを終了します。");
			::Sleep(50);
			ShowStartupError(window, L"エンジンの初期化に失敗しました。詳細は生成されたログファイルを確認してください。");
			// Destroyed while every component still exists, so its class can be unregistered.
			if (::IsWindow(window))
			{
				BrixEngine::GetWindow()->destroy();
			}
			return -1;
		}

		int ThreadFailureExit()
		{
			BrixEngine::GetSplash()->close(0);
			Logger::WriteLiteral(LogLevel::Error, L"メインスレッドの作成に失敗したため、アプリケーションを終了します。");
			ShowStartupError(nullptr, L"インスレッドの作成に失敗したため、アプリケーションを終了します。");
			return -1;
		}

		// Before any library is loaded by name, the engine's constructor included: the working
		// folder can be anywhere a shortcut or a shell starts the game, so it is never searched.
		void RestrictLibrarySearch()
		{
			::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
		}

		int Run(EntryWorkRun& entryWork)
		{
			ApplyWorkingDirectoryRule();
			if (!BrixEngine::GetLogger()->init())
			{
				return -1;
			}
			// After the working folder is settled and the message catalog is read, which
			// the work may need, and before the slow start of the components.
			entryWork.start();
			MarkStartupStep(L"entry work started");
			if (!BrixEngine::GetSystem()->init())
			{
				return EngineFailureExit();
			}

			const uintptr_t thread = ::_beginthreadex(nullptr, 0, &GameThreadEntry, nullptr, 0, nullptr);
			if (thread == 0)
			{
				return ThreadFailureExit();
			}
			const HANDLE gameThread = reinterpret_cast<HANDLE>(thread);
			RunUILoop(gameThread);

			Logger::WriteRaw(Separator);
			LogMessageById(LogLevel::Info, 3);
			waitForWindowClose();
			WaitForGameThread(gameThread);
			::CloseHandle(gameThread);
			return 0;
		}
	}

	bool SetEntryWork(const EntryWork work) noexcept
	{
		g_entryWork = work;
		return true;
	}

	void NotifyDecodersReady()
	{
		if (g_entryWorkRunning && g_entryWork.decodersReady)
		{
			g_entryWork.decodersReady();
		}
	}

	int RunApplication(const ApplicationMain main)
	{
		RestrictLibrarySearch();
		MarkStartupStep(L"program entry");
		SetJapaneseLocale();
		g_main = main;
		std::optional<BrixEngine> engine;
		engine.emplace();
		int result = 0;
		{
			EntryWorkRun entryWork;
			result = Run(entryWork);
		}
		engine.reset();
		return result;
	}

	unsigned gameThreadProc()
	{
		MarkStartupStep(L"game thread");
		LogMessageById(LogLevel::Info, 2);
		Logger::WriteRaw(Separator);
		if (g_main)
		{
			g_main();
		}
		return 0;
	}

	void waitForWindowClose()
	{
		BrixEngine::GetSystem()->closeWindow();
		Logger::WriteLiteral(LogLevel::Info, L"ウィンドウメッセージの終了を待機中です。");
		for (int32 pass = 0; pass < 16; ++pass)
		{
			MSG msg;
			if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
			{
				if (msg.message == WM_QUIT)
				{
					break;
				}
				::TranslateMessage(&msg);
				::DispatchMessageW(&msg);
			}
			Logger::WriteLiteral(LogLevel::Info, L".");
		}
		Logger::WriteLiteral(LogLevel::Info, L"ウィンドウ表示を終了しました。");
	}
}
