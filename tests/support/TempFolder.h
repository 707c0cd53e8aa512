#pragma once
#include <string>
#include "engine/core/text/String.h"

namespace brx::test
{
	// A fresh folder under the system's temporary folder, removed with everything in it
	// when the object goes. Its path uses '/' and ends with '/'.
	class TempFolder
	{
	public:
		TempFolder();

		TempFolder(const TempFolder&) = delete;

		TempFolder& operator=(const TempFolder&) = delete;

		~TempFolder();

		[[nodiscard]] const String& path() const noexcept { return m_path; }

		// The path of a name inside the folder ("a/b.txt" is fine).
		[[nodiscard]] String operator/(const String& name) const { return m_path + name; }

	private:
		String m_path;
	};

	// Whole-file helpers that bypass the engine, so tests do not check the engine with itself.
	// Missing folders on the way are created.
	bool WriteFileBytes(const String& path, const std::string& bytes);

	// Empty when the file cannot be read.
	[[nodiscard]] std::string ReadFileBytes(const String& path);

	[[nodiscard]] bool FileExists(const String& path);
}
