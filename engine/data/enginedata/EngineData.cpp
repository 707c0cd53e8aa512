/*
 * Maps engine data slots to files under a per-user folder and extracts them from the program's
 * FILE resources on first use. The table names the slots in use. engineResourcePath returns a file
 * that already exists; otherwise it extracts resource EngineResourceBase + index into
 * engineDirectory, either as a plain copy or by unpacking a ZIP.
 */
#include "engine/data/enginedata/EngineData.h"
#include <array>
#include <string>
#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/zip/ZIPReader.h"

namespace brx
{
	namespace detail
	{
		namespace
		{
			// Built before the program's entry point runs.
			const std::array<EngineResourceEntry, EngineResourceCount> g_engineResources = []()
			{
				// Only slots 40 and 41 get names, both zipped; every other slot keeps an empty
				// name and counts as unused.
				std::array<EngineResourceEntry, EngineResourceCount> table{};
				table[40] = EngineResourceEntry{ true, String(L"facePhoto.xml") };
				table[41] = EngineResourceEntry{ true, String(L"faceAnime.xml") };
				return table;
			}();

			[[nodiscard]] String LocalAppDataLowFolder()
			{
				PWSTR folder = nullptr;
				String result;
				// The returned folder string is freed after copying whether or not the call
				// succeeded, and freeing null does nothing.
				if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppDataLow, 0, nullptr, &folder)) && folder)
				{
					result = String(folder);
				}
				::CoTaskMemFree(folder);
				return result;
			}

			[[nodiscard]] bool IsKnownEntry(const int32 index)
			{
				return (0 <= index) && (index < EngineResourceCount) && !g_engineResources[index].fileName.empty();
			}
		}

		const EngineResourceEntry& engineResourceEntry(const int32 index)
		{
			static const EngineResourceEntry unused;
			if (index < 0 || index >= EngineResourceCount)
			{
				return unused;
			}
			return g_engineResources[index];
		}

		String engineDirectoryFrom(const String& knownFolder)
		{
			if (knownFolder.empty())
			{
				// Without a known folder, the relative path resolves against the current working
				// directory.
				return String(L"_TEMP/");
			}

			String folder = knownFolder.replaced(L'\\', L'/');
			if (folder.back() == L'/')
			{
				folder.pop_back();
			}
			// For example, 'D:\Data\' becomes 'D:/Data', and then the engine subfolder,
			// EngineVersion and '/x86/' are appended.
			return folder + L"/Brix/" + String(std::to_wstring(EngineVersion)) + L"/x86/";
		}

		const String& engineDirectoryCached()
		{
			// A function-local static, so the known folder is looked up once, on the first call.
			static const String directory = engineDirectoryFrom(LocalAppDataLowFolder());
			return directory;
		}

		String engineDirectory()
		{
			return engineDirectoryCached();
		}

		String engineResourcePath(const int32 index)
		{
			// Unused slots would name the folder itself.
			if (!IsKnownEntry(index))
			{
				return String();
			}

			const String path = engineDirectory() + g_engineResources[index].fileName;
			if (FileSystem::Exists(path))
			{
				return path;
			}
			// A zipped entry unpacks the whole archive into the folder, and after success the same
			// path is returned.
			if (!extractEngineResource(index, g_engineResources[index].zipped))
			{
				return String();
			}
			return path;
		}

		bool extractEngineResource(const int32 index, const bool zipped)
		{
			if (!IsKnownEntry(index))
			{
				return false;
			}
			// Index 40 maps to the resource path '/64040'.
			const String resourcePath = L'/' + String(std::to_wstring(EngineResourceBase + index));
			return extractResourceInto(resourcePath, zipped, engineDirectory(), g_engineResources[index].fileName);
		}

		bool extractResourceInto(const String& resourcePath, const bool zipped, const String& directory, const String& fileName)
		{
			BinaryReader reader(resourcePath);
			if (!reader.isOpened())
			{
				return false;
			}

			if (zipped)
			{
				ZIPReader zip;
				if (!zip.open(reader))
				{
					return false;
				}
				return zip.extractAll(directory);
			}

			const ByteArray bytes = reader.readAll();
			// A short read would otherwise be saved as a truncated file.
			if (bytes.size() != reader.size())
			{
				return false;
			}
			return bytes.save(directory + fileName);
		}
	}
}
