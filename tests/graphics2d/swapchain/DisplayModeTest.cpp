/*
 * Tests two swap-chain helpers with no device. ChooseDisplayMode keeps modes of the requested
 * size, prefers the refresh rate closest to 60 Hz, then stretched over unspecified over centred
 * scaling, and takes the first on a tie. ReadDisplayModeList is driven by a fake query that counts
 * and lists modes, so that a count changing between the two calls can be simulated.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "engine/graphics2d/swapchain/Core11SwapChain.h"

namespace brx
{
	namespace
	{
		[[nodiscard]] DXGI_MODE_DESC Mode(const UINT width, const UINT height, const UINT numerator, const UINT denominator, const DXGI_MODE_SCALING scaling, const DXGI_FORMAT format = DXGI_FORMAT_R8G8B8A8_UNORM)
		{
			DXGI_MODE_DESC mode = {};
			mode.Width = width;
			mode.Height = height;
			// A rational rate, so 59940 / 1000 is 59.94 Hz.
			mode.RefreshRate = { numerator, denominator };
			mode.Format = format;
			mode.Scaling = scaling;
			return mode;
		}
	}

	TEST(DisplayModeChoice, ClosestTo60HzThenStretchedScaling)
	{
		const DXGI_MODE_SCALING unspecified = DXGI_MODE_SCALING_UNSPECIFIED;
		const DXGI_MODE_SCALING stretched = DXGI_MODE_SCALING_STRETCHED;
		const DXGI_MODE_SCALING centered = DXGI_MODE_SCALING_CENTERED;
		const struct
		{
			const char* name;

			Array<DXGI_MODE_DESC> modes;

			Optional<size_t> chosen;
		} cases[] = {
			{ "60 Hz over 59.94 Hz", { Mode(800, 600, 59940, 1000, unspecified), Mode(800, 600, 60, 1, unspecified) }, 1u },
			{ "stretched over unspecified", { Mode(800, 600, 60, 1, unspecified), Mode(800, 600, 60, 1, stretched) }, 1u },
			{ "unspecified over centred", { Mode(800, 600, 60, 1, centered), Mode(800, 600, 60, 1, unspecified) }, 1u },
			{ "first of equals", { Mode(800, 600, 75, 1, centered), Mode(800, 600, 75, 1, centered, DXGI_FORMAT_B8G8R8A8_UNORM) }, 0u },
			{ "other sizes ignored", { Mode(1024, 768, 60, 1, stretched), Mode(800, 600, 50, 1, centered) }, 1u },
			{ "no mode of the size", { Mode(1024, 768, 60, 1, stretched) }, none },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.name);
			const Optional<DXGI_MODE_DESC> mode = detail::ChooseDisplayMode(c.modes, Size(800, 600));
			ASSERT_EQ(mode.has_value(), c.chosen.has_value());
			if (mode)
			{
				const DXGI_MODE_DESC& expected = c.modes[*c.chosen];
				// Fields are compared, not addresses, because the result is a copy.
				EXPECT_EQ(mode->RefreshRate.Numerator, expected.RefreshRate.Numerator);
				EXPECT_EQ(mode->Scaling, expected.Scaling);
				EXPECT_EQ(mode->Format, expected.Format);
			}
		}
	}

	// A display whose mode count changes under the reader, as when another program
	// switches modes between the count and the list.
	TEST(DisplayModeList, CountsAgainWhileTheListGrowsAndGivesUpOnFailure)
	{
		const struct
		{
			const char* name;

			// The mode count each count query sees, in turn; the list call fails with
			// MORE_DATA when the count grew since.
			std::vector<UINT> counts;

			HRESULT countResult;

			bool read;

			UINT modes;
		} cases[] = {
			{ "steady list", { 3, 3 }, S_OK, true, 3 },
			{ "no modes", { 0 }, S_OK, true, 0 },
			{ "grew once", { 2, 5, 5, 5 }, S_OK, true, 5 },
			{ "shrank once", { 4, 2 }, S_OK, true, 2 },
			{ "grows every time", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, S_OK, false, 0 },
			{ "count fails", { 3 }, DXGI_ERROR_NOT_CURRENTLY_AVAILABLE, false, 0 },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.name);
			size_t next = 0;
			UINT current = 0;
			// A null modes pointer means a count query; a list call fails with MORE_DATA if the
			// count grew past the caller's buffer.
			const detail::ModeListQuery query = [&](UINT& count, DXGI_MODE_DESC* modes) -> HRESULT
			{
				// Past its last entry the schedule repeats that entry.
				current = c.counts[std::min(next, c.counts.size() - 1)];
				++next;
				if (!modes)
				{
					count = current;
					return c.countResult;
				}
				if (current > count)
				{
					return DXGI_ERROR_MORE_DATA;
				}
				count = current;
				for (UINT i = 0; i < current; ++i)
				{
					modes[i] = Mode(640 + i, 480, 60, 1, DXGI_MODE_SCALING_UNSPECIFIED);
				}
				return S_OK;
			};
			// Starts with 7 entries, so the exact sizes expected below, including 0 on failure,
			// show the output is replaced.
			Array<DXGI_MODE_DESC> modes(7);
			EXPECT_EQ(detail::ReadDisplayModeList(query, modes), c.read);
			ASSERT_EQ(modes.size(), c.modes);
			for (UINT i = 0; i < c.modes; ++i)
			{
				// Widths of 640 + i show the modes come back in order.
				EXPECT_EQ(modes[i].Width, 640 + i);
			}
		}
	}
}
