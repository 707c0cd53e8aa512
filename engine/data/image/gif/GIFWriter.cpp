/*
 * Writes a GIF89a stream to an IWriter. BeginFile writes the header and optional looping block and
 * sizes the previous-frame buffer. Each WriteFrame builds a palette, maps the pixels into that
 * buffer and LZW-encodes the indices, and EndFile writes the trailer and frees the buffer. Every
 * byte goes through Put, which marks a short write in writeFailed rather than stopping, so each
 * step returns whether everything written so far arrived.
 */
#include "engine/data/image/gif/GIFWriter.h"
#include <cstring>
#include <memory>
#include "engine/data/io/IWriter.h"

namespace brx::gifIO
{
	namespace
	{
		void Put(GIFWriterState& state, const void* bytes, const size_t size)
		{
			if (state.output->write(bytes, size) != size)
			{
				state.writeFailed = true;
			}
		}

		void PutByte(GIFWriterState& state, const uint8 value)
		{
			Put(state, &value, 1);
		}

		void PutU16(GIFWriterState& state, const uint32 value)
		{
			const uint8 bytes[2] = { static_cast<uint8>(value), static_cast<uint8>(value >> 8) };
			Put(state, bytes, 2);
		}

		// Codes packed least-significant bit first, gathered into sub-blocks of at most 255 bytes.
		struct CodeBuffer
		{
			// At most 7 pending bits plus a 12-bit code are held, so 32 bits suffice.
			uint32 bits = 0;

			int32 bitCount = 0;

			uint8 chunk[255] = {};

			uint32 count = 0;
		};

		void FlushBlock(GIFWriterState& state, CodeBuffer& buffer)
		{
			PutByte(state, static_cast<uint8>(buffer.count));
			Put(state, buffer.chunk, buffer.count);
			buffer.count = 0;
		}

		void PushByte(GIFWriterState& state, CodeBuffer& buffer, const uint8 value)
		{
			buffer.chunk[buffer.count++] = value;
			// Sub-blocks carry a one-byte length, so none may exceed 255 bytes.
			if (buffer.count == 255)
			{
				FlushBlock(state, buffer);
			}
		}

		void WriteCode(GIFWriterState& state, CodeBuffer& buffer, const uint32 code, const int32 size)
		{
			buffer.bits |= code << buffer.bitCount;
			buffer.bitCount += size;
			while (buffer.bitCount >= 8)
			{
				PushByte(state, buffer, static_cast<uint8>(buffer.bits));
				buffer.bits >>= 8;
				buffer.bitCount -= 8;
			}
		}

		// Completes the last byte with zero bits and ends the data with an empty sub-block.
		void FinishCodes(GIFWriterState& state, CodeBuffer& buffer)
		{
			if (buffer.bitCount > 0)
			{
				PushByte(state, buffer, static_cast<uint8>(buffer.bits));
				buffer.bits = 0;
				buffer.bitCount = 0;
			}
			if (buffer.count > 0)
			{
				FlushBlock(state, buffer);
			}
			PutByte(state, 0);
		}

		void WriteColorTable(GIFWriterState& state, const Palette& palette)
		{
			const int32 entries = 1 << palette.bitDepth;
			Array<uint8> table(static_cast<size_t>(entries) * 3);
			for (int32 i = 1; i < entries; ++i)
			{
				table[i * 3 + 0] = palette.red[i];
				table[i * 3 + 1] = palette.green[i];
				table[i * 3 + 2] = palette.blue[i];
			}
			Put(state, table.data(), table.size());
		}

