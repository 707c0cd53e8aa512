#include <gtest/gtest.h>
#include <optional>
#include "engine/core/color/Color.h"
#include "engine/data/archive/FileArchive.h"
#include "game/frame/TextureAtlas.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"

namespace
{
	using namespace brx;

	// Textures need the started engine's renderer.
	class TextureAtlasTest : public test::StartedEngineTest
	{
	protected:
		void SetUp() override
		{
			StartedEngineTest::SetUp();
			if (ready())
			{
				atlas.emplace();
			}
		}

		void TearDown() override
		{
			atlas.reset();
			StartedEngineTest::TearDown();
		}

		std::optional<TextureAtlas> atlas;
	};

	TEST_F(TextureAtlasTest, AFailedLoadKeepsTheEarlierImage)
	{
		if (!ready())
		{
			return;
		}
		const FileArchive archive(L"/1030");
		test::ConsoleCapture console;
		atlas->loadArchivedImage(L"cursor", L"Texture/cursor.png", archive);
		atlas->loadArchivedImage(L"cursor", L"Texture/missing.png", archive);

		EXPECT_EQ(atlas->images[L"cursor"].size(), Size(25, 25));
		EXPECT_EQ(console.text(), L"ImageLoad:cursor,Texture/cursor.png\nImageLoadError:cursor,Texture/missing.png\n");
	}

	TEST_F(TextureAtlasTest, ACutHasTheSizeAskedAndIsTransparentBeyondTheSource)
	{
		if (!ready())
		{
			return;
		}
		atlas->images[L"red"] = Image(4, 4, Color(255, 0, 0, 255));
		test::ConsoleCapture console;
		atlas->addTexture(L"corner", L"red", Point(2, 2), Size(4, 4));
		// An image never loaded cuts as a transparent picture of the size asked.
		atlas->addTexture(L"none", L"never", Point(0, 0), Size(3, 2));

		const Image& corner = atlas->getImage(L"corner");
		ASSERT_EQ(corner.size(), Size(4, 4));
		EXPECT_EQ(corner(1, 1), Color(255, 0, 0, 255));
		EXPECT_EQ(corner(2, 1), Color(0, 0, 0, 0));
		EXPECT_EQ(corner(1, 3), Color(0, 0, 0, 0));
		EXPECT_NE(atlas->getTexture(L"corner").id(), 0u);

		const Image& none = atlas->getImage(L"none");
		ASSERT_EQ(none.size(), Size(3, 2));
		EXPECT_EQ(none(2, 1), Color(0, 0, 0, 0));
		EXPECT_EQ(console.text(), L"AddTexture:corner,red,(2,2),(4,4)\nAddTexture:none,never,(0,0),(3,2)\n");
	}

	TEST_F(TextureAtlasTest, CuttingAgainReplacesWhileACopyKeepsTheOldPicture)
	{
		if (!ready())
		{
			return;
		}
		test::ConsoleCapture console;
		atlas->images[L"img"] = Image(8, 8, Color(0, 0, 255, 255));
		atlas->addTexture(L"t", L"img", Point(0, 0), Size(8, 8));
		const Texture earlier = atlas->getTexture(L"t");
		atlas->addTexture(L"t", L"img", Point(0, 0), Size(2, 2));

		EXPECT_NE(atlas->getTexture(L"t").id(), earlier.id());
		EXPECT_NE(earlier.id(), 0u);
		EXPECT_EQ(atlas->getImage(L"t").size(), Size(2, 2));

		atlas->clear();
		EXPECT_TRUE(atlas->getImage(L"t").isEmpty());
		EXPECT_TRUE(atlas->getTexture(L"t").isEmpty());
	}
}
