#pragma once
#include <string>
#include <vector>
#include <windows.h>
#include "engine/core/text/String.h"

// Files made the Unix way under Wine, as players make them beside the game: a symbolic link
// (Wine's CreateSymbolicLinkW makes nothing) or a mode set with chmod. Wine starts a Unix
// program named by its Unix path, but answers no exit code for it: callers check the result.
namespace brx::test
{
	// The Unix path of a file, in UTF-8 as Wine gives it; empty when not under Wine.
	[[nodiscard]] inline std::string UnixPathBytes(const String& path)
	{
		using UnixName = char*(CDECL*)(LPCWSTR);
		const auto toUnix = reinterpret_cast<UnixName>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
		char* const unixPath = toUnix ? toUnix(path.replaced(L'/', L'\\').c_str()) : nullptr;
		if (!unixPath)
		{
			return {};
		}
		std::string bytes(unixPath);
		::HeapFree(::GetProcessHeap(), 0, unixPath);
		return bytes;
	}

	// Empty when not under Wine.
	[[nodiscard]] inline std::wstring UnixPath(const String& path)
	{
		const std::string bytes = UnixPathBytes(path);
		if (bytes.empty())
		{
			return {};
		}
		std::wstring wide(::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0), L'\0');
		::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), static_cast<int>(wide.size()));
		return wide;
	}

	// Runs a Unix program and waits until done says its work is there, for up to ten seconds:
	// Wine's handle of a Unix program does not wait for its end.
	template <class Done>
	bool RunUnix(const std::vector<std::wstring>& arguments, const Done& done)
	{
		std::wstring commandLine;
		for (const std::wstring& argument : arguments)
		{
			commandLine += (commandLine.empty() ? L"\"" : L" \"") + argument + L'"';
		}
		STARTUPINFOW startup{};
		startup.cb = sizeof(startup);
		PROCESS_INFORMATION process{};
		if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
		{
			return false;
		}
		::CloseHandle(process.hThread);
		::CloseHandle(process.hProcess);
		for (int i = 0; i < 1000; ++i)
		{
			if (done())
			{
				return true;
			}
			::Sleep(10);
		}
		return false;
	}

	[[nodiscard]] inline bool Shows(const String& path)
	{
		return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
	}

	// A link at link to target, which is there.
	inline bool MakeSymbolicLink(const String& link, const String& target, const bool toFolder)
	{
		const std::wstring unixLink = UnixPath(link);
		if (unixLink.empty())
		{
			return ::CreateSymbolicLinkW(link.replaced(L'/', L'\\').c_str(), target.replaced(L'/', L'\\').c_str(),
				(toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2 /* unprivileged */) != FALSE;
		}
		return RunUnix({ L"/bin/ln", L"-s", UnixPath(target), unixLink }, [&] { return Shows(link); });
	}

	// Removes the link alone, whatever it points to; the target must be there.
	inline bool RemoveSymbolicLink(const String& link, const bool toFolder)
	{
		const std::wstring unixLink = UnixPath(link);
		if (unixLink.empty())
		{
			return (toFolder ? ::RemoveDirectoryW(link.c_str()) : ::DeleteFileW(link.c_str())) != FALSE;
		}
		return RunUnix({ L"/bin/rm", L"-f", unixLink }, [&] { return !Shows(link); });
	}

	// chmod 444; off Wine, the Windows mark.
	inline bool MakeReadOnlyByMode(const String& path)
	{
		const std::wstring unixPath = UnixPath(path);
		if (unixPath.empty())
		{
			return ::SetFileAttributesW(path.replaced(L'/', L'\\').c_str(), FILE_ATTRIBUTE_READONLY) != FALSE;
		}
		return RunUnix({ L"/bin/chmod", L"444", unixPath }, [&]
		{
			const DWORD attributes = ::GetFileAttributesW(path.c_str());
			return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
		});
	}
}
