/*
 * Reduces an RGBA frame to a palette of 2^depth entries and maps its pixels onto it. BuildPalette
 * copies the pixels and, when asked, keeps only those changed since the previous frame. It then
 * splits them by median along the widest channel, storing each split in a binary tree whose leaves
 * are entries. FindNearestColor walks that tree, and MapToPalette or DitherToPalette write each
 * pixel's chosen colour plus its index. Entry 0 is never matched, because it is the index of
 * unchanged and non-opaque pixels.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include "engine/data/image/gif/GIFWriter.h"

// Adaptive palettes by median cut, and the mapping of pixels to them.
namespace brx::gifIO
{
	namespace
	{
		// Equal to FrameModeFull: in this mode the previous frame is never compared, so every
		// pixel gets a colour.
		constexpr int32 FrameModeRestore = 3;

		[[nodiscard]] bool SameRGB(const uint8* a, const uint8* b) noexcept
		{
			return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
		}

		void SwapPixels(uint8* pixels, const uint32 a, const uint32 b) noexcept
		{
			uint8 temp[4];
			std::memcpy(temp, pixels + a * 4, 4);
			std::memcpy(pixels + a * 4, pixels + b * 4, 4);
			std::memcpy(pixels + b * 4, temp, 4);
		}

		// Moves the pixels whose r, g or b differ from the comparison to the front, in order;
		// only they need a colour of their own.
		[[nodiscard]] uint32 KeepChangedPixels(uint8* pixels, const uint8* comparison, const uint32 total) noexcept
		{
			uint32 count = 0;
			for (uint32 i = 0; i < total; ++i)
			{
				if (!SameRGB(pixels + i * 4, comparison + i * 4))
				{
					std::memmove(pixels + count * 4, pixels + i * 4, 4);
					++count;
				}
			}
			return count;
		}

		// Equal values go alternately to either side, so many equal pixels still split evenly.
		[[nodiscard]] uint32 PartitionPixels(uint8* pixels, const uint32 left, const uint32 right, const uint32 pivot, const int32 channel)
		{
			// Returns the pivot's final slot, with smaller-or-equal values before it and
			// greater-or-equal values after it. With four equal values, slot 1 moves to the front
			// and slots 0 and 2 stay, so the pivot lands at slot 1 instead of 0.
			const uint8 pivotValue = pixels[pivot * 4 + channel];
			SwapPixels(pixels, pivot, right - 1);
			uint32 store = left;
			bool sendEqualToFront = false;
			for (uint32 i = left; i < right - 1; ++i)
			{
				const uint8 value = pixels[i * 4 + channel];
				if (value < pivotValue)
				{
					SwapPixels(pixels, i, store++);
				}
				else if (value == pivotValue)
				{
					if (sendEqualToFront)
					{
						SwapPixels(pixels, i, store++);
					}
					sendEqualToFront = !sendEqualToFront;
				}
			}
			SwapPixels(pixels, store, right - 1);
			return store;
		}

		// Puts the k-th pixel by the channel at position k.
		void SelectMedian(uint8* pixels, uint32 left, uint32 right, const uint32 k, const int32 channel)
		{
			// Keeps the side holding k until the pivot lands on k or one slot remains; either way
			// k sits between smaller-or-equal and greater-or-equal values.
			while (left + 1 < right)
			{
				const uint32 p = PartitionPixels(pixels, left, right, left + (right - left) / 2, channel);
				if (k == p)
				{
					return;
				}
				if (k < p)
				{
					right = p;
				}
				else
				{
					left = p + 1;
				}
			}
		}

		void SetEntry(Palette& palette, const int32 entry, const uint8* pixels, const uint32 count, const bool dither)
		{
			const int32 last = (1 << palette.bitDepth) - 1;
			for (int32 c = 0; c < 3; ++c)
			{
				uint8 value;
				if (dither && (entry == 1 || entry == last))
				{
					// Extremes keep the dithered range reachable.
					uint8 extreme = pixels[c];
					for (uint32 i = 1; i < count; ++i)
					{
						const uint8 v = pixels[i * 4 + c];
						extreme = entry == 1 ? std::min(extreme, v) : std::max(extreme, v);
					}
					value = extreme;
				}
				else
				{
					uint64 sum = 0;
					for (uint32 i = 0; i < count; ++i)
					{
						sum += pixels[i * 4 + c];
					}
					// This is a rounded mean: values 10 and 11 give (21 + 1) / 2 = 11. count is
					// never zero, as SplitPalette calls this only with pixels left.
					value = static_cast<uint8>((sum + count / 2) / count);
				}
				(c == 0 ? palette.red : (c == 1 ? palette.green : palette.blue))[entry] = value;
			}
		}

		// Fills entries [first, end) from count pixels. split is the first entry of the upper half
		// and node the tree slot with children node * 2 and node * 2 + 1, so entry e ends as leaf
		// 2^depth + e. Entries left when the pixels run out stay zero.
		void SplitPalette(uint8* pixels, uint32 count, int32 first, const int32 end, int32 split, int32 distance, int32 node, const bool dither, Palette& palette)
		{
			// The upper half continues in the loop; the lower half recurses.
			while (first < end && count > 0)
			{
				if (end == first + 1)
				{
					SetEntry(palette, first, pixels, count, dither);
					return;
				}

				int32 range[3];
				for (int32 c = 0; c < 3; ++c)
				{
					uint8 low = 255;
					uint8 high = 0;
					for (uint32 i = 0; i < count; ++i)
					{
						low = std::min(low, pixels[i * 4 + c]);
						high = std::max(high, pixels[i * 4 + c]);
					}
					range[c] = high - low;
				}
				// The widest range wins. On ties green beats both others and blue beats red, so
				// ranges 10, 10, 5 choose green.
				int32 channel = 1;
				if (range[0] > range[1] && range[0] > range[2])
				{
					channel = 0;
				}
				else if (range[2] > range[1])
				{
					channel = 2;
				}

				// The lower half gets pixels in proportion to its entries: first 1, end 256 and
				// split 128 give count * 127 / 255, computed in 64 bits.
				const uint32 k = static_cast<uint32>(static_cast<uint64>(count) * (split - first) / (end - first));
				SelectMedian(pixels, 0, count, k, channel);
				palette.treeSplitChannel[node] = static_cast<uint8>(channel);
				// Pixels from k on hold at least this value and form the upper half, matching the
				// x >= value test in FindNearestColor.
				palette.treeSplit[node] = pixels[k * 4 + channel];

				SplitPalette(pixels, k, first, split, split - distance, distance / 2, node * 2, dither, palette);
				pixels += static_cast<size_t>(k) * 4;
				count -= k;
				first = split;
				split += distance;
				distance /= 2;
				node = node * 2 + 1;
			}
		}

		[[nodiscard]] int32 NearestEntry(const Palette& palette, const int32 r, const int32 g, const int32 b)
		{
			int32 bestIndex = 0;
			int32 bestDistance = 1000000;
			FindNearestColor(palette, r, g, b, 1, bestIndex, bestDistance);
			return bestIndex;
		}

		void WritePixel(uint8* out, const uint8 r, const uint8 g, const uint8 b, const uint8 index) noexcept
		{
			out[0] = r;
			out[1] = g;
			out[2] = b;
			out[3] = index;
		}
	}

	void BuildPalette(const uint8* rgba, const uint8* comparison, const uint32 width, const uint32 height, const int32 mode, const int32 depth, const bool dither, Palette& palette)
	{
		const uint32 total = width * height;
		Array<uint8> pixels(rgba, rgba + static_cast<size_t>(total) * 4);
		const uint32 count = (comparison && mode != FrameModeRestore) ? KeepChangedPixels(pixels.data(), comparison, total) : total;

		palette = Palette();
		palette.bitDepth = depth;
		const int32 entries = 1 << depth;
		SplitPalette(pixels.data(), count, 1, entries, entries / 2, entries / 4, 1, dither, palette);

		// The leftmost chain of halvings ends at this node with entry 1 alone in its range, so
		// SplitPalette stores no split here. Channel 0 with value 0 sends every colour to entry 1
		// and leaves entry 0 as the far child.
		const int32 leftmost = 1 << (depth - 1);
		palette.treeSplitChannel[leftmost] = 0;
		palette.treeSplit[leftmost] = 0;
		palette.red[0] = palette.green[0] = palette.blue[0] = 0;
	}

	void FindNearestColor(const Palette& palette, const int32 r, const int32 g, const int32 b, const int32 node, int32& bestIndex, int32& bestDistance)
	{
		const int32 entries = 1 << palette.bitDepth;
		// Leaves start at node 2^depth; entry 0 is skipped because it is the transparent index.
		if (node >= entries)
		{
			const int32 entry = node - entries;
			if (entry == 0)
			{
				return;
			}
			const int32 distance = std::abs(r - palette.red[entry]) + std::abs(g - palette.green[entry]) + std::abs(b - palette.blue[entry]);
			if (distance < bestDistance)
			{
				bestIndex = entry;
				bestDistance = distance;
			}
			return;
		}

		const int32 channel = palette.treeSplitChannel[node];
		const int32 value = palette.treeSplit[node];
		const int32 x = channel == 0 ? r : (channel == 1 ? g : b);
		const int32 nearChild = x >= value ? node * 2 + 1 : node * 2;
		const int32 farChild = x >= value ? node * 2 : node * 2 + 1;
		FindNearestColor(palette, r, g, b, nearChild, bestIndex, bestDistance);
		// Entries across the split come from pixels on that side, so they differ by at least |x -
		// value| in this channel; that subtree can only win when the best distance is larger.
		if (bestDistance > std::abs(x - value))
		{
			FindNearestColor(palette, r, g, b, farChild, bestIndex, bestDistance);
		}
	}

	void MapToPalette(const uint8* rgba, const uint8* comparison, const uint32 width, const uint32 height, const int32 mode, const Palette& palette, uint8* out)
	{
		const uint32 total = width * height;
		for (uint32 i = 0; i < total; ++i)
		{
			const uint8* pixel = rgba + i * 4;
			uint8* target = out + i * 4;
			// An unchanged pixel takes index 0, which WriteImageData marks transparent, and keeps
			// its old colour so the next frame compares against what is shown.
			if (mode != FrameModeRestore && comparison && SameRGB(comparison + i * 4, pixel))
			{
				// comparison may be out itself: copy before writing the index.
				const uint8* kept = comparison + i * 4;
				WritePixel(target, kept[0], kept[1], kept[2], 0);
			}
			else if (pixel[3] == 255)
			{
				const int32 index = NearestEntry(palette, pixel[0], pixel[1], pixel[2]);
				WritePixel(target, palette.red[index], palette.green[index], palette.blue[index], static_cast<uint8>(index));
			}
			else
			{
				WritePixel(target, 0, 0, 0, 0);
			}
		}
	}

	void DitherToPalette(const uint8* rgba, const uint8* comparison, const uint32 width, const uint32 height, const int32 mode, const Palette& palette, uint8* out)
	{
		const uint32 total = width * height;
		Array<int32> values(static_cast<size_t>(total) * 4);
		for (size_t i = 0; i < values.size(); ++i)
		{
			values[i] = rgba[i] * 256;
		}

		// The Floyd–Steinberg weights 7, 3, 5 and 1 sixteenths go to the right, below-left, below
		// and below-right neighbours.
		struct Spread
		{
			int64 offset;

			int32 numerator;
		};
		// The below-left neighbour of the first column is the last pixel of the same row.
		const Spread spreads[4] = { { 1, 7 }, { static_cast<int64>(width) - 1, 3 }, { width, 5 }, { static_cast<int64>(width) + 1, 1 } };

		for (uint32 i = 0; i < total; ++i)
		{
			int32* value = values.data() + static_cast<size_t>(i) * 4;
			const int32 rounded[3] = { (value[0] + 127) / 256, (value[1] + 127) / 256, (value[2] + 127) / 256 };
			const uint8* kept = comparison ? comparison + i * 4 : nullptr;
			// Here no error is spread. out may be comparison itself: step i reads comparison slot
			// i before writing out slot i and writes no other slot, so later pixels still compare
			// against the previous frame.
			if (mode != FrameModeRestore && kept && kept[0] == rounded[0] && kept[1] == rounded[1] && kept[2] == rounded[2])
			{
				value[0] = rounded[0];
				value[1] = rounded[1];
				value[2] = rounded[2];
				value[3] = 0;
			}
			else if (rgba[i * 4 + 3] == 255)
			{
				const int32 index = NearestEntry(palette, rounded[0], rounded[1], rounded[2]);
				const int32 chosen[3] = { palette.red[index], palette.green[index], palette.blue[index] };
				for (int32 c = 0; c < 3; ++c)
				{
					const int32 error = value[c] - 256 * chosen[c];
					for (const Spread& spread : spreads)
					{
						const int64 position = static_cast<int64>(i) + spread.offset;
						if (position < static_cast<int64>(total))
						{
							int32& neighbour = values[static_cast<size_t>(position) * 4 + c];
							// The added error is never below -neighbour, so no channel drops under
							// zero.
							neighbour += std::max(-neighbour, error * spread.numerator / 16);
						}
					}
					value[c] = chosen[c];
				}
				value[3] = index;
			}
			else
			{
				value[0] = value[1] = value[2] = value[3] = 0;
			}
			for (int32 c = 0; c < 4; ++c)
			{
				out[i * 4 + c] = static_cast<uint8>(value[c]);
			}
		}
	}
}
