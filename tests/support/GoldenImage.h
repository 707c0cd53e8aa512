#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "tests/support/TextureReadBack.h"

namespace brx::test
{
	// Compares the image with a golden PNG under tests/ (path relative to it), allowing a few
	// pixels beyond the per-channel tolerance: software rasterisers round edges differently.
	// With BRX_UPDATE_GOLDEN set the golden image is written instead and the test skipped.
	// A mismatch keeps the image as <actualName> in the test's folder for a person to look at.
	inline void ExpectMatchesGolden(const Image& actual, const std::wstring& relativePath, const String& actualName,
		const int32 tolerance, const size_t allowedPixels)
	{
		ASSERT_FALSE(actual.isEmpty());
		const String golden = String(std::wstring(L"Z:" BRX_TEST_SOURCE_DIR L"/") + relativePath);
		if (std::getenv("BRX_UPDATE_GOLDEN"))
		{
			ASSERT_TRUE(actual.save(golden));
			GTEST_SKIP() << "golden image written";
		}
		const Image expected(golden);
		ASSERT_FALSE(expected.isEmpty()) << "missing golden image; run with BRX_UPDATE_GOLDEN=1";
		const size_t different = CountDifferentPixels(actual, expected, tolerance);
		if (different > allowedPixels)
		{
			actual.save(actualName);
		}
		EXPECT_LE(different, allowedPixels) << "see " << actualName.narrow() << " in the test folder";
	}
}
