/*
 * Tests the D3D11 texture component (IBrixTexture) through the Texture, DynamicTexture and
 * RenderTexture handles. The fixture takes the component after the engine starts. Its read copies
 * a texture's full size back to an Image with test::ReadBack, and describe fetches the D3D11
 * description. The cases cover the null texture at id 0, mip counts and image chains, the engine's
 * built-in textures, dynamic creation and data-size checks, clipped region fills, glyph writes
 * into alpha atlases, clearing and saving render textures, handle lifetime, and texture regions.
 */
#include <gtest/gtest.h>
#include <optional>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/renderer2d/IBrixRenderer2D.h"
#include "engine/graphics2d/texture/CTextureD3D11.h"
#include "engine/graphics2d/texture/Texture.h"
#include "tests/graphics2d/StartedEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextureReadBack.h"

namespace brx
{
	namespace
	{
		class TextureComponent : public test::StartedEngine
		{
		protected:
			void SetUp() override
			{
				StartedEngine::SetUp();
				// When the base setup skipped or failed, textures stays null, and the test body is
				// not expected to run.
				if (!IsSkipped() && !HasFatalFailure())
				{
					textures = BrixEngine::GetTexture();
				}
			}

			[[nodiscard]] Image read(const uint32 id) const
			{
				D3D11Device* const device = BrixEngine::GetGraphics()->getDevice();
				// The size comes from the component, so read always covers the whole texture.
				const Size size = textures->getSize(id);
				return test::ReadBack(device->getDevice(), device->getContext(), textures->getTexture2D(id), Rect(0, 0, size.x, size.y));
			}

			[[nodiscard]] static D3D11_TEXTURE2D_DESC describe(ID3D11Texture2D* texture)
			{
				D3D11_TEXTURE2D_DESC desc = {};
				// A null texture yields a zero-filled description, so its MipLevels reads 0.
				if (texture)
				{
					texture->GetDesc(&desc);
				}
				return desc;
			}

			IBrixTexture* textures = nullptr;
		};
	}

	TEST_F(TextureComponent, NullTextureIsSixteenSquareYellow)
	{
		const Texture empty;
		EXPECT_EQ(empty.size(), Size(16, 16));
		// Id 0 is the null texture a default Texture refers to. Pixel (7, 7) lies inside the 16×16
		// square.
		const Image pixels = read(0);
		ASSERT_FALSE(pixels.isEmpty());
		EXPECT_EQ(pixels(7, 7), Color(255, 255, 0, 255));
	}

	TEST_F(TextureComponent, MipLevelsFromImages)
	{
		const struct
		{
			Size size;
			TextureDesc desc;
			uint32 levels;
			DXGI_FORMAT format;
		} cases[] = {
			{ Size(256, 256), TextureDesc::Mipped, 9, DXGI_FORMAT_R8G8B8A8_UNORM },
			{ Size(300, 10), TextureDesc::MippedSRGB, 4, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB },
			{ Size(128, 32), TextureDesc::Mipped, 6, DXGI_FORMAT_R8G8B8A8_UNORM },
			{ Size(256, 256), TextureDesc::Unmipped, 1, DXGI_FORMAT_R8G8B8A8_UNORM },
		};
		// The expected counts follow floor(log2(smaller side)) + 1. For 256×256: 8 + 1 = 9. For
		// 300×10: the smaller side 10 gives 3 + 1 = 4. For 128×32: 5 + 1 = 6.
		for (const auto& c : cases)
		{
			// MippedSRGB selects the _SRGB format. Unmipped keeps a single level.
			const Texture texture(Image(c.size.x, c.size.y, Color(1, 2, 3)), c.desc);
			ASSERT_FALSE(texture.isEmpty());
			const D3D11_TEXTURE2D_DESC desc = describe(textures->getTexture2D(texture.id()));
			EXPECT_EQ(desc.MipLevels, c.levels) << c.size.x << "x" << c.size.y;
			EXPECT_EQ(desc.Format, c.format);
			// hasMipmaps is true exactly when more than one level was created.
			EXPECT_EQ(textures->hasMipmaps(texture.id()), c.levels > 1);
		}
		// A 1×50 size has a smaller side of 1, so only the base level is made.
		EXPECT_EQ(TextureData11::mipLevelCount(1, 50), 1u);
	}

