#pragma once
#include <memory>
#include <unordered_set>
#include "engine/core/handle/HandleManager.h"
#include "engine/core/types/Array.h"
#include "engine/text_gui/font/FontData.h"
#include "engine/text_gui/font/IBrixFont.h"

namespace brx
{
	namespace detail
	{
		// Stem i is installed from the embedded FILE resource 64600 + i.
		inline constexpr const wchar_t* BuiltinFontFiles[8] = {
			L"umeplus-p-gothic", L"mplus-1p-thin", L"mplus-1p-light", L"mplus-1p-regular",
			L"mplus-1p-medium", L"mplus-1p-bold", L"mplus-1p-heavy", L"mplus-1p-black",
		};

		inline constexpr uint32 BuiltinFontResourceBase = 64600;
	}

	class CFont final : public IBrixFont
	{
	public:
		CFont();

		~CFont() override;

		bool init() override;

		bool registerFontFromReader(IReader& reader) override;

		bool registerFont(const String& path) override;

		uint32 create(const String& name, int32 size, FontStyle style) override;

		void release(uint32 id) override;

		String getName(uint32 id) override;

		int32 getSize(uint32 id) override;

		FontStyle getStyle(uint32 id) override;

		const TEXTMETRICW& getMetrics(uint32 id) override;

		const FontOutlineParameters& getOutlineParameters(uint32 id) override;

		bool setOutlineParameters(uint32 id, const FontOutlineParameters& parameters) override;

		Rect paint(uint32 id, Image& image, const String& text, const Point& pos, double lineHeightScale, const Color& color) override;

		Rect overwrite(uint32 id, Image& image, const String& text, const Point& pos, double lineHeightScale, const Color& color) override;

		Rect region(uint32 id, const String& text, double lineHeightScale) override;

		RectF draw(uint32 id, const String& text, const Vec2& pos, double lineHeightScale, const Color& color) override;

		void drawGlyphs(uint32 id, const String& text, const Vec2& pos, const GlyphCallback& callback, double lineHeightScale, const Color& color) override;

		TextureRegion getGlyph(uint32 id, wchar_t ch) override;

		int32 fitCount(uint32 id, const String& text, double width) override;

		// Registers the built-in fonts found in the folder, first extracting those
		// missing from the embedded archives that the program carries.
		void installBuiltinFonts(const String& folder);

		// Entries in the table, the null font included.
		[[nodiscard]] size_t fontCount() const { return m_fonts.size(); }

		// The id's record as drawing sees it (the null font's for an unknown id).
		[[nodiscard]] std::shared_ptr<FontData> fontData(uint32 id) const { return lookup(id); }

	private:
		// The id's data, or the null font's for an id that is not stored (never inserts).
		[[nodiscard]] std::shared_ptr<FontData> lookup(uint32 id) const;

		bool cacheGlyphs(FontData& data, const String& text);

		bool cacheOutlineGlyphs(FontData& data, const String& text);

		bool growAtlas(FontData& data);

		// The null callback draws without one; drawGlyphs hands its own, even when empty.
		RectF drawText(FontData& data, const String& text, const Vec2& pos, const GlyphCallback* callback, double lineHeightScale, const Color& color);

		Rect paintOutlineText(FontData& data, Image& image, const String& text, const Point& pos, double lineHeightScale, const Color& color, bool overwrite);

		Rect paintText(FontData& data, Image& image, const String& text, const Point& pos, double lineHeightScale, const Color& color, bool overwrite);

		HWND m_hWnd = nullptr;

		std::unordered_set<String> m_registeredPaths;

		Array<HANDLE> m_memoryFonts;

		HandleManager<FontData> m_fonts{ L"Font" };

		Array<uint8> m_glyphBuffer;
	};
}
