#pragma once
#include <windows.h>
#include <shlobj.h>
#include <cstring>
#include <initializer_list>
#include "engine/core/text/String.h"

namespace brx::test
{
	// A shell drop block as the shell builds it: the header, then each wide name with its
	// NUL, then one more NUL. Whoever receives it frees it (DragFinish or the clipboard).
	[[nodiscard]] inline HGLOBAL MakeDropFiles(std::initializer_list<String> names, POINT point = { 0, 0 })
	{
		String list;
		for (const String& name : names)
		{
			list += name;
			list.push_back(L'\0');
		}
		list.push_back(L'\0');
		const size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
		const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
		auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
		drop->pFiles = sizeof(DROPFILES);
		drop->pt = point;
		drop->fWide = TRUE;
		std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
		::GlobalUnlock(memory);
		return memory;
	}
}