	TEST_F(TextureComponent, MipImagesAndTheirChecks)
	{
		test::LogCapture log;
		Array<Image> shadows;
		// Side halves from 256 down to 8, giving six images and so six levels, not the nine a
		// generated chain would have.
		for (int32 side = 256; side >= 8; side /= 2)
		{
			shadows.emplace_back(side, side, Color(0, 0, 0, 128));
		}
		const Texture mipped(shadows, TextureDesc::Mipped);
		EXPECT_EQ(describe(textures->getTexture2D(mipped.id())).MipLevels, 6u);
		// A one-image array with Unmipped gives a single level.
		const Texture single(Array<Image>{ Image(8, 8) }, TextureDesc::Unmipped);
		EXPECT_EQ(describe(textures->getTexture2D(single.id())).MipLevels, 1u);

		// An empty array yields an empty texture and logs the component's message about an empty
		// image.
		EXPECT_TRUE(Texture(Array<Image>{}, TextureDesc::Mipped).isEmpty());
		EXPECT_TRUE(log.contains(L"CTextureD3D11: 空の Image から Texture を作成することはできません。"));
		// The second level must be half of 8, that is 4×4. A 3×3 level makes the whole creation
		// fail.
		EXPECT_TRUE(Texture(Array<Image>{ Image(8, 8), Image(3, 3) }, TextureDesc::Mipped).isEmpty()) << "a level of the wrong size";
		EXPECT_TRUE(Texture(Image()).isEmpty());
	}

	TEST_F(TextureComponent, TheEngineTexturesAreLoaded)
	{
		IBrixRenderer2D* const renderer = BrixEngine::GetRenderer2D();
		const Texture circle = renderer->getCircleTexture();
		EXPECT_EQ(circle.size(), Size(128, 128));
		// The circle's 8 levels match the generated count for 128. The shadow's 6 match the six
		// archived sizes from 256 down to 8.
		EXPECT_EQ(describe(textures->getTexture2D(circle.id())).MipLevels, 8u);
		const Texture shadow = renderer->getBoxShadowTexture();
		EXPECT_EQ(shadow.size(), Size(256, 256));
		EXPECT_EQ(describe(textures->getTexture2D(shadow.id())).MipLevels, 6u);
		const Image pixels = read(circle.id());
		ASSERT_FALSE(pixels.isEmpty());
		// The circle is opaque at its centre and transparent in the corner.
		EXPECT_EQ(pixels(64, 64).a, 255);
		EXPECT_EQ(pixels(0, 0).a, 0);
	}

	TEST_F(TextureComponent, DynamicTexturesAndTheirDataChecks)
	{
		test::LogCapture log;
		// 16384 bytes is 64 × 64 × 4, and a row pitch of 256 is 64 × 4.
		Array<uint8> data(16384, 7);
		// A null source with zero size creates a texture with no initial data. A null source with
		// a non-zero size is rejected and logged.
		EXPECT_NE(textures->createDynamic(64, 64, nullptr, 0, 0, DXGI_FORMAT_R8G8B8A8_UNORM), 0u);
		EXPECT_EQ(textures->createDynamic(64, 64, nullptr, 16, 256, DXGI_FORMAT_R8G8B8A8_UNORM), 0u);
		EXPECT_TRUE(log.contains(L"CTextureD3D11: 空の src から Texture を作成することはできません。"));
		// One byte short of a whole image is rejected.
		EXPECT_EQ(textures->createDynamic(64, 64, data.data(), 16383, 256, DXGI_FORMAT_R8G8B8A8_UNORM), 0u);
		const uint32 id = textures->createDynamic(64, 64, data.data(), 16384, 256, DXGI_FORMAT_R8G8B8A8_UNORM);
		ASSERT_NE(id, 0u);
		// Every byte is 7, so all four channels read back as 7.
		EXPECT_EQ(read(id)(10, 10), Color(7, 7, 7, 7));
		// Created from a raw id with no handle, so it must be released by hand.
		textures->release(id);

		DynamicTexture texture;
		// Filling with an empty image fails. A valid image fills the texture and gives it that
		// image's 8×4 size.
		EXPECT_FALSE(texture.fill(Image()));
		EXPECT_TRUE(texture.fill(Image(8, 4, Color(9, 8, 7, 6))));
		EXPECT_EQ(texture.size(), Size(8, 4));
		EXPECT_EQ(read(texture.id())(3, 3), Color(9, 8, 7, 6));
	}

