#pragma once
#include <string>
#include <windows.h>
#include "engine/core/text/String.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx::test
{
	[[nodiscard]] inline std::wstring NativePath(String path)
	{
		for (wchar_t& c : path)
		{
			if (c == L'/')
			{
				c = L'\\';
			}
		}
		return path;
	}

	// <build>/tests/ holds the test program and the scene programs.
	[[nodiscard]] inline String TestsFolder()
	{
		return FileSystem::ParentPath(FileSystem::ModulePath());
	}

	// Runs a scene program of the tests folder for a number of frames in the working folder, with
	// BRX_SCENE_SHOT set to shot; its exit code, or 99 when it had to be stopped.
	inline DWORD RunSceneProgram(const String& program, const String& workingFolder, const uint32 frames, const String& shot)
	{
		const std::wstring frameCount = std::to_wstring(frames);
		::SetEnvironmentVariableW(L"BRX_TEST_FRAMES", frameCount.c_str());
		::SetEnvironmentVariableW(L"BRX_SCENE_SHOT", shot.c_str());
		std::wstring commandLine = L"\"" + NativePath(TestsFolder() + program) + L"\"";
		STARTUPINFOW startup = {};
		startup.cb = sizeof(startup);
		PROCESS_INFORMATION process = {};
		const bool started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
			NativePath(workingFolder).c_str(), &startup, &process) != FALSE;
		::SetEnvironmentVariableW(L"BRX_TEST_FRAMES", nullptr);
		::SetEnvironmentVariableW(L"BRX_SCENE_SHOT", nullptr);
		if (!started)
		{
			return 98;
		}
		if (::WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0)
		{
			::TerminateProcess(process.hProcess, 99);
			::WaitForSingleObject(process.hProcess, 5000);
		}
		DWORD exitCode = 1;
		::GetExitCodeProcess(process.hProcess, &exitCode);
		::CloseHandle(process.hThread);
		::CloseHandle(process.hProcess);
		return exitCode;
	}
}
