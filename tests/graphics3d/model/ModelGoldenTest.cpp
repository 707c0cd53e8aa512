#include <gtest/gtest.h>
#include "tests/graphics3d/forward/ForwardFixture.h"
#include "tests/graphics3d/model/CubeScene.h"
#include "tests/support/GoldenImage.h"

namespace brx
{
	namespace
	{
		constexpr Rect Region(0, 0, 96, 96);

		// Software rasterisers may round edges and filtered texels differently.
		constexpr int32 Tolerance = 8;

		constexpr size_t AllowedPixels = 8;

		using ModelFrames = test::ForwardFixture;
	}

	// The cube file's flat computed normals, its texture's orientation (the red cell at each face's
	// top left) and its material colour, as the renderer draws them.
	TEST_F(ModelFrames, TexturedCubeMatchesItsGoldenImage)
	{
		const uint32 cube = test::LoadCubeModel();
		ASSERT_NE(cube, 0u);
		ASSERT_EQ(BrixEngine::GetModel()->data(cube).nodes.size(), 1u);
		graphics->clear();
		forward->setViewport(Region);
		test::DrawCube(*forward, cube);
		test::ExpectMatchesGolden(composeAndRead(Region), L"graphics3d/model/golden/textured_cube.png", String(L"textured_cube_actual.png"),
			Tolerance, AllowedPixels);
		BrixEngine::GetModel()->release(cube);
	}
}
