/*
 * Creates a uniquely named folder under the system temporary folder and deletes it recursively on
 * destruction. It also provides whole-file read, write and existence helpers built on
 * std::filesystem.
 */
#include "tests/support/TempFolder.h"
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <windows.h>

namespace brx::test
{
	namespace
	{
		std::filesystem::path ToPath(const String& path)
		{
			return std::filesystem::path(std::wstring(path));
		}
	}

	TempFolder::TempFolder()
	{
		// The counter is shared by all instances, so folders made within the same tick by one
		// process still get different names.
		static std::atomic<uint32> counter{ 0 };
		const std::filesystem::path base = std::filesystem::temp_directory_path();

		for (;;)
		{
			const std::wstring name = L"brx-test-" + std::to_wstring(::GetCurrentProcessId())
				+ L"-" + std::to_wstring(::GetTickCount()) + L"-" + std::to_wstring(counter++);
			const std::filesystem::path folder = base / name;
			std::error_code error;
			if (std::filesystem::create_directory(folder, error))
			{
				m_path = String(folder.generic_wstring());
				if (m_path.empty() || m_path.back() != L'/')
				{
					m_path.push_back(L'/');
				}
				return;
			}
			// An error other than the name being taken ends the attempt with an empty path, which
			// the destructor then skips.
			if (error && error != std::errc::file_exists)
			{
				return;
			}
		}
	}

	TempFolder::~TempFolder()
	{
		if (!m_path.empty())
		{
			std::error_code error;
			// The error_code overload keeps removal failures from throwing out of the destructor.
			std::filesystem::remove_all(ToPath(m_path), error);
		}
	}

	bool WriteFileBytes(const String& path, const std::string& bytes)
	{
		const std::filesystem::path file = ToPath(path);
		std::error_code error;
		if (file.has_parent_path())
		{
			std::filesystem::create_directories(file.parent_path(), error);
		}
		std::ofstream stream(file, std::ios::binary | std::ios::trunc);
		stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
		// Errors from creating the folders are not checked here; a failed open or write makes the
		// stream false.
		return static_cast<bool>(stream);
	}

	std::string ReadFileBytes(const String& path)
	{
		std::ifstream stream(ToPath(path), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
	}

	bool FileExists(const String& path)
	{
		std::error_code error;
		return std::filesystem::exists(ToPath(path), error);
	}
}