	TEST_F(TextureComponent, RegionFillsClipToTheTexture)
	{
		DynamicTexture texture(8, 8);
		const Color black(0, 0, 0, 255);
		// Each fill of the 8×8 texture passes one black RGBA pixel of 4 bytes.
		ASSERT_TRUE(textures->fillColor(texture.id(), &black, 4, true));
		const Image source(8, 8, Color(200, 100, 50, 255));
		const struct
		{
			const char* name;
			Rect rect;
			bool painted[2]; // pixels (7, 7) and (0, 0)
		} cases[] = {
			{ "wholly above and left: nothing", Rect(-20, -20, 5, 5), { false, false } },
			{ "past the right and bottom edges", Rect(6, 6, 10, 10), { true, false } },
			{ "starting beyond the width", Rect(9, 0, 2, 2), { false, false } },
			{ "reaching in from the top left", Rect(-2, -2, 3, 3), { false, true } },
		};
		// Rects are x, y, width, height and are clipped to 8×8. (6, 6, 10, 10) keeps only 6..7 and
		// so reaches (7, 7). (-2, -2, 3, 3) keeps only column and row 0.
		for (const auto& c : cases)
		{
			// The texture is reset to black each time, so paint from an earlier case cannot show.
			ASSERT_TRUE(textures->fillColor(texture.id(), &black, 4, true));
			// The source row pitch is 32 bytes, 8 pixels × 4. A region clipped to nothing still
			// returns true.
			EXPECT_TRUE(textures->fillRegion(texture.id(), source.data(), source.size_bytes(), 4, 32, c.rect, true)) << c.name;
			const Image pixels = read(texture.id());
			EXPECT_EQ(pixels(7, 7) != black, c.painted[0]) << c.name;
			EXPECT_EQ(pixels(0, 0) != black, c.painted[1]) << c.name;
		}
		const Color white(255, 255, 255, 255);
		// A colour fill wholly outside succeeds and changes nothing, so (0, 0) still holds the
		// previous case's source colour.
		EXPECT_TRUE(textures->fillRegionColor(texture.id(), &white, 4, Rect(-20, -20, 5, 5), true));
		EXPECT_EQ(read(texture.id())(0, 0), Color(200, 100, 50, 255));
		// Half the source bytes cannot cover the 8×8 source, and the fill fails.
		EXPECT_FALSE(textures->fillRegion(texture.id(), source.data(), source.size_bytes() / 2, 4, 32, Rect(0, 0, 2, 2), true)) << "not a whole image";
	}

	TEST_F(TextureComponent, GlyphsAreWrittenIntoAlphaAtlases)
	{
		test::LogCapture log;
		// A8_UNORM stores one byte per pixel.
		DynamicTexture atlas(16, 4, DXGI_FORMAT_A8_UNORM);
		ASSERT_FALSE(atlas.isEmpty());
		const uint8 grey[4] = { 64, 32, 0, 0 };
		// With mode 6, the values 64 and 32 come out as 255 and 127.
		ASSERT_TRUE(textures->mapFont(atlas, Rect(0, 0, 2, 1), grey, 4, 6));
		const uint8 bits[4] = { 0x80, 0, 0, 0 };
		// With mode 1 the source is one bit per pixel: 0x80 sets only the first of eight pixels,
		// to 255.
		ASSERT_TRUE(textures->mapFont(atlas, Rect(0, 1, 8, 1), bits, 4, 1));
		const uint8 levels16[4] = { 16, 0, 0, 0 };
		// With mode 5, the value 16 comes out as 255.
		ASSERT_TRUE(textures->mapFont(atlas, Rect(0, 2, 1, 1), levels16, 4, 5));

		D3D11Device* const device = BrixEngine::GetGraphics()->getDevice();
		D3D11_TEXTURE2D_DESC desc = describe(textures->getTexture2D(atlas.id()));
		// The atlas cannot be read by the CPU directly, so it is copied into a staging texture
		// with read access and mapped.
		desc.Usage = D3D11_USAGE_STAGING;
		desc.BindFlags = 0;
		desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
		ComPtr<ID3D11Texture2D> staging;
		ASSERT_TRUE(SUCCEEDED(device->getDevice()->CreateTexture2D(&desc, nullptr, staging.put())));
		device->getContext()->CopyResource(staging.get(), textures->getTexture2D(atlas.id()));
		D3D11_MAPPED_SUBRESOURCE mapped = {};
		ASSERT_TRUE(SUCCEEDED(device->getContext()->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped)));
		const auto* p = static_cast<const uint8*>(mapped.pData);
		EXPECT_EQ(p[0], 255);
		EXPECT_EQ(p[1], 127);
		// Rows are addressed through RowPitch, because the mapped rows can be wider than 16 bytes.
		EXPECT_EQ(p[mapped.RowPitch], 255);
		EXPECT_EQ(p[mapped.RowPitch + 1], 0);
		EXPECT_EQ(p[2 * mapped.RowPitch], 255);
		device->getContext()->Unmap(staging.get(), 0);

