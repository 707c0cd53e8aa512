/*
 * Finds a FILE resource embedded in the running executable. It turns a "/id" path into the "#id"
 * resource name, then loads and locks the resource to return a pointer and a size.
 */
#include "engine/data/resource/FileResource.h"
#include <windows.h>

namespace brx
{
	namespace detail
	{
		Optional<FileResourceView> FindFileResource(const String& path)
		{
			if (!IsResourcePath(path))
			{
				return none;
			}

			// Example: "/101" becomes "#101", the string form of resource id 101.
			const String name = L'#' + String(path.substr(1));
			const HMODULE module = ::GetModuleHandleW(nullptr);
			const HRSRC info = ::FindResourceW(module, name.c_str(), L"FILE");
			if (!info)
			{
				return none;
			}

			const HGLOBAL loaded = ::LoadResource(module, info);
			if (!loaded)
			{
				return none;
			}

			FileResourceView view;
			view.data = static_cast<const uint8*>(::LockResource(loaded));
			view.size = static_cast<int64>(::SizeofResource(module, info));
			// A null pointer is accepted only for an empty resource.
			if (!view.data && view.size != 0)
			{
				return none;
			}
			return view;
		}
	}
}
