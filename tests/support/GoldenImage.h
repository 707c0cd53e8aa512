#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include "tests/support/TextureReadBack.h"

namespace brx::test
{
	// Red where a channel is off by more than the tolerance, else the difference brightened;
	// black for images of different sizes.
	inline Image DiffImage(const Image& actual, const Image& expected, const int32 tolerance)
	{
		Image diff(actual.width(), actual.height(), Color(0, 0, 0));
		if (actual.size() != expected.size())
		{
			return diff;
		}
		for (int32 y = 0; y < actual.height(); ++y)
		{
			for (int32 x = 0; x < actual.width(); ++x)
			{
				const Color a = actual(x, y);
				const Color e = expected(x, y);
				const int32 d = std::max({ std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a) });
				const uint8 grey = static_cast<uint8>(std::min(d * 8, 255));
				diff(x, y) = d > tolerance ? Color(255, 0, 0) : Color(grey, grey, grey);
			}
		}
		return diff;
	}

	// Compares the image with a golden PNG under tests/ (path relative to it), allowing a few
	// pixels beyond the per-channel tolerance: software rasterisers round edges differently.
	// With BRX_UPDATE_GOLDEN set the golden image is written instead and the test skipped.
	// A mismatch keeps the image as <actualName> in the test's folder for a person to look at,
	// and the difference beside it with "_diff" before the extension.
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
		std::wstring diffName(actualName.begin(), actualName.end());
		const size_t dot = diffName.rfind(L'.');
		diffName.insert(dot == std::wstring::npos ? diffName.size() : dot, L"_diff");
		if (different > allowedPixels)
		{
			actual.save(actualName);
			DiffImage(actual, expected, tolerance).save(String(diffName));
		}
		EXPECT_LE(different, allowedPixels) << "see " << actualName.narrow() << " and its _diff in the test folder";
	}
}
