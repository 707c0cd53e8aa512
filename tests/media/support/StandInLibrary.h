#pragma once
#include <string>
#include <windows.h>
#include "tests/deps/DepsPaths.h"

namespace brx::test
{
	// Points the loader at a stand-in runtime's folder while it lives, so a component that
	// loads the runtime by name finds it, and reaches the stand-in's script exports.
	class StandInLibrary
	{
	public:
		StandInLibrary(const char* folder, const wchar_t* name)
		{
			::SetDllDirectoryW(WindowsPath(folder).c_str());
			m_module = ::LoadLibraryW(name);
		}

		~StandInLibrary()
		{
			::SetDllDirectoryW(nullptr);
			if (m_module)
			{
				::FreeLibrary(m_module);
			}
		}

		StandInLibrary(const StandInLibrary&) = delete;

		StandInLibrary& operator=(const StandInLibrary&) = delete;

		[[nodiscard]] bool loaded() const { return m_module != nullptr; }

		// A script export; the stand-in is loaded (check loaded() first).
		template <class Function>
		[[nodiscard]] Function function(const char* name) const
		{
			return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(m_module, name)));
		}

	private:
		HMODULE m_module = nullptr;
	};
}
