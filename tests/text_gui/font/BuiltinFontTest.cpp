/*
 * Checks the fonts built into the program: which of the eight resource archives exist and what
 * they hold; that installing them into a folder writes each carried font once and leaves an
 * existing file alone; that the installed faces and the null font resolve to those files; and that
 * a mixed Latin and Japanese line still renders as its golden image. The Win32 helpers read the
 * face name selected into a font's device context and get or set a file's last-write time.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/data/zip/ZIPReader.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/text_gui/font/CFont.h"
#include "engine/text_gui/font/Font.h"
#include "tests/graphics2d/StartedEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TextureReadBack.h"

namespace brx
{
	namespace
	{
		// The program carries two of the eight built-in fonts.
		[[nodiscard]] bool IsCarried(const size_t index)
		{
			// Only indexes 0 and 4 have archives, so every other index is expected to fail to
			// open.
			return index == 0 || index == 4;
		}

		[[nodiscard]] String FaceOf(const FontData& data)
		{
			// The buffer is zeroed so that a failed query leaves an empty name.
			wchar_t face[LF_FACESIZE] = {};
			::GetTextFaceW(data.dc, LF_FACESIZE, face);
			return face;
		}

		[[nodiscard]] FILETIME WriteTime(const String& path)
		{
			// The record is zeroed, so a file that cannot be queried reads as a zero write time
			// and fails the later comparison.
			WIN32_FILE_ATTRIBUTE_DATA attributes = {};
			::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes);
			return attributes.ftLastWriteTime;
		}

		void SetWriteTime(const String& path, const FILETIME& time)
		{
			// Write-attributes access is enough for SetFileTime. The ASSERT ends only this helper,
			// not the calling test.
			const HANDLE file = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
				nullptr, OPEN_EXISTING, 0, nullptr);
			ASSERT_NE(file, INVALID_HANDLE_VALUE);
			::SetFileTime(file, nullptr, nullptr, &time);
			::CloseHandle(file);
		}
	}

	TEST(BuiltinFontArchives, HoldTheTrueTypeFileNamedAfterTheStem)
	{
		for (size_t i = 0; i < std::size(detail::BuiltinFontFiles); ++i)
		{
			test::LogCapture log;
			// Each archive is addressed as "/" followed by BuiltinFontResourceBase plus the index.
			ZIPReader archive(L"/" + std::to_wstring(detail::BuiltinFontResourceBase + i));
			ASSERT_EQ(archive.isOpened(), IsCarried(i)) << i;
			if (archive.isOpened())
			{
				ASSERT_GE(archive.entryCount(), 1u);
				// The first entry must be the index's stem from BuiltinFontFiles with ".ttf"
				// appended.
				EXPECT_EQ(archive.entryNames()[0], String(detail::BuiltinFontFiles[i]) + L".ttf");
			}
		}
	}

	class BuiltinFonts : public test::StartedEngine
	{
	};

	TEST_F(BuiltinFonts, FirstStartInstallsTheCarriedFontsLaterStartsOnlyRegisterThem)
	{
		const test::TempFolder folder;
		{
			CFont component;
			test::LogCapture log;
			// The fonts are installed into a fresh temporary folder, so every carried font has to
			// be written here.
			component.installBuiltinFonts(folder.path());
			EXPECT_TRUE(log.lines().empty()) << "absent archives are not reported";
		}
		for (size_t i = 0; i < std::size(detail::BuiltinFontFiles); ++i)
		{
			// "/" binds tighter than "+", so this is the stem's path with ".ttf" appended. The
			// file must exist exactly for the carried indexes.
			EXPECT_EQ(test::FileExists(folder / detail::BuiltinFontFiles[i] + L".ttf"), IsCarried(i)) << i;
		}

		// An old write time survives only when the next start does not extract again.
		const String installed = folder / L"mplus-1p-medium.ttf";
		// A fixed last-write time, which extraction would replace if it rewrote the file.
		const FILETIME old = { 0x12340000u, 0x01D00000u };
		SetWriteTime(installed, old);
		CFont component;
		test::LogCapture log;
		component.installBuiltinFonts(folder.path());
		EXPECT_TRUE(log.lines().empty());
		const FILETIME after = WriteTime(installed);
		// Equal times show that the second start registered the existing file without writing it
		// again.
		EXPECT_EQ(::CompareFileTime(&old, &after), 0);
	}

	TEST_F(BuiltinFonts, FacesResolveToTheInstalledFonts)
	{
		auto* const fonts = static_cast<CFont*>(BrixEngine::GetFont());
		for (const String& family : { FontFamily::UmePlusPGothic, FontFamily::MPlus1pMedium })
		{
			const Font font(11, family);
			ASSERT_NE(font.id(), 0u) << family.narrow();
			EXPECT_EQ(FaceOf(*fonts->fontData(font.id())), family);
			// Japanese glyphs come from the face itself, with ink.
			EXPECT_GT(font.region(L"認証キャンセル").w, font.region(L"OK").w);
		}
	}

	TEST_F(BuiltinFonts, NullFontFaceIsServedByAFreeFont)
	{
		// The test prefix maps "Meiryo" to "UmePlus P Gothic": both lay text out alike.
		auto* const fonts = static_cast<CFont*>(BrixEngine::GetFont());
		EXPECT_EQ(FaceOf(*fonts->fontData(0)), String(L"Meiryo"));
		const Font substitute(24, FontFamily::UmePlusPGothic);
		const String text = L"Kestrova ようこそ";
		EXPECT_GT(fonts->region(0, text, 1.0).w, 0);
		// The null font's size is 24, so a substitute of size 24 must give the identical region.
		EXPECT_EQ(fonts->region(0, text, 1.0), substitute.region(text));
	}

	TEST_F(BuiltinFonts, LatinAndJapaneseLineMatchesTheGoldenImage)
	{
		// Only the top-left 384 by 32 pixels, where the line is drawn at (4, 4), are read back and
		// compared.
		constexpr Rect area(0, 0, 384, 32);
		IBrixGraphics* const graphics = BrixEngine::GetGraphics();
		graphics->clear();
		const Font font(12, FontFamily::UmePlusPGothic);
		font.draw(L"Kestrova ステージ 01:23 ようこそ", Vec2(4, 4), Color(255, 255, 255));
		ASSERT_TRUE(graphics->render());
		D3D11Device* const device = graphics->getDevice();
		const Image actual = test::ReadBack(device->getDevice(), device->getContext(),
			graphics->getRenderTarget()->getBackBuffer().getTexture2D(), area);
		test::ExpectMatchesGolden(actual, L"text_gui/font/golden/latin_japanese_line.png", L"text_line_actual.png", 8, 4);
	}
}
