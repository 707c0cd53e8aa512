#pragma once
#include "engine/core/types/Optional.h"
#include "engine/core/types/Types.h"
#include "engine/core/text/String.h"

namespace brx
{
	namespace detail
	{
		// Bytes of an embedded FILE resource, mapped with the module for the whole run.
		struct FileResourceView
		{
			const uint8* data = nullptr;

			int64 size = 0;
		};

		// A path whose first character is '/' names a resource.
		[[nodiscard]] inline bool IsResourcePath(const String& path) noexcept
		{
			return !path.empty() && path.front() == L'/';
		}

		// Looks "/<id>" up as "#<id>" of type "FILE" in the executable; none when missing.
		[[nodiscard]] Optional<FileResourceView> FindFileResource(const String& path);
	}
}
