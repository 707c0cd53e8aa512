#pragma once
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class IWriter;

	namespace gifIO
	{
		struct GIFWriterState
		{
			// Null when no file is open.
			IWriter* output = nullptr;

			// Per pixel: the colour written for it so far, then the index of the last frame.
			Array<uint8> previousFrame;

			bool firstFrame = true;

			// Set by the first write the output did not take whole.
			bool writeFailed = false;
		};

		struct Palette
		{
			int32 bitDepth = 8;

			uint8 red[256] = {};

			uint8 green[256] = {};

			uint8 blue[256] = {};

			// Internal nodes 1 .. 2^depth - 1: channel (0 r, 1 g, 2 b) and value of the split.
			uint8 treeSplitChannel[256] = {};

			uint8 treeSplit[256] = {};
		};

		// Frame modes: 1 and 2 keep the frame and write unchanged pixels as transparent;
		// 3 restores to the background and writes every pixel.
		inline constexpr int32 FrameModeKeep = 2;

		inline constexpr int32 FrameModeFull = 3;

		// A non-zero delay adds the looping extension.
		bool BeginFile(GIFWriterState& state, uint32 width, uint32 height, uint32 delay);

		// false when there is no output or a byte did not reach it.
		bool WriteFrame(GIFWriterState& state, const uint8* rgba, uint32 width, uint32 height, uint32 delay, int32 mode, int32 depth, bool dither);

		bool EndFile(GIFWriterState& state);

		// The palette of a frame; comparison (may be null) drops the pixels that did not change.
		void BuildPalette(const uint8* rgba, const uint8* comparison, uint32 width, uint32 height, int32 mode, int32 depth, bool dither, Palette& palette);

		// Searches from node 1; bestIndex and bestDistance carry the best entry so far.
		void FindNearestColor(const Palette& palette, int32 r, int32 g, int32 b, int32 node, int32& bestIndex, int32& bestDistance);

		void MapToPalette(const uint8* rgba, const uint8* comparison, uint32 width, uint32 height, int32 mode, const Palette& palette, uint8* out);

		void DitherToPalette(const uint8* rgba, const uint8* comparison, uint32 width, uint32 height, int32 mode, const Palette& palette, uint8* out);
	}
}
