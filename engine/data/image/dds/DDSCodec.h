#pragma once
#include <array>
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/data/image/dds/DDSFormat.h"

namespace brx
{
	class Image;
	class IReader;
	class IWriter;

	namespace ddsIO
	{
		// Texels of a float texture read back from the GPU, row after row.
		template <class Texel>
		struct TexelGrid
		{
			Array<Texel> texels;

			uint32 width = 0;

			uint32 height = 0;
		};

		using Half = uint16;

		// The top level of the first face or slice; empty when the header is rejected.
		[[nodiscard]] Image Decode(IReader& reader);

		// Block formats need both sides to be multiples of 4.
		bool Encode(const Image& image, IWriter& writer, DDSFormat format);

		bool EncodeR16F(const TexelGrid<Half>& grid, IWriter& writer);

		bool EncodeR32F(const TexelGrid<float>& grid, IWriter& writer);

		bool EncodeRG16F(const TexelGrid<std::array<Half, 2>>& grid, IWriter& writer);

		bool EncodeRG32F(const TexelGrid<std::array<float, 2>>& grid, IWriter& writer);

		bool EncodeRGBA16F(const TexelGrid<std::array<Half, 4>>& grid, IWriter& writer);

		bool EncodeRGBA32F(const TexelGrid<std::array<float, 4>>& grid, IWriter& writer);

		struct PixelFormat
		{
			uint32 size = 0;

			uint32 flags = 0;

			uint32 fourCC = 0;

			uint32 rgbBitCount = 0;

			uint32 rBitMask = 0;

			uint32 gBitMask = 0;

			uint32 bBitMask = 0;

			uint32 aBitMask = 0;
		};

		// The DXGI format number of a legacy pixel format; 0 when it has none.
		[[nodiscard]] uint32 FormatFromPixelFormat(const PixelFormat& pixelFormat);

		// Bits per pixel of a DXGI format number; 0 when unknown.
		[[nodiscard]] uint32 PixelBits(uint32 dxgiFormat);

		[[nodiscard]] float HalfToFloat(Half half);
	}
}
