/*
 * Manages the font table and the fonts registered with the system. init records the window handle
 * and installs the built-in fonts into the engine's fonts folder. It then stores a Meiryo font of
 * size 24 as the table's null data, which lookup returns for any id the table lacks. Fonts
 * registered from files are tracked by path and those from memory by handle; the destructor
 * empties the table first, then removes both kinds from the system. Getters read the shared
 * FontData, and setOutlineParameters is refused once the font's atlas exists.
 */
#include "engine/text_gui/font/CFont.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/core/window/IBrixWindow.h"
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/enginedata/EngineData.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/zip/ZIPReader.h"

namespace brx
{
	namespace
	{
		[[nodiscard]] bool IsResourcePath(const String& path)
		{
			// A resource path is "/" followed only by digits, such as "/64600"; "/" alone or "/a1"
			// is a file path.
			return path.size() > 1 && path[0] == L'/'
				&& path.find_first_not_of(L"0123456789", 1) == String::npos;
		}

		[[nodiscard]] String Quoted(const String& path)
		{
			return String(L"\"") + path + L"\"";
		}
	}

	CFont::CFont() = default;

	CFont::~CFont()
	{
		// The fonts are dropped before their system registrations are removed.
		m_fonts.clear();
		for (const auto& path : m_registeredPaths)
		{
			::RemoveFontResourceExW(path.c_str(), FR_PRIVATE, nullptr);
		}
		for (const HANDLE handle : m_memoryFonts)
		{
			::RemoveFontMemResourceEx(handle);
		}
	}

	bool CFont::init()
	{
		if (BrixEngine::GetWindow())
		{
			m_hWnd = BrixEngine::GetWindow()->getHandle();
		}
		// Runs before the null font is made, so built-in faces are already registered when fonts
		// are created.
		installBuiltinFonts(detail::engineDirectory() + L"fonts/");
		// Without this fallback, lookup of an unknown id would return nothing, so init fails when
		// it cannot be made.
		auto nullFont = std::make_shared<FontData>(L"Meiryo", 24, FontStyle::Regular);
		if (!nullFont->valid)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CFont: Null Font の作成に失敗しました。");
			return false;
		}
		m_fonts.setNullData(std::move(nullFont));
		return true;
	}

	void CFont::installBuiltinFonts(const String& folder)
	{
		// Entry i maps to resource base + i, so the stem table and the resource numbers must stay
		// in the same order.
		for (uint32 i = 0; i < std::size(detail::BuiltinFontFiles); ++i)
		{
			const String stem = detail::BuiltinFontFiles[i];
			const String target = folder + stem + L".ttf";
			// A file already in the folder, from an earlier run, is registered without extracting
			// it again.
			if (FileSystem::Exists(target))
			{
				registerFont(target);
				continue;
			}
			// A missing archive for an entry is skipped silently; only a failed extraction is
			// logged.
			ZIPReader archive(L"/" + std::to_wstring(detail::BuiltinFontResourceBase + i));
			if (!archive.isOpened())
			{
				continue;
			}
			// Takes only the archive's first entry; success is judged by whether the expected file
			// then exists.
			archive.extract(0, folder);
			if (FileSystem::Exists(target))
			{
				registerFont(target);
			}
			else
			{
				Logger::Write(LogLevel::Fail, L"フォント " + stem + L": インストールに失敗しました。");
			}
		}
	}

	bool CFont::registerFontFromReader(IReader& reader)
	{
		if (!reader.isOpened())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"IReader からのフォントのシステム登録に失敗しました。");
			return false;
		}
		// A negative reported size clamps to an empty buffer, which then fails as a zero-byte
		// read.
		Array<uint8> buffer(static_cast<size_t>(std::max<int64>(0, reader.size())));
		const int64 read = reader.read(buffer.data(), static_cast<int64>(buffer.size()));
		DWORD installed = 0;
		// Registers only the bytes actually read.
		const HANDLE handle = read > 0
			? ::AddFontMemResourceEx(buffer.data(), static_cast<DWORD>(read), nullptr, &installed)
			: nullptr;
		if (!handle)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"IReader からのフォントのシステム登録に失敗しました。");
			return false;
		}
		// Memory fonts are kept only by handle, so they bypass the duplicate-path check.
		m_memoryFonts.push_back(handle);
		return true;
	}

	bool CFont::registerFont(const String& path)
	{
		// A path registered twice warns but reports success, with one registration kept.
		if (m_registeredPaths.count(path))
		{
			Logger::Write(LogLevel::Warning, L"フォント " + Quoted(path) + L" はすでにシステムに登録されています。");
			return true;
		}
		if (IsResourcePath(path))
		{
			BinaryReader reader(path);
			return registerFontFromReader(reader);
		}
		// Registered privately, so only this process sees the font.
		if (::AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr) == 0)
		{
			Logger::Write(LogLevel::Fail, L"システムに登録しようとしたフォント " + Quoted(path) + L" が見つかりませんでした。");
			return false;
		}
		m_registeredPaths.insert(path);
		return true;
	}

	uint32 CFont::create(const String& name, const int32 size, const FontStyle style)
	{
		if (name.isEmpty())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CFont: 空のフォント名です。");
			return 0;
		}
		auto data = std::make_shared<FontData>(name, size, style);
		if (!data->valid)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CFont: Font の作成に失敗しました。");
			return 0;
		}
		return m_fonts.add(std::move(data));
	}

	void CFont::release(const uint32 id)
	{
		// Id 0 is the null font and is never erased.
		if (id == 0)
		{
			return;
		}
		m_fonts.erase(id);
		if (BrixEngine::Exists() && BrixEngine::GetProfiler())
		{
			BrixEngine::GetProfiler()->reportAssetRelease();
		}
	}

	std::shared_ptr<FontData> CFont::lookup(const uint32 id) const
	{
		if (auto data = m_fonts.get(id))
		{
			return data;
		}
		// Falls back to the null font, which may itself be absent if init failed.
		return m_fonts.get(0);
	}

	String CFont::getName(const uint32 id)
	{
		const auto data = lookup(id);
		return data ? data->name : String();
	}

	int32 CFont::getSize(const uint32 id)
	{
		const auto data = lookup(id);
		return data ? data->size : 0;
	}

	FontStyle CFont::getStyle(const uint32 id)
	{
		const auto data = lookup(id);
		return data ? data->style : FontStyle::Regular;
	}

	const TEXTMETRICW& CFont::getMetrics(const uint32 id)
	{
		// A zeroed metrics record gives the getter a reference to return when no data exists.
		static const TEXTMETRICW none = {};
		const auto data = lookup(id);
		// The table keeps the data alive while the id is held.
		return data ? data->metrics : none;
	}

	const FontOutlineParameters& CFont::getOutlineParameters(const uint32 id)
	{
		static const FontOutlineParameters none;
		const auto data = lookup(id);
		return data ? data->outlineParameters : none;
	}

	bool CFont::setOutlineParameters(const uint32 id, const FontOutlineParameters& parameters)
	{
		const auto data = lookup(id);
		// The atlas is built with the current outline colours and thickness, so they are locked
		// once it exists.
		if (!data || !data->atlas.isEmpty())
		{
			return false;
		}
		data->outlineParameters = parameters;
		return true;
	}
}
