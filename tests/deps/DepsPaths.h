#pragma once
#include <string>

namespace brx::test
{
	// The build passes host paths ("/var/cache/..."); Wine resolves a rooted path
	// on the current drive, which maps the host's root.
	inline std::wstring WindowsPath(const char* hostPath)
	{
		std::wstring path;
		for (const char* p = hostPath; *p; ++p)
		{
			path += (*p == '/') ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*p));
		}
		return path;
	}

	inline std::string NarrowWindowsPath(const char* hostPath)
	{
		std::string path(hostPath);
		for (char& c : path)
		{
			if (c == '/')
			{
				c = '\\';
			}
		}
		return path;
	}
}
