#pragma once
#include "engine/core/types/Types.h"
#include "engine/core/text/String.h"

namespace brx
{
	namespace detail
	{
		// Folder name part that keeps data of different engine versions apart.
		inline constexpr int32 EngineVersion = 20160812;

		// The engine's data files are FILE resources 64000 + index.
		inline constexpr int32 EngineResourceBase = 64000;

		inline constexpr int32 EngineResourceCount = 42;

		struct EngineResourceEntry
		{
			bool zipped = false;

			String fileName;
		};

		// The table of data files; entries without a name are unused.
		[[nodiscard]] const EngineResourceEntry& engineResourceEntry(int32 index);

		// The per-user engine data folder, ending with '/'; computed once per run.
		[[nodiscard]] String engineDirectory();

		[[nodiscard]] const String& engineDirectoryCached();

		// The folder under a known application-data folder, or "_TEMP/" when there is none.
		[[nodiscard]] String engineDirectoryFrom(const String& knownFolder);

		// The path of data file index, extracted first when it is not there yet; empty on failure.
		[[nodiscard]] String engineResourcePath(int32 index);

		bool extractEngineResource(int32 index, bool zipped);

		// Copies the resource into directory as fileName, or unpacks it there when zipped.
		bool extractResourceInto(const String& resourcePath, bool zipped, const String& directory, const String& fileName);
	}
}
