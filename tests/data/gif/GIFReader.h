/*
 * Parses GIF bytes into a GIFFile: ReadGIF walks the header, the optional global table and then
 * the extension and image blocks through a ByteCursor, stopping at the trailer or at an unknown
 * introducer. A graphic control extension is held as pending and copied into the next image's
 * GIFFrame, then cleared. Each frame's sub-blocks are joined and DecodeLZW turns them into palette
 * indices, counting resets and recording whether every pixel was read.
 */
#pragma once
#include <array>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/types/Types.h"

// A small GIF reader for the tests: walks the blocks and decodes the LZW data on its own,
// so what the engine writes is checked by code that shares nothing with it.
namespace brx::test
{
	struct GIFFrame
	{
		uint8 controlPacked = 0;

		uint32 delay = 0;

		uint8 transparentIndex = 0;

		uint32 left = 0;

		uint32 top = 0;

		uint32 width = 0;

		uint32 height = 0;

		uint8 descriptorPacked = 0;

		std::vector<std::array<uint8, 3>> colourTable;

		uint8 minCodeSize = 0;

		std::vector<uint32> subBlockLengths;

		std::vector<uint8> data;

		// Decoded once the image's pixels were all read.
		std::vector<uint8> indices;

		// Clear codes met after the first one, before the last pixel.
		int32 resets = 0;

		bool decoded = false;
	};

	struct GIFFile
	{
		std::string signature;

		uint32 width = 0;

		uint32 height = 0;

		uint8 screenPacked = 0;

		std::vector<std::array<uint8, 3>> globalTable;

		bool looping = false;

		std::vector<GIFFrame> frames;

		bool trailer = false;

		// Bytes after the trailer, or where parsing stopped.
		size_t end = 0;
	};

	namespace detail
	{
		class ByteCursor
		{
		public:
			explicit ByteCursor(const std::string& bytes)
				: m_bytes(bytes) {}

			[[nodiscard]] bool has(const size_t count) const { return m_pos + count <= m_bytes.size(); }

			// Past the end it yields 0 without moving, so a truncated file reads as zeros.
			uint8 u8() { return has(1) ? static_cast<uint8>(m_bytes[m_pos++]) : 0; }

			uint32 u16()
			{
				const uint32 low = u8();
				return low | (u8() << 8);
			}

			std::string take(const size_t count)
			{
				const std::string part = m_bytes.substr(m_pos, count);
				m_pos += count;
				return part;
			}

			[[nodiscard]] size_t pos() const { return m_pos; }

		private:
			// Held by reference: the string must outlive the cursor.
			const std::string& m_bytes;

			size_t m_pos = 0;
		};

		inline std::vector<std::array<uint8, 3>> ReadTable(ByteCursor& in, const uint8 packed)
		{
			// The low three bits n give 2^(n+1) entries: packed 0x81 gives 4 entries, 12 bytes.
			std::vector<std::array<uint8, 3>> table(size_t(1) << ((packed & 7) + 1));
			for (auto& entry : table)
			{
				entry = { in.u8(), in.u8(), in.u8() };
			}
			return table;
		}

