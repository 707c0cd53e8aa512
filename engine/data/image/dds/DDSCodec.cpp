/*
 * Reads the top level of a DDS file into an 8-bit RGBA Image, and writes Images or raw float texel
 * grids as DDS. Decode reads the 128-byte header, and AcceptedFormat takes a DXGI format number
 * from either the 20-byte extension after the header or the legacy pixel format. Decode then
 * checks the sides and the bytes left, and only then allocates the Image and lets ConvertTopLevel
 * convert texels by format; later levels, faces and slices are never read. Encode and the
 * EncodeR*F functions fill a header with FillHeader and append the pixels, block-compressed
 * through DDSBlock for BC1 to BC3.
 */
#include "engine/data/image/dds/DDSCodec.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include "engine/core/format/Format.h"
#include "engine/core/logger/Logger.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/image/Image.h"
#include "engine/data/image/dds/DDSBlock.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::ddsIO
{
	namespace
	{
		// Includes the 4-byte magic; the header proper at offset 4 declares 124.
		constexpr uint32 HeaderBytes = 128;
		constexpr uint32 ExtensionBytes = 20;

		constexpr uint32 FlagHeight = 0x2;
		constexpr uint32 FlagDepth = 0x800000;

		constexpr uint32 PixelFourCC = 0x4;
		constexpr uint32 PixelRGB = 0x40;
		constexpr uint32 PixelLuminance = 0x20000;
		constexpr uint32 PixelAlpha = 0x2;

		constexpr uint32 Caps2CubeMap = 0x200;
		constexpr uint32 Caps2AllFaces = 0xFE00;

		constexpr uint32 MessageBlockSize = 94;

		// The first character lands in the lowest byte, so the value equals those four file bytes
		// as read by ReadU32 on a little-endian machine.
		constexpr uint32 MakeFourCC(const char (&code)[5]) noexcept
		{
			return static_cast<uint8>(code[0]) | (static_cast<uint8>(code[1]) << 8) | (static_cast<uint8>(code[2]) << 16)
				| (static_cast<uint32>(static_cast<uint8>(code[3])) << 24);
		}

		enum DXGIFormat : uint32
		{
			RGBA32Float = 2,
			RGBA16Float = 10,
			RG32Float = 16,
			RGBA8 = 28,
			RG16Float = 34,
			RG16Unorm = 35,
			R32Float = 41,
			R16Float = 54,
			BC1 = 71,
			BC2 = 74,
			BC3 = 77,
			B5G6R5 = 85,
			BGRA8 = 87,
			BGRX8 = 88,
		};

		[[nodiscard]] uint32 ReadU32(const uint8* bytes, const uint32 offset) noexcept
		{
			uint32 value;
			std::memcpy(&value, bytes + offset, sizeof(value));
			return value;
		}

		void WriteU32(uint8* bytes, const uint32 offset, const uint32 value) noexcept
		{
			std::memcpy(bytes + offset, &value, sizeof(value));
		}

		// Keeps the low 8 bits of the truncated value; out-of-range values give 0
		// as the processor's own conversion does, instead of undefined behaviour.
		[[nodiscard]] uint8 ScaleToByte(const float value) noexcept
		{
			// 1.0 gives 255; 2.0 gives 510, whose low byte is 254; NaN fails both comparisons and
			// gives 0.
			const float scaled = value * 255.0f;
			if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
			{
				return 0;
			}
			return static_cast<uint8>(static_cast<int32>(scaled));
		}

		struct Header
		{
			uint32 flags = 0;

			uint32 height = 0;

			uint32 width = 0;

			uint32 mipCount = 0;

			PixelFormat pixelFormat;

			uint32 caps2 = 0;
		};

		// Offsets count from the file start with the magic included, so the pixel-format block
		// starts at 76.
		[[nodiscard]] Header ParseHeader(const uint8* bytes) noexcept
		{
			Header header;
			header.flags = ReadU32(bytes, 8);
			header.height = ReadU32(bytes, 12);
			header.width = ReadU32(bytes, 16);
			header.mipCount = ReadU32(bytes, 28);
			header.pixelFormat.size = ReadU32(bytes, 76);
			header.pixelFormat.flags = ReadU32(bytes, 80);
			header.pixelFormat.fourCC = ReadU32(bytes, 84);
			header.pixelFormat.rgbBitCount = ReadU32(bytes, 88);
			header.pixelFormat.rBitMask = ReadU32(bytes, 92);
			header.pixelFormat.gBitMask = ReadU32(bytes, 96);
			header.pixelFormat.bBitMask = ReadU32(bytes, 100);
			header.pixelFormat.aBitMask = ReadU32(bytes, 104);
			header.caps2 = ReadU32(bytes, 112);
			return header;
		}

		// The DXGI format of the top level and its height; format 0 rejects the file.
		[[nodiscard]] uint32 AcceptedFormat(IReader& reader, const Header& header, uint32& height)
		{
			const PixelFormat& pixelFormat = header.pixelFormat;
			// This reads the extension from the reader, so it must run right after the header and
			// before any pixel data. DXGI numbers that PixelBits does not know, and 111 to 114,
			// are refused.
			if ((pixelFormat.flags & PixelFourCC) && pixelFormat.fourCC == MakeFourCC("DX10"))
			{
				uint8 extension[ExtensionBytes];
				if (reader.read(extension, ExtensionBytes) != ExtensionBytes)
				{
					return 0;
				}
				const uint32 format = ReadU32(extension, 0);
				const uint32 dimension = ReadU32(extension, 4);
				if (PixelBits(format) == 0 || (111 <= format && format <= 114))
				{
					return 0;
				}
				// Dimension 2 needs height 1 when the height flag is set and always decodes one
				// row; 3 is taken as is; 4 needs the depth flag; any other value is refused.
				switch (dimension)
				{
				case 2:
					if ((header.flags & FlagHeight) && header.height != 1)
					{
						return 0;
					}
					height = 1;
					return format;
				case 3:
					return format;
				case 4:
					return (header.flags & FlagDepth) ? format : 0;
				default:
					return 0;
				}
			}

			// A legacy cube map without the depth flag must carry every face bit; otherwise the
			// legacy pixel format alone decides.
			if ((header.caps2 & Caps2CubeMap) && !(header.flags & FlagDepth) && (header.caps2 & Caps2AllFaces) != Caps2AllFaces)
			{
				return 0;
			}
			return FormatFromPixelFormat(pixelFormat);
		}

		// Reads rows of texelBytes-sized texels and converts each texel to a pixel.
		template <class Convert>
		void ReadRows(IReader& reader, Image& image, const uint32 texelBytes, Convert convert)
		{
			// One row buffer serves every row and is zeroed first, so a short read gives zero
			// texels rather than the previous row's.
			Array<uint8> row(static_cast<size_t>(image.width()) * texelBytes);
			for (int32 y = 0; y < image.height(); ++y)
			{
				std::fill(row.begin(), row.end(), uint8(0));
				reader.read(row.data(), static_cast<int64>(row.size()));
				Color* pixels = image[y];
				for (int32 x = 0; x < image.width(); ++x)
				{
					pixels[x] = convert(row.data() + static_cast<size_t>(x) * texelBytes);
				}
			}
		}

		template <class Scalar>
		[[nodiscard]] float ChannelAt(const uint8* texel, const int32 index) noexcept
		{
			Scalar value;
			std::memcpy(&value, texel + index * sizeof(Scalar), sizeof(Scalar));
			if constexpr (std::is_same_v<Scalar, Half>)
			{
				return HalfToFloat(value);
			}
			else
			{
				return value;
			}
		}

		template <class Scalar, int32 Channels>
		[[nodiscard]] Color FloatTexel(const uint8* texel) noexcept
		{
			Color color(0, 0, 0, 255);
			// Indexing from &color.r treats r, g, b as consecutive bytes. Missing channels become
			// 255, so an R16F texel gives (r, 255, 255, 255).
			uint8* out = &color.r;
			for (int32 c = 0; c < 3; ++c)
			{
				out[c] = c < Channels ? ScaleToByte(ChannelAt<Scalar>(texel, c)) : 255;
			}
			if constexpr (Channels == 4)
			{
				color.a = ScaleToByte(ChannelAt<Scalar>(texel, 3));
			}
			return color;
		}

		// Whole blocks are read; pixels of partial blocks past the image's edge are dropped.
		void DecodeBlocks(IReader& reader, Image& image, const uint32 format)
		{
			// Blocks per side round up: width 5 needs 2 block columns, and the second contributes
			// min(4, 5 - 4) = 1 pixel column.
			const size_t blockBytes = format == BC1 ? 8 : 16;
			const int32 blocksX = (image.width() - 1) / 4 + 1;
			const int32 blocksY = (image.height() - 1) / 4 + 1;
			Array<uint8> blocks(static_cast<size_t>(blocksX) * blocksY * blockBytes);
			reader.read(blocks.data(), static_cast<int64>(blocks.size()));

			const uint8* block = blocks.data();
			Color tile[16];
			for (int32 by = 0; by < blocksY; ++by)
			{
				for (int32 bx = 0; bx < blocksX; ++bx, block += blockBytes)
				{
					// DecodeColorBlock leaves alpha alone, so the reused tile's alpha is reset to
					// 255 for each BC1 block. BC2 and BC3 keep the alpha part in the first 8 bytes
					// and the colour part in the second.
					if (format == BC1)
					{
						for (Color& pixel : tile)
						{
							pixel.a = 255;
						}
						DecodeColorBlock(block, tile);
					}
					else
					{
						(format == BC2 ? DecodeExplicitAlpha : DecodeInterpolatedAlpha)(block, tile);
						DecodeColorBlock(block + 8, tile);
					}
					const int32 columns = std::min(4, image.width() - bx * 4);
					const int32 rows = std::min(4, image.height() - by * 4);
					for (int32 y = 0; y < rows; ++y)
					{
						std::memcpy(image[by * 4 + y] + bx * 4, tile + y * 4, columns * sizeof(Color));
					}
				}
			}
		}

		void ReadWholeImage(IReader& reader, Image& image)
		{
			reader.read(image.data(), static_cast<int64>(image.size_bytes()));
		}

		// Bytes of the top level in a converted format; 0 for a format that is not converted.
		[[nodiscard]] int64 TopLevelBytes(const uint32 format, const uint32 width, const uint32 height) noexcept
		{
			// int64 keeps width × height from wrapping. BC sizes round each side up to whole
			// blocks, so 5 x 3 in BC1 is 2 × 1 × 8 = 16 bytes.
			const int64 pixels = static_cast<int64>(width) * height;
			switch (format)
			{
			case RGBA32Float:
				return pixels * 16;
			case RGBA16Float:
			case RG32Float:
				return pixels * 8;
			case RGBA8:
			case RG16Float:
			case RG16Unorm:
			case R32Float:
			case BGRA8:
			case BGRX8:
				return pixels * 4;
			case R16Float:
			case B5G6R5:
				return pixels * 2;
			case BC1:
			case BC2:
			case BC3:
				return static_cast<int64>((width + 3) / 4) * ((height + 3) / 4) * (format == BC1 ? 8 : 16);
			default:
				return 0;
			}
		}

		void ConvertTopLevel(IReader& reader, Image& image, const uint32 format)
		{
			switch (format)
			{
			case RGBA32Float:
				ReadRows(reader, image, 16, FloatTexel<float, 4>);
				break;
			case RGBA16Float:
				ReadRows(reader, image, 8, FloatTexel<Half, 4>);
				break;
			case RG32Float:
				ReadRows(reader, image, 8, FloatTexel<float, 2>);
				break;
			case R16Float:
				ReadRows(reader, image, 2, FloatTexel<Half, 1>);
				break;
			case RGBA8:
				ReadWholeImage(reader, image);
				break;
			case RG16Float:
			case RG16Unorm:
			case R32Float:
				ReadWholeImage(reader, image);
				// The 4-byte texels were read straight into the pixels and are converted in place;
				// each texel is fully read before its pixel is assigned.
				for (Color& pixel : image)
				{
					const uint8* texel = &pixel.r;
					if (format == RG16Unorm)
					{
						// texel[1] and texel[3] are the high bytes of the two little-endian 16-bit
						// channels, so red 0xABCD keeps 0xAB.
						pixel = Color(texel[1], texel[3], 255, 255);
					}
					else if (format == RG16Float)
					{
						pixel = FloatTexel<Half, 2>(texel);
					}
					else
					{
						pixel = FloatTexel<float, 1>(texel);
					}
				}
				break;
			case BC1:
			case BC2:
			case BC3:
				DecodeBlocks(reader, image, format);
				break;
			case B5G6R5:
			{
				Array<uint8> texels(image.num_pixels() * 2);
				reader.read(texels.data(), static_cast<int64>(texels.size()));
				for (size_t i = 0; i < image.num_pixels(); ++i)
				{
					const uint32 v = texels[2 * i] | (texels[2 * i + 1] << 8);
					// Scales the 5- and 6-bit fields to 0..255, truncating: red 16 gives 16 × 255
					// / 31 = 131.6, so 131.
					image.data()[i] = Color(static_cast<uint8>(((v >> 11) & 0x1F) * 255.0 / 31.0),
						static_cast<uint8>(((v >> 5) & 0x3F) * 255.0 / 63.0),
						static_cast<uint8>((v & 0x1F) * 255.0 / 31.0), 255);
				}
				break;
			}
			case BGRA8:
			case BGRX8:
				ReadWholeImage(reader, image);
				// BGRA bytes were read as RGBA, so red and blue swap; BGRX carries no alpha, so
				// alpha is set to 255.
				image.swapRB();
				if (format == BGRX8)
				{
					for (Color& pixel : image)
					{
						pixel.a = 255;
					}
				}
				break;
			default:
				// Not reached: refused by TopLevelBytes.
				break;
			}
		}

		struct HeaderFields
		{
			uint32 width = 0;

			uint32 height = 0;

			uint32 pitch = 0;

			uint32 pixelFlags = 0;

			uint32 fourCC = 0;

			bool rgbaMasks = false;
		};

		// Offsets match ParseHeader, and 124 and the pixel-format size 32 are the values Decode
		// checks; a pitch is written only by the RGBA encoder.
		void FillHeader(uint8* header, const HeaderFields& fields)
		{
			std::memset(header, 0, HeaderBytes);
			std::memcpy(header, "DDS ", 4);
			WriteU32(header, 4, 124);
			WriteU32(header, 8, 0x1007);
			WriteU32(header, 12, fields.height);
			WriteU32(header, 16, fields.width);
			WriteU32(header, 20, fields.pitch);
			WriteU32(header, 76, 32);
			WriteU32(header, 80, fields.pixelFlags);
			WriteU32(header, 84, fields.fourCC);
			// These masks equal a row of FormatFromPixelFormat's RGB table, so with the PixelRGB
			// bit in the flags a written RGBA file decodes as 28, RGBA8.
			if (fields.rgbaMasks)
			{
				WriteU32(header, 88, 32);
				WriteU32(header, 92, 0x000000FF);
				WriteU32(header, 96, 0x0000FF00);
				WriteU32(header, 100, 0x00FF0000);
				WriteU32(header, 104, 0xFF000000);
			}
			WriteU32(header, 108, 0x1000);
		}

		[[nodiscard]] bool WriteAll(IWriter& writer, const void* data, const size_t size)
		{
			return writer.write(data, size) == size;
		}

		template <class Texel>
		bool EncodeTexels(const TexelGrid<Texel>& grid, IWriter& writer, const uint32 fourCC)
		{
			uint8 header[HeaderBytes];
			FillHeader(header, { grid.width, grid.height, 0, PixelFourCC, fourCC, false });
			const bool headerWritten = WriteAll(writer, header, HeaderBytes);
			// The data write is tried even when the header write failed; the result is true only
			// when both took every byte.
			return WriteAll(writer, grid.texels.data(), grid.texels.size() * sizeof(Texel)) && headerWritten;
		}

		// Compresses whole 4 x 4 blocks; both sides are multiples of 4.
		[[nodiscard]] Array<uint8> CompressBlocks(const Image& image, const DDSFormat format)
		{
			// Both sides are multiples of 4 here, so integer division drops no pixels; a block is
			// 8 bytes for BC1 and 16 for BC2 and BC3, with the alpha part first.
			const size_t blockBytes = format == DDSFormat::BC1 ? 8 : 16;
			Array<uint8> blocks(static_cast<size_t>(image.width() / 4) * (image.height() / 4) * blockBytes);
			uint8* block = blocks.data();
			Color tile[16];
			for (int32 by = 0; by < image.height() / 4; ++by)
			{
				for (int32 bx = 0; bx < image.width() / 4; ++bx, block += blockBytes)
				{
					for (int32 y = 0; y < 4; ++y)
					{
						std::memcpy(tile + y * 4, image[by * 4 + y] + bx * 4, 4 * sizeof(Color));
					}
					uint8* colorPart = block;
					if (format == DDSFormat::BC2)
					{
						EncodeExplicitAlpha(tile, block);
						colorPart += 8;
					}
					else if (format == DDSFormat::BC3)
					{
						EncodeInterpolatedAlpha(tile, block);
						colorPart += 8;
					}
					EncodeColorBlock(tile, colorPart);
				}
			}
			return blocks;
		}
	}

	Image Decode(IReader& reader)
	{
		constexpr const wchar_t* Name = L"ddsIO::Decode()";
		uint8 bytes[HeaderBytes];
		if (reader.read(bytes, HeaderBytes) != HeaderBytes)
		{
			detail::RefuseDamagedImage(Name, L"header");
			return Image();
		}
		const Header header = ParseHeader(bytes);
		if (ReadU32(bytes, 4) != 124 || header.pixelFormat.size != 32)
		{
			detail::RefuseDamagedImage(Name, L"header size");
			return Image();
		}

		uint32 height = header.height;
		const uint32 format = AcceptedFormat(reader, header, height);
		// A count of 0 means one level; only the top level is read, but a count above 15 marks the
		// header as damaged.
		const uint32 mipCount = header.mipCount == 0 ? 1 : header.mipCount;
		if (mipCount > 15)
		{
			detail::RefuseDamagedImage(Name, ToString(mipCount) + L" mip levels");
			return Image();
		}
		if (format == 0)
		{
			detail::RefuseUnsupportedImage(Name, L"pixel format or layout");
			return Image();
		}

		if (header.width < 1 || height < 1)
		{
			detail::RefuseDamagedImage(Name, ToString(header.width) + L" x " + ToString(height));
			return Image();
		}
		if (header.width > Image::MaxSize || height > Image::MaxSize)
		{
			detail::RefuseUnsupportedImage(Name, ToString(header.width) + L" x " + ToString(height));
			return Image();
		}
		// Checked before the header's sides cost any memory.
		const int64 needed = TopLevelBytes(format, header.width, height);
		// 0 here means a format that was accepted but has no conversion, such as 86 from the
		// legacy table.
		if (needed == 0)
		{
			detail::RefuseUnsupportedImage(Name, L"DXGI format " + ToString(format));
			return Image();
		}
		if (detail::BytesLeft(reader) < needed)
		{
			detail::RefuseDamagedImage(Name, L"pixel data");
			return Image();
		}
		Image image(static_cast<int32>(header.width), static_cast<int32>(height));
		ConvertTopLevel(reader, image, format);
		return image;
	}

	bool Encode(const Image& image, IWriter& writer, const DDSFormat format)
	{
		const uint32 width = static_cast<uint32>(image.width());
		const uint32 height = static_cast<uint32>(image.height());
		// Checked before anything is written, so a refused block format leaves the writer
		// untouched.
		if (format != DDSFormat::RGBA && (width % 4 != 0 || height % 4 != 0))
		{
			detail::LogMessageById(LogLevel::Fail, MessageBlockSize);
			return false;
		}

		uint8 header[HeaderBytes];
		if (format == DDSFormat::RGBA)
		{
			// 0x41 includes the PixelRGB bit; the pitch is width × 4, and the Image's own bytes
			// follow unchanged.
			FillHeader(header, { width, height, width * 4, 0x41, 0, true });
			const bool headerWritten = WriteAll(writer, header, HeaderBytes);
			return WriteAll(writer, image.data(), image.size_bytes()) && headerWritten;
		}

		// Indexed by the DDSFormat value, so BC1 to BC3 get DXT1, DXT3 and DXT5, which
		// FormatFromPixelFormat maps back to 71, 74 and 77; entry 0 is never used because RGBA
		// returned above.
		static constexpr uint32 Codes[] = { 0, MakeFourCC("DXT1"), MakeFourCC("DXT3"), MakeFourCC("DXT5") };
		const Array<uint8> blocks = CompressBlocks(image, format);
		FillHeader(header, { width, height, 0, 0x5, Codes[static_cast<int32>(format)], false });
		const bool headerWritten = WriteAll(writer, header, HeaderBytes);
		return WriteAll(writer, blocks.data(), blocks.size()) && headerWritten;
	}

	// Each grid gets a numeric fourCC that FormatFromPixelFormat maps back to a DXGI format: 111
	// to 54 (R16Float), 112 to 34, 113 to 10, 114 to 41, 115 to 16 and 116 to 2.
	bool EncodeR16F(const TexelGrid<Half>& grid, IWriter& writer)
	{
		return EncodeTexels(grid, writer, 111);
	}

	bool EncodeR32F(const TexelGrid<float>& grid, IWriter& writer)
	{
		return EncodeTexels(grid, writer, 114);
	}

	bool EncodeRG16F(const TexelGrid<std::array<Half, 2>>& grid, IWriter& writer)
	{
		return EncodeTexels(grid, writer, 112);
	}

	bool EncodeRG32F(const TexelGrid<std::array<float, 2>>& grid, IWriter& writer)
	{
		return EncodeTexels(grid, writer, 115);
	}

	bool EncodeRGBA16F(const TexelGrid<std::array<Half, 4>>& grid, IWriter& writer)
	{
		return EncodeTexels(grid, writer, 113);
	}

	bool EncodeRGBA32F(const TexelGrid<std::array<float, 4>>& grid, IWriter& writer)
	{
		return EncodeTexels(grid, writer, 116);
	}

	// Flags are tested in the order RGB, luminance, alpha, fourCC, and the first set one decides.
	// A masked entry matches only when the bit count and all four masks are equal, including an
	// alpha mask of 0.
	uint32 FormatFromPixelFormat(const PixelFormat& pf)
	{
		struct Masked
		{
			uint32 bits, r, g, b, a, format;
		};
		static constexpr Masked RGBFormats[] = {
			{ 16, 0x7C00, 0x03E0, 0x001F, 0x8000, 86 },
			{ 16, 0xF800, 0x07E0, 0x001F, 0, 85 },
			{ 16, 0x0F00, 0x00F0, 0x000F, 0xF000, 115 },
			{ 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 28 },
			{ 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 87 },
			{ 32, 0xFF0000, 0xFF00, 0xFF, 0, 88 },
			{ 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 24 },
			{ 32, 0xFFFF, 0xFFFF0000, 0, 0, 35 },
			{ 32, 0xFFFFFFFF, 0, 0, 0, 41 },
		};
		static constexpr Masked LuminanceFormats[] = {
			{ 8, 0xFF, 0, 0, 0, 61 },
			{ 16, 0xFFFF, 0, 0, 0, 56 },
			{ 16, 0xFF, 0, 0, 0xFF00, 49 },
		};
		static constexpr std::pair<uint32, uint32> CodeFormats[] = {
			{ MakeFourCC("DXT1"), 71 }, { MakeFourCC("DXT2"), 74 }, { MakeFourCC("DXT3"), 74 },
			{ MakeFourCC("DXT4"), 77 }, { MakeFourCC("DXT5"), 77 },
			{ MakeFourCC("ATI1"), 80 }, { MakeFourCC("BC4U"), 80 }, { MakeFourCC("BC4S"), 81 },
			{ MakeFourCC("ATI2"), 83 }, { MakeFourCC("BC5U"), 83 }, { MakeFourCC("BC5S"), 84 },
			{ MakeFourCC("RGBG"), 68 }, { MakeFourCC("GRGB"), 69 }, { MakeFourCC("YUY2"), 107 },
			{ 36, 11 }, { 110, 13 }, { 111, 54 }, { 112, 34 }, { 113, 10 }, { 114, 41 }, { 115, 16 }, { 116, 2 },
		};

		const auto findMasked = [&pf](const auto& table) -> uint32 {
			for (const Masked& entry : table)
			{
				if (pf.rgbBitCount == entry.bits && pf.rBitMask == entry.r && pf.gBitMask == entry.g
					&& pf.bBitMask == entry.b && pf.aBitMask == entry.a)
				{
					return entry.format;
				}
			}
			return 0;
		};

		if (pf.flags & PixelRGB)
		{
			return findMasked(RGBFormats);
		}
		if (pf.flags & PixelLuminance)
		{
			return findMasked(LuminanceFormats);
		}
		if (pf.flags & PixelAlpha)
		{
			return pf.rgbBitCount == 8 ? 65 : 0;
		}
		if (pf.flags & PixelFourCC)
		{
			for (const auto& [code, format] : CodeFormats)
			{
				if (pf.fourCC == code)
				{
					return format;
				}
			}
		}
		return 0;
	}

	// Ranges are tested in order, and any number from 1 to 115 not listed falls through to 32: 28
	// gives 32, 71 gives 4 and 77 gives 8.
	uint32 PixelBits(const uint32 f)
	{
		const auto in = [f](const uint32 first, const uint32 last) { return first <= f && f <= last; };
		if (f == 0 || f > 115)
		{
			return 0;
		}
		if (in(1, 4))
		{
			return 128;
		}
		if (in(5, 8))
		{
			return 96;
		}
		if (in(9, 22) || f == 102 || f == 108 || f == 109)
		{
			return 64;
		}
		if (in(48, 59) || f == 85 || f == 86 || f == 114 || f == 115)
		{
			return 16;
		}
		if (in(60, 65) || in(73, 78) || in(82, 84) || in(94, 99) || in(111, 113))
		{
			return 8;
		}
		if (f == 66)
		{
			return 1;
		}
		if (in(70, 72) || in(79, 81))
		{
			return 4;
		}
		if (f == 103 || f == 106 || f == 110)
		{
			return 12;
		}
		if (f == 104 || f == 105)
		{
			return 24;
		}
		return 32;
	}

	float HalfToFloat(const Half half)
	{
		const uint32 sign = static_cast<uint32>(half & 0x8000) << 16;
		uint32 exponent = (half >> 10) & 0x1F;
		uint32 mantissa = half & 0x3FF;
		uint32 bits;
		// Exponent 31 is infinity or NaN and keeps the mantissa; a normal exponent is rebiased by
		// 127 - 15 = 112, so 0x3C00 becomes 1.0.
		if (exponent == 0x1F)
		{
			bits = sign | 0x7F800000 | (mantissa << 13);
		}
		else if (exponent != 0)
		{
			bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
		}
		else if (mantissa == 0)
		{
			bits = sign;
		}
		else
		{
			// Subnormal: shift the leading one into the implicit bit.
			exponent = 113;
			// For 0x0001 the loop shifts ten times, which leaves exponent 103 and the value 2^-24.
			while (!(mantissa & 0x400))
			{
				mantissa <<= 1;
				--exponent;
			}
			bits = sign | (exponent << 23) | ((mantissa & 0x3FF) << 13);
		}
		return std::bit_cast<float>(bits);
	}
}
