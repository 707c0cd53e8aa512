/*
 * Chooses an image codec by content or file name, then hands it a reader or a file path.
 * DetectFormat checks the first 16 bytes for a known signature and only then falls back on the
 * path's extension or a text PPM marker. Decode detects the format when none is given, and turns a
 * thrown std::exception into a refused, empty Image. Save maps each format to its encoder with
 * fixed arguments, opening a truncating file writer for most, while GIF and TIFF take the path
 * themselves.
 */
#include "engine/data/image/dispatch/ImageDispatch.h"
#include <array>
#include <cstring>
#include <exception>
#include "engine/core/logger/Logger.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/image/bmp/BMP.h"
#include "engine/data/image/dds/DDSCodec.h"
#include "engine/data/image/gif/GIFCodec.h"
#include "engine/data/image/jp2/JPEG2000.h"
#include "engine/data/image/jpeg/JPEG.h"
#include "engine/data/image/png/PNG.h"
#include "engine/data/image/ppm/PPM.h"
#include "engine/data/image/tga/TGA.h"
#include "engine/data/image/tiff/TIFF.h"
#include "engine/data/image/webp/WebP.h"

namespace brx::imageImpl
{
	namespace
	{
		using Header = std::array<uint8, 16>;

		// Compares raw bytes; at every call offset + size stays within the 16 bytes, the widest
		// being 8 + 7 for WebP.
		[[nodiscard]] bool Starts(const Header& header, const size_t offset, const void* bytes, const size_t size) noexcept
		{
			return std::memcmp(header.data() + offset, bytes, size) == 0;
		}

		[[nodiscard]] ImageFormat FormatFromSignature(const Header& h)
		{
			static constexpr uint8 png[] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };
			// Start of image and the first segment's marker, whatever the segment is (JFIF, Exif,
			// a table, a comment...).
			static constexpr uint8 jpeg[] = { 0xFF, 0xD8, 0xFF };
			static constexpr uint8 jp2[] = { 0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A };
			static constexpr uint8 tiffLE[] = { 0x49, 0x49, 0x2A, 0x00 };
			static constexpr uint8 tiffBE[] = { 0x4D, 0x4D, 0x00, 0x2A };
			// Checks run in this order and the first match wins; TGA has no signature and PPM only
			// a loose one, so DetectFormat handles both.
			if (Starts(h, 0, "DDS ", 4))
			{
				return ImageFormat::DDS;
			}
			if (Starts(h, 0, png, sizeof(png)))
			{
				return ImageFormat::PNG;
			}
			if (Starts(h, 0, jpeg, sizeof(jpeg)))
			{
				return ImageFormat::JPEG;
			}
			if (Starts(h, 0, jp2, sizeof(jp2)))
			{
				return ImageFormat::JPEG2000;
			}
			if (Starts(h, 0, "BM", 2))
			{
				return ImageFormat::BMP;
			}
			// Needs RIFF at the start and the 7 characters at offset 8; the four bytes between are
			// not compared.
			if (Starts(h, 0, "RIFF", 4) && Starts(h, 8, "WEBPVP8", 7))
			{
				return ImageFormat::WebP;
			}
			if (Starts(h, 0, "GIF", 3))
			{
				return ImageFormat::GIF;
			}
			if (Starts(h, 0, tiffLE, 4) || Starts(h, 0, tiffBE, 4))
			{
				return ImageFormat::TIFF;
			}
			return ImageFormat::Unspecified;
		}

		[[nodiscard]] Image DecodeFormat(IReader& reader, const ImageFormat format)
		{
			switch (format)
			{
			case ImageFormat::DDS:
				return ddsIO::Decode(reader);
			case ImageFormat::PNG:
				return pngIO::Decode(reader);
			case ImageFormat::JPEG:
				return jpegIO::Decode(reader);
			case ImageFormat::JPEG2000:
				return jp2IO::Decode(reader);
			case ImageFormat::BMP:
				return bmpIO::Decode(reader);
			case ImageFormat::WebP:
				return webpIO::Decode(reader);
			case ImageFormat::GIF:
				return gifIO::Decode(reader);
			case ImageFormat::TIFF:
				return tiffIO::Decode(reader);
			case ImageFormat::TGA:
				return tgaIO::Decode(reader);
			case ImageFormat::PPM:
				return ppmIO::Decode(reader);
			default:
				detail::RefuseUnsupportedImage(L"imageImpl::Decode()", L"format not recognised");
				return {};
			}
		}