		inline void DecodeLZW(GIFFrame& frame)
		{
			const uint32 total = frame.width * frame.height;
			const uint32 clear = 1u << frame.minCodeSize;
			const uint32 end = clear + 1;
			std::vector<std::vector<uint8>> table;
			const auto reset = [&] {
				// Codes below clear stand for themselves; the clear and end slots stay empty, so
				// new entries start at clear + 2.
				table.assign(clear + 2, {});
				for (uint32 i = 0; i < clear; ++i)
				{
					table[i] = { static_cast<uint8>(i) };
				}
			};
			reset();
			int32 codeSize = frame.minCodeSize + 1;
			int32 previous = -1;
			size_t bit = 0;
			bool first = true;
			while (frame.indices.size() < total && bit + codeSize <= frame.data.size() * 8)
			{
				uint32 code = 0;
				for (int32 i = 0; i < codeSize; ++i, ++bit)
				{
					// Bits are read least significant first, across byte boundaries.
					code |= ((frame.data[bit / 8] >> (bit % 8)) & 1u) << i;
				}
				if (code == clear)
				{
					// A clear as the very first code is not counted: TinyGIF's 12-pixel frame has
					// six clears and so five resets.
					frame.resets += first ? 0 : 1;
					first = false;
					reset();
					codeSize = frame.minCodeSize + 1;
					previous = -1;
					continue;
				}
				first = false;
				if (code == end)
				{
					return;
				}
				std::vector<uint8> entry;
				if (code < table.size() && (code < clear || code > end))
				{
					entry = table[code];
				}
				else if (code == table.size() && previous >= 0)
				{
					// A code one past the table is the previous string plus that string's own
					// first index.
					entry = table[previous];
					entry.push_back(entry[0]);
				}
				else
				{
					// Any other code is corrupt: decoding stops and decoded stays false.
					return;
				}
				if (previous >= 0 && table.size() < 4096)
				{
					std::vector<uint8> added = table[previous];
					added.push_back(entry[0]);
					table.push_back(added);
					// Widen once the table fills the current width, up to 12 bits: with minimum
					// size 2 the table starts at 6 entries, and the second addition makes 8, so
					// codes become 4 bits.
					if (table.size() == (size_t(1) << codeSize) && codeSize < 12)
					{
						++codeSize;
					}
				}
				frame.indices.insert(frame.indices.end(), entry.begin(), entry.end());
				previous = static_cast<int32>(code);
			}
			// True only when exactly the frame's pixel count was produced.
			frame.decoded = frame.indices.size() == total;
		}
	}

	inline GIFFile ReadGIF(const std::string& bytes)
	{
		GIFFile file;
		detail::ByteCursor in(bytes);
		file.signature = in.take(6);
		file.width = in.u16();
		file.height = in.u16();
		file.screenPacked = in.u8();
		// Background colour index and pixel aspect ratio, both skipped.
		in.u8();
		in.u8();
		if (file.screenPacked & 0x80)
		{
			file.globalTable = detail::ReadTable(in, file.screenPacked);
		}

		GIFFrame pending;
		while (in.has(1))
		{
			const uint8 introducer = in.u8();
			if (introducer == 0x3B)
			{
				file.trailer = true;
				break;
			}
			if (introducer == 0x21)
			{
				const uint8 label = in.u8();
				std::string body;
				// Sub-blocks are joined until a zero length, or a length running past the end.
				for (uint8 length = in.u8(); length != 0 && in.has(length); length = in.u8())
				{
					body += in.take(length);
				}
				// A four-byte control body: packed flags, little-endian delay, transparent index.
				if (label == 0xF9 && body.size() == 4)
				{
					pending.controlPacked = static_cast<uint8>(body[0]);
					pending.delay = static_cast<uint8>(body[1]) | (static_cast<uint8>(body[2]) << 8);
					pending.transparentIndex = static_cast<uint8>(body[3]);
				}
				else if (label == 0xFF && body.substr(0, 11) == "NETSCAPE2.0")
				{
					file.looping = true;
				}
				continue;
			}
			// Anything but an extension, an image or the trailer ends parsing; end then marks
			// where.
			if (introducer != 0x2C)
			{
				break;
			}
			// The pending control block applies to this image only.
			GIFFrame frame = pending;
			pending = GIFFrame();
			frame.left = in.u16();
			frame.top = in.u16();
			frame.width = in.u16();
			frame.height = in.u16();
			frame.descriptorPacked = in.u8();
			if (frame.descriptorPacked & 0x80)
			{
				frame.colourTable = detail::ReadTable(in, frame.descriptorPacked);
			}
			frame.minCodeSize = in.u8();
			for (uint8 length = in.u8(); length != 0 && in.has(length); length = in.u8())
			{
				frame.subBlockLengths.push_back(length);
				const std::string block = in.take(length);
				frame.data.insert(frame.data.end(), block.begin(), block.end());
			}
			detail::DecodeLZW(frame);
			file.frames.push_back(std::move(frame));
		}
		file.end = in.pos();
		return file;
	}
}