		// A Texture made from an Image is not dynamic, so mapFont refuses it and logs.
		const Texture immutable(Image(4, 4));
		EXPECT_FALSE(textures->mapFont(immutable, Rect(0, 0, 1, 1), grey, 4, 6));
		EXPECT_TRUE(log.contains(L"failed: CTextureD3D11::mapFont() Texture usage が Dyanmic ではありません。"));
	}

	TEST_F(TextureComponent, ClearsAndSavesRenderTextures)
	{
		const struct
		{
			DXGI_FORMAT format;
			uint8 expected;
		} cases[] = { { DXGI_FORMAT_R8G8B8A8_UNORM, 128 }, { DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 128 } };
		for (const auto& c : cases)
		{
			// An sRGB target takes the colour linearised and stores it encoded again.
			const RenderTexture target(4, 4, ColorF(0.5, 0.5, 0.5, 1.0), c.format);
			EXPECT_NEAR(read(target.id())(1, 1).r, c.expected, 2) << c.format;
		}

		test::TempFolder folder;
		test::LogCapture log;
		const RenderTexture target(4, 4, ColorF(1, 0, 0, 1));
		// The red target is written as DDS and loaded back as an Image to check a pixel.
		EXPECT_TRUE(textures->saveDDS(target.id(), folder.path() + L"/target.dds"));
		EXPECT_EQ(Image(folder.path() + L"/target.dds")(2, 2), Color(255, 0, 0, 255));
		// The 2×2 BGRA texture is made without data; its pitch is 2 × 4 = 8. saveDDS rejects its
		// format and logs.
		const uint32 bgra = textures->createFromData(2, 2, nullptr, 0, 8, DXGI_FORMAT_B8G8R8A8_UNORM);
		EXPECT_FALSE(textures->saveDDS(bgra, folder.path() + L"/bgra.dds"));
		EXPECT_TRUE(log.contains(L"TextureData11::saveDDS() : 保存に対応していないフォーマットです。"));
	}

	TEST_F(TextureComponent, HandlesShareAndReleaseTheirId)
	{
		uint32 id = 0;
		{
			Texture first(Image(4, 4));
			id = first.id();
			// The copy shares the id, so clearing first does not release it.
			Texture copy = first;
			first = Texture();
			// Released ids resolve to the same D3D texture as id 0, so a difference means the id
			// is still alive.
			EXPECT_NE(textures->getTexture2D(id), textures->getTexture2D(0)) << "the copy keeps it alive";
		}
		EXPECT_EQ(textures->getTexture2D(id), textures->getTexture2D(0)) << "released with its last copy";

		Texture survivor(Image(4, 4));
		// The engine goes first while survivor still holds an id, so its destructor runs with no
		// component.
		m_engine.reset();
		// Destroyed after the engine: releases nothing and does not fail.
	}

	TEST_F(TextureComponent, RegionsOfATexture)
	{
		const Texture texture(Image(40, 20));
		// The region (10, 5, 20, 10) on 40×20 gives uv 10/40 = 0.25, 5/20 = 0.25, 30/40 = 0.75 and
		// 15/20 = 0.75.
		const TextureRegion region = texture(10, 5, 20, 10);
		EXPECT_EQ(region.uvRect, FloatRect(0.25f, 0.25f, 0.75f, 0.75f));
		EXPECT_EQ(region.size, Vec2(20, 10));
		// repeat over 80×20 gives uv right 80/40 = 2 and bottom 20/20 = 1, so the texture tiles
		// twice across.
		EXPECT_EQ(texture.repeat(80, 20).uvRect, FloatRect(0, 0, 2, 1));
		// resize changes only the drawn size, and the uv stays the full texture.
		EXPECT_EQ(texture.resize(Vec2(5, 5)).uvRect, FloatRect(0, 0, 1, 1));
		// scale multiplies the size: 20 × 2 = 40 and 10 × 3 = 30.
		EXPECT_EQ(region.scale(2, 3).size, Vec2(40, 30));
		// A 5×5 rect is expected to give the centre (2, 2), not 2.5.
		EXPECT_EQ(Rect(0, 0, 5, 5)(texture).center, Vec2(2, 2));
	}
}