		// frame holds each pixel's palette index in its fourth byte.
		void WriteImageData(GIFWriterState& state, const uint8* frame, const uint32 left, const uint32 top, const uint32 width, const uint32 height,
			const uint32 delay, const int32 mode, const Palette& palette)
		{
			const int32 depth = palette.bitDepth;
			// This is the graphic control block: packed 9 is disposal 2 (restore to background)
			// and 5 is disposal 1 (keep), each with the transparency flag; the zero after the
			// delay makes index 0 transparent.
			const uint8 extension[4] = { 0x21, 0xF9, 0x04, static_cast<uint8>(mode == FrameModeFull ? 9 : 5) };
			Put(state, extension, 4);
			PutU16(state, delay);
			const uint8 extensionEnd[2] = { 0, 0 };
			Put(state, extensionEnd, 2);

			PutByte(state, 0x2C);
			PutU16(state, left);
			PutU16(state, top);
			PutU16(state, width);
			PutU16(state, height);
			// The local colour table flag plus its size: depth 8 gives 0x87, a table of 256
			// entries.
			PutByte(state, static_cast<uint8>(0x80 + depth - 1));
			WriteColorTable(state, palette);

			PutByte(state, static_cast<uint8>(depth));
			// At depth 8 the clear code is 256 and the end code 257, codes start at 9 bits, and
			// the first new code is 258.
			const uint32 clearCode = 1u << depth;
			const uint32 endCode = clearCode + 1;
			int32 codeSize = depth + 1;
			uint32 nextCode = endCode;
			// (prefix code, index) -> code; 0 is free since no entry ever gets code 0.
			constexpr size_t DictionarySize = 4096 * 256;
			const std::unique_ptr<uint16[]> dictionary = std::make_unique<uint16[]>(DictionarySize);

			CodeBuffer codes;
			WriteCode(state, codes, clearCode, codeSize);
			int32 current = -1;
			const uint32 total = width * height;
			for (uint32 i = 0; i < total; ++i)
			{
				const uint8 index = frame[i * 4 + 3];
				if (current < 0)
				{
					current = index;
					continue;
				}
				// Rows are indexed by codes up to 4095 and columns by the 256 possible indices.
				uint16& entry = dictionary[static_cast<size_t>(current) * 256 + index];
				if (entry)
				{
					current = entry;
					continue;
				}
				WriteCode(state, codes, static_cast<uint32>(current), codeSize);
				++nextCode;
				entry = static_cast<uint16>(nextCode);
				// At depth 8 the width grows to 10 bits when nextCode reaches 512.
				if (nextCode >= (1u << codeSize))
				{
					++codeSize;
				}
				// 4095 is the last 12-bit code; a clear code resets the table on both sides.
				if (nextCode == 4095)
				{
					WriteCode(state, codes, clearCode, codeSize);
					std::memset(dictionary.get(), 0, DictionarySize * sizeof(uint16));
					codeSize = depth + 1;
					nextCode = endCode;
				}
				current = index;
			}
			if (current >= 0)
			{
				WriteCode(state, codes, static_cast<uint32>(current), codeSize);
			}
			// After this clear the decoder reads depth + 1 bits, the width the end code is written
			// in.
			WriteCode(state, codes, clearCode, codeSize);
			WriteCode(state, codes, endCode, depth + 1);
			FinishCodes(state, codes);
		}
	}

	bool BeginFile(GIFWriterState& state, const uint32 width, const uint32 height, const uint32 delay)
	{
		if (!state.output)
		{
			return false;
		}
		state.firstFrame = true;
		state.writeFailed = false;
		// Zeros fill the buffer; the first frame does not compare against it.
		state.previousFrame.assign(static_cast<size_t>(width) * height * 4, 0);

		Put(state, "GIF89a", 6);
		PutU16(state, width);
		PutU16(state, height);
		// 0xF0 sets the global table flag, an 8-bit colour resolution and a 2-entry table. The 6
		// zero bytes of that table follow the background index and aspect bytes.
		const uint8 screen[3] = { 0xF0, 0, 0 };
		Put(state, screen, 3);
		const uint8 globalTable[6] = {};
		Put(state, globalTable, 6);
		if (delay != 0)
		{
			// This application extension sets a loop count of 0, which repeats forever.
			const uint8 looping[19] = { 0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0x00, 0x00, 0x00 };
			Put(state, looping, sizeof(looping));
		}
		return !state.writeFailed;
	}

	bool WriteFrame(GIFWriterState& state, const uint8* rgba, const uint32 width, const uint32 height, const uint32 delay, const int32 mode, const int32 depth, const bool dither)
	{
		// A frame larger than the file's would run past the previous-frame buffer.
		if (!state.output || static_cast<size_t>(width) * height * 4 > state.previousFrame.size() || depth < 1 || depth > 8)
		{
			return false;
		}
		// The mapping writes into the same buffer it compares against, leaving this frame's
		// colours and indices for the next call.
		uint8* frame = state.previousFrame.data();
		const uint8* previous = state.firstFrame ? nullptr : frame;
		state.firstFrame = false;

		Palette palette;
		// When dithering, the palette is built from every pixel, not only the changed ones.
		BuildPalette(rgba, dither ? nullptr : previous, width, height, mode, depth, dither, palette);
		if (dither)
		{
			DitherToPalette(rgba, previous, width, height, mode, palette, frame);
		}
		else
		{
			MapToPalette(rgba, previous, width, height, mode, palette, frame);
		}
		WriteImageData(state, frame, 0, 0, width, height, delay, mode, palette);
		return !state.writeFailed;
	}

	bool EndFile(GIFWriterState& state)
	{
		if (!state.output)
		{
			return false;
		}
		PutByte(state, 0x3B);
		// With the buffer empty, later WriteFrame calls fail its size check until BeginFile runs
		// again.
		state.previousFrame = Array<uint8>();
		return !state.writeFailed;
	}
}