		// Formats written through a file writer; the writer is closed before the result is
		// known, since bytes still buffered may fail to reach the disk.
		template <class Encoder>
		[[nodiscard]] bool SaveThroughWriter(const String& path, Encoder&& encoder)
		{
			BinaryWriter writer;
			if (!writer.open(path, OpenMode::Trunc))
			{
				return false;
			}
			// The encoder runs before close, and close is called whatever the encoder returned.
			const bool encoded = encoder(writer);
			return writer.close() && encoded;
		}
	}

	ImageFormat DetectFormat(IReader& reader, const String& path)
	{
		Header header{};
		// Files shorter than 16 bytes are never detected, even with a matching extension.
		if (!reader.isOpened() || reader.lookahead(header.data(), static_cast<int64>(header.size())) != static_cast<int64>(header.size()))
		{
			return ImageFormat::Unspecified;
		}
		const ImageFormat format = FormatFromSignature(header);
		if (format != ImageFormat::Unspecified)
		{
			return format;
		}
		// Without a signature, the lower-cased path decides, and a P3 start also counts as PPM;
		// with an empty path, as Decode passes, TGA can never be chosen.
		const String lower = path.lowercased();
		if (lower.endsWith(L".ppm") || Starts(header, 0, "P3", 2))
		{
			return ImageFormat::PPM;
		}
		if (lower.endsWith(L".tga"))
		{
			return ImageFormat::TGA;
		}
		return ImageFormat::Unspecified;
	}

	ImageFormat FormatFromExtension(const String& path)
	{
		struct Entry
		{
			const wchar_t* extension;

			ImageFormat format;
		};
		static constexpr Entry table[] = {
			{ L"dds", ImageFormat::DDS }, { L"png", ImageFormat::PNG }, { L"jpg", ImageFormat::JPEG },
			{ L"jpeg", ImageFormat::JPEG }, { L"jp2", ImageFormat::JPEG2000 }, { L"bmp", ImageFormat::BMP },
			{ L"webp", ImageFormat::WebP }, { L"gif", ImageFormat::GIF }, { L"tif", ImageFormat::TIFF },
			{ L"tiff", ImageFormat::TIFF }, { L"tga", ImageFormat::TGA }, { L"ppm", ImageFormat::PPM },
		};
		// Matches the extension exactly against the lower-case entries; an unknown or absent
		// extension gives Unspecified.
		const String extension = FileSystem::Extension(path);
		for (const Entry& entry : table)
		{
			if (extension == entry.extension)
			{
				return entry.format;
			}
		}
		return ImageFormat::Unspecified;
	}

	Image Decode(IReader& reader, ImageFormat format)
	{
		// Cleared first so that any refusal recorded afterwards belongs to this call.
		detail::ClearImageRefusal();
		if (!reader.isOpened())
		{
			return {};
		}
		// Detection here has no path, so only signatures and the P3 marker count.
		if (format == ImageFormat::Unspecified)
		{
			format = DetectFormat(reader, String());
		}
		// The decoders check what a file asks for, but an allocation can still fail (a large
		// image in a small or crowded address space): that is a failed decode, not the end
		// of the program.
		try
		{
			return DecodeFormat(reader, format);
		}
		catch (const std::exception& error)
		{
			// The exception's message becomes the refusal text; exceptions not derived from
			// std::exception are not caught here.
			detail::RefuseUnsupportedImage(L"imageImpl::Decode()", CharacterSet::WidenASCII(error.what()));
			return {};
		}
	}

	Image Load(const String& path)
	{
		BinaryReader reader(path);
		if (!reader.isOpened())
		{
			Logger::Write(LogLevel::Fail, L"imageImpl::Load() : ファイル\"" + path + L"\" を開けませんでした。");
			return {};
		}
		// With the path given, TGA and PPM files can also be found by extension.
		return Decode(reader, DetectFormat(reader, path));
	}

	bool Save(const Image& image, const ImageFormat format, const String& path)
	{
		switch (format)
		{
		case ImageFormat::DDS:
			// DDS is always saved as uncompressed RGBA, and each encoder's other literal arguments
			// are the same for every save.
			return SaveThroughWriter(path, [&](IWriter& writer) { return ddsIO::Encode(image, writer, DDSFormat::RGBA); });
		case ImageFormat::PNG:
			return SaveThroughWriter(path, [&](IWriter& writer) { return pngIO::Encode(image, writer, pngIO::AllFilters); });
		case ImageFormat::JPEG:
			return SaveThroughWriter(path, [&](IWriter& writer) { return jpegIO::Encode(image, writer, 90); });
		case ImageFormat::JPEG2000:
			return SaveThroughWriter(path, [&](IWriter& writer) { return jp2IO::Encode(image, writer, 10.0); });
		case ImageFormat::BMP:
			return SaveThroughWriter(path, [&](IWriter& writer) { return bmpIO::Encode(image, writer); });
		case ImageFormat::WebP:
			return SaveThroughWriter(path, [&](IWriter& writer) { return webpIO::Encode(image, writer, 95.0, 1); });
		case ImageFormat::GIF:
			// GIF and TIFF open the path themselves, so their return value is the whole result.
			return gifIO::Save(image, path, true);
		case ImageFormat::TIFF:
			return tiffIO::Encode(image, path);
		case ImageFormat::TGA:
			return SaveThroughWriter(path, [&](IWriter& writer) { return tgaIO::Encode(image, writer); });
		case ImageFormat::PPM:
			return SaveThroughWriter(path, [&](IWriter& writer) { return ppmIO::Encode(image, writer); });
		default:
			// Unspecified and unknown formats write nothing.
			return false;
		}
	}
}
