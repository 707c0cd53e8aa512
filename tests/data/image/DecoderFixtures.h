#pragma once
// Small files of the kinds real decoders meet: damaged ones, valid ones of kinds the
// engine does not read, and valid ones it must not turn away. Shared by the image tests
// and the refusal benchmark.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include <jpeglib.h>
#include <turbojpeg.h>
#include <zlib.h>
#include "engine/data/image/Image.h"

namespace brx::test
{
	enum class Verdict
	{
		Decoded,

		// Refused as a damaged or short file.
		Damaged,

		// Refused as a valid file of a kind that is not read.
		Unsupported,
	};

	struct DecoderFixture
	{
		std::string name;

		std::string bytes;

		// Unspecified: found by signature.
		ImageFormat format;

		Verdict verdict;

		// Decoded: the size; refused: ignored.
		Size size;

		// Refused: a part of the refusal's detail.
		const wchar_t* detail = L"";

		// Decoded: when not empty, a file whose picture this one's must equal.
		std::string reference = {};
	};

	// Test names say which fixture failed; the bytes would say nothing.
	inline void PrintTo(const DecoderFixture& fixture, std::ostream* out)
	{
		*out << fixture.name;
	}

	namespace fixture
	{
		using namespace std::string_literals;

		[[nodiscard]] inline std::string BigEndian32(const uint32 value)
		{
			return { static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8), static_cast<char>(value) };
		}

		[[nodiscard]] inline std::string LittleEndian(const uint32 value, const int32 bytes)
		{
			std::string out;
			for (int32 i = 0; i < bytes; ++i)
			{
				out.push_back(static_cast<char>(value >> (8 * i)));
			}
			return out;
		}

		[[nodiscard]] inline uint32 CRC32(const std::string& bytes)
		{
			return static_cast<uint32>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
		}

		[[nodiscard]] inline std::string Deflated(const std::string& bytes)
		{
			uLongf size = compressBound(static_cast<uLong>(bytes.size()));
			std::string out(size, '\0');
			compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 9);
			out.resize(size);
			return out;
		}

		// A chunk whose length field says `declared`, whatever data follows.
		[[nodiscard]] inline std::string PNGChunk(const std::string& type, const std::string& data, const uint32 declared)
		{
			return BigEndian32(declared) + type + data + BigEndian32(CRC32(type + data));
		}

		[[nodiscard]] inline std::string PNGChunk(const std::string& type, const std::string& data)
		{
			return PNGChunk(type, data, static_cast<uint32>(data.size()));
		}

		// The signature and the header of a 1 x 1 RGB picture.
		[[nodiscard]] inline std::string PNGStart()
		{
			return "\x89PNG\r\n\x1A\n"s + PNGChunk("IHDR", BigEndian32(1) + BigEndian32(1) + "\x08\x02\x00\x00\x00"s);
		}

		// A whole 1 x 1 PNG with `extra` chunks after its header: one stored zlib block.
		[[nodiscard]] inline std::string PNGWith(const std::string& extra)
		{
			const std::string row = "\x00\x10\x20\x30"s;
			uint32 a = 1, b = 0;
			for (const char c : row)
			{
				a = (a + static_cast<uint8>(c)) % 65521;
				b = (b + a) % 65521;
			}
			const std::string zlib = "\x78\x01\x01\x04\x00\xFB\xFF"s + row + BigEndian32((b << 16) | a);
			return PNGStart() + extra + PNGChunk("IDAT", zlib) + PNGChunk("IEND", "");
		}

		// What the libraries' crash files look like: a chunk claiming 1 to 2 GB, then a few bytes.
		[[nodiscard]] inline std::string PNGHugeChunk(const std::string& type, const std::string& data, const uint32 declared)
		{
			return PNGStart() + BigEndian32(declared) + type + data;
		}

		[[nodiscard]] inline std::string EncodeJPEG(const Image& image, const int flags = 0)
		{
			tjhandle handle = tjInitCompress();
			unsigned char* buffer = nullptr;
			unsigned long size = 0;
			tjCompress2(handle, image.dataAsUint8(), image.width(), 0, image.height(), TJPF_RGBX, &buffer, &size, TJSAMP_420, 90, flags);
			std::string out(reinterpret_cast<const char*>(buffer), size);
			tjFree(buffer);
			tjDestroy(handle);
			return out;
		}

		[[nodiscard]] inline std::string MakeJPEG(const int32 width, const int32 height, const int flags = 0)
		{
			Image image(width, height);
			for (int32 y = 0; y < height; ++y)
			{
				for (int32 x = 0; x < width; ++x)
				{
					image(x, y) = Color(static_cast<uint8>(x * 9), static_cast<uint8>(y * 7), static_cast<uint8>((x ^ y) * 5), 255);
				}
			}
			return EncodeJPEG(image, flags);
		}

		// The same coefficients arithmetic-coded, in one sequential scan or in progressive
		// ones, as a lossless transcoder writes them.
		[[nodiscard]] inline std::string Arithmetic(const std::string& jpeg, const bool progressive)
		{
			jpeg_error_mgr errors;
			jpeg_decompress_struct in;
			in.err = jpeg_std_error(&errors);
			jpeg_create_decompress(&in);
			jpeg_mem_src(&in, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
			jpeg_read_header(&in, TRUE);
			jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
			jpeg_compress_struct out;
			out.err = jpeg_std_error(&errors);
			jpeg_create_compress(&out);
			unsigned char* buffer = nullptr;
			unsigned long size = 0;
			jpeg_mem_dest(&out, &buffer, &size);
			jpeg_copy_critical_parameters(&in, &out);
			out.arith_code = TRUE;
			if (progressive)
			{
				jpeg_simple_progression(&out);
			}
			jpeg_write_coefficients(&out, coefficients);
			jpeg_finish_compress(&out);
			jpeg_destroy_compress(&out);
			jpeg_finish_decompress(&in);
			jpeg_destroy_decompress(&in);
			std::string bytes(reinterpret_cast<const char*>(buffer), size);
			std::free(buffer);
			return bytes;
		}

		// A baseline file whose scan data ends in one zero byte of its own (not one that stuffs
		// an FF), as a few real files' do: a grey picture in colour, the first size at which
		// its last blocks' colour codes, all zero bits, fill the last byte.
		[[nodiscard]] inline std::string JPEGEndingInOneZero()
		{
			for (int32 height = 8; height <= 64; height += 8)
			{
				for (int32 width = 8; width <= 64; width += 8)
				{
					Image image(width, height);
					for (int32 y = 0; y < height; ++y)
					{
						for (int32 x = 0; x < width; ++x)
						{
							const auto grey = static_cast<uint8>(x * 9 + y * 7);
							image(x, y) = Color(grey, grey, grey, 255);
						}
					}
					const std::string jpeg = EncodeJPEG(image);
					const size_t last = jpeg.size() - 3;
					if (jpeg[last] == '\0' && jpeg[last - 1] != '\0' && jpeg[last - 1] != '\xFF')
					{
						return jpeg;
					}
				}
			}
			// Bytes no decoder reads, so that the rows built on it fail.
			return "none found";
		}

		// The position of a marker's FF byte.
		[[nodiscard]] inline size_t Marker(const std::string& jpeg, const uint8 code)
		{
			return jpeg.find("\xFF"s + static_cast<char>(code));
		}

		// The stream without its APP0 segment: it starts FF D8 FF DB.
		[[nodiscard]] inline std::string WithoutAPP0(const std::string& jpeg)
		{
			const size_t length = (static_cast<uint8>(jpeg[4]) << 8) | static_cast<uint8>(jpeg[5]);
			return jpeg.substr(0, 2) + jpeg.substr(4 + length);
		}

		// Entropy data made of all-one codes, which no Huffman table holds.
		[[nodiscard]] inline std::string WithBadCodes(std::string jpeg)
		{
			const size_t scan = Marker(jpeg, 0xDA);
			const size_t at = scan + 2 + ((static_cast<uint8>(jpeg[scan + 2]) << 8) | static_cast<uint8>(jpeg[scan + 3])) + 4;
			std::string ones;
			for (int32 i = 0; i < 8; ++i)
			{
				ones += "\xFF\x00"s;
			}
			return jpeg.replace(at, ones.size(), ones);
		}

		// One frame on a screen; `globalColors` and `localColors` give a table of 2 entries.
		[[nodiscard]] inline std::string GIF(const uint32 frameWidth, const bool globalColors, const bool localColors)
		{
			std::string bytes = "GIF89a"s + LittleEndian(2, 2) + LittleEndian(1, 2) + (globalColors ? "\x80"s : "\x00"s) + "\x00\x00"s;
			if (globalColors)
			{
				bytes += "\x00\x00\x00\xFF\xFF\xFF"s;
			}
			bytes += "\x2C"s + LittleEndian(0, 4) + LittleEndian(frameWidth, 2) + LittleEndian(1, 2) + (localColors ? "\x80"s : "\x00"s);
			if (localColors)
			{
				bytes += "\xFF\x00\x00\x00\xFF\x00"s;
			}
			// Clear, index 0, index 1, end, in 3-bit codes.
			return bytes + "\x02\x02\x44\x0A\x00\x3B"s;
		}

		[[nodiscard]] inline std::string BMP(const uint32 infoSize, const uint16 bits, const uint32 compression, const uint32 colorsUsed, const std::string& rest)
		{
			std::string header = "BM"s + LittleEndian(0, 4) + LittleEndian(0, 4) + LittleEndian(0, 4) + LittleEndian(infoSize, 4)
				+ LittleEndian(2, 4) + LittleEndian(2, 4) + LittleEndian(1, 2) + LittleEndian(bits, 2) + LittleEndian(compression, 4)
				+ LittleEndian(0, 4) + LittleEndian(0, 8) + LittleEndian(colorsUsed, 4) + LittleEndian(0, 4);
			return header + rest;
		}

		[[nodiscard]] inline std::string TGA(const uint8 mapType, const uint8 type, const uint8 bits, const std::string& rest)
		{
			std::string header(18, '\0');
			header[1] = static_cast<char>(mapType);
			header[2] = static_cast<char>(type);
			if (mapType)
			{
				header.replace(5, 3, LittleEndian(2, 2) + "\x18"s);
			}
			header.replace(12, 4, LittleEndian(2, 2) + LittleEndian(2, 2));
			header[16] = static_cast<char>(bits);
			return header + rest;
		}

		// A 16 x 16 RGB TIFF stored in one tile.
		[[nodiscard]] inline std::string TiledTIFF()
		{
			struct Entry
			{
				uint16 tag, type;

				uint32 count, value;
			};
			constexpr uint32 EntryCount = 11;
			constexpr uint32 BitsAt = 8 + 2 + EntryCount * 12 + 4;
			constexpr uint32 TileAt = BitsAt + 6;
			const Entry entries[EntryCount] = {
				{ 256, 3, 1, 16 }, { 257, 3, 1, 16 }, { 258, 3, 3, BitsAt }, { 259, 3, 1, 1 }, { 262, 3, 1, 2 }, { 277, 3, 1, 3 },
				{ 284, 3, 1, 1 }, { 322, 3, 1, 16 }, { 323, 3, 1, 16 }, { 324, 4, 1, TileAt }, { 325, 4, 1, 16 * 16 * 3 },
			};
			std::string bytes = "II*\x00"s + LittleEndian(8, 4) + LittleEndian(EntryCount, 2);
			for (const Entry& e : entries)
			{
				bytes += LittleEndian(e.tag, 2) + LittleEndian(e.type, 2) + LittleEndian(e.count, 4) + LittleEndian(e.value, 4);
			}
			return bytes + LittleEndian(0, 4) + LittleEndian(8, 2) + LittleEndian(8, 2) + LittleEndian(8, 2) + std::string(16 * 16 * 3, '\x40');
		}

		// Compressed text chunks, half zTXt and half iTXt, each inflating to just under 8 MiB:
		// a few megabytes of file that held gigabytes while it was decoded.
		[[nodiscard]] inline std::string PNGTextBomb(const int32 chunks)
		{
			const std::string text = Deflated(std::string(8 * 1024 * 1024 - 1024, ' '));
			std::string extra;
			for (int32 i = 0; i < chunks; ++i)
			{
				extra += (i % 2 == 0) ? PNGChunk("zTXt", "Comment\0\0"s + text) : PNGChunk("iTXt", "XML:com.adobe.xmp\0\x01\0\0\0"s + text);
			}
			return PNGWith(extra);
		}

		// The 3 x 2 picture the BMP fixtures hold, as a text file another decoder reads.
		[[nodiscard]] inline std::string BMPPictureAsPPM()
		{
			return "P3\n3 2\n255\n" "10 20 30\n40 50 60\n70 80 90\n" "15 25 35\n45 55 65\n75 85 95\n"s;
		}

		// That picture at 8, 24 or 32 bits, its pixels `gap` bytes after the header and palette
		// (the gap holds bytes that would show); the header's offset to them is `offset` when given.
		[[nodiscard]] inline std::string BMPWithGap(const uint16 bits, const uint32 gap, const bool topDown = false, const std::optional<uint32> offset = std::nullopt,
			const uint32 colorsUsed = 0)
		{
			const uint8 rgb[2][3][3] = { { { 10, 20, 30 }, { 40, 50, 60 }, { 70, 80, 90 } }, { { 15, 25, 35 }, { 45, 55, 65 }, { 75, 85, 95 } } };
			std::string palette;
			std::string rows;
			for (int32 fileRow = 0; fileRow < 2; ++fileRow)
			{
				const int32 y = topDown ? fileRow : 1 - fileRow;
				std::string row;
				for (int32 x = 0; x < 3; ++x)
				{
					const uint8* c = rgb[y][x];
					if (bits == 8)
					{
						row += static_cast<char>(y * 3 + x + 1);
						continue;
					}
					row += std::string{ static_cast<char>(c[2]), static_cast<char>(c[1]), static_cast<char>(c[0]) };
					if (bits == 32)
					{
						row += '\x7F';
					}
				}
				rows += row + std::string((4 - row.size() % 4) % 4, '\0');
			}
			if (bits == 8)
			{
				palette = std::string(1024, '\xA5');
				for (int32 i = 0; i < 6; ++i)
				{
					const uint8* c = rgb[i / 3][i % 3];
					palette.replace(static_cast<size_t>(i + 1) * 4, 4, std::string{ static_cast<char>(c[2]), static_cast<char>(c[1]), static_cast<char>(c[0]), '\0' });
				}
			}
			const std::string header = "BM"s + LittleEndian(static_cast<uint32>(54 + palette.size() + gap + rows.size()), 4) + LittleEndian(0, 4)
				+ LittleEndian(offset.value_or(static_cast<uint32>(54 + palette.size() + gap)), 4) + LittleEndian(40, 4) + LittleEndian(3, 4) + LittleEndian(topDown ? static_cast<uint32>(-2) : 2u, 4)
				+ LittleEndian(1, 2) + LittleEndian(bits, 2) + LittleEndian(0, 4) + LittleEndian(static_cast<uint32>(rows.size()), 4)
				+ LittleEndian(0, 8) + LittleEndian(colorsUsed, 4) + LittleEndian(0, 4);
			return header + palette + std::string(gap, '\x5A') + rows;
		}

		// The stream with `count` zero bytes between its last scan and its end marker.
		[[nodiscard]] inline std::string WithZerosBeforeEnd(const std::string& jpeg, const size_t count)
		{
			return std::string(jpeg).insert(jpeg.size() - 2, count, '\0');
		}

		// The stream without its end marker: its scans are whole.
		[[nodiscard]] inline std::string WithoutEnd(const std::string& jpeg)
		{
			return jpeg.substr(0, jpeg.size() - 2);
		}

		// The stream cut `percent` % of the way from its first scan to its end marker.
		[[nodiscard]] inline std::string CutInTheScans(const std::string& jpeg, const size_t percent)
		{
			const size_t scan = Marker(jpeg, 0xDA);
			return jpeg.substr(0, scan + (jpeg.size() - 2 - scan) * percent / 100);
		}

		// The sides a baseline frame gives.
		[[nodiscard]] inline Size FrameSize(const std::string& jpeg)
		{
			const size_t frame = Marker(jpeg, 0xC0);
			return Size((static_cast<uint8>(jpeg[frame + 7]) << 8) | static_cast<uint8>(jpeg[frame + 8]), (static_cast<uint8>(jpeg[frame + 5]) << 8) | static_cast<uint8>(jpeg[frame + 6]));
		}

		// The stream cut at `cut` and zero-filled to `length` bytes, as a copy that stopped or a
		// file extended but never written leaves it.
		[[nodiscard]] inline std::string ZeroFilledFrom(const std::string& jpeg, const size_t cut, const size_t length)
		{
			return jpeg.substr(0, cut) + std::string(length - cut, '\0');
		}

		// Stray bytes before the first quantisation table.
		[[nodiscard]] inline std::string WithBytesBetweenSegments(const std::string& jpeg)
		{
			return std::string(jpeg).insert(Marker(jpeg, 0xDB), "\x00\x12\x34"s);
		}

		// An Exif segment whose length stops short of its data.
		[[nodiscard]] inline std::string WithDamagedExif(const std::string& jpeg)
		{
			return jpeg.substr(0, 2) + "\xFF\xE1\x00\x08" "Exif\x00\x00" "MM\x00\x2A\x00\x00\x00\x08\x00\x00\x00\x00"s + jpeg.substr(2);
		}

		// The JFIF segment with another major version.
		[[nodiscard]] inline std::string WithJFIFVersion(std::string jpeg, const uint8 major)
		{
			jpeg[11] = static_cast<char>(major);
			return jpeg;
		}

		// An Adobe segment in place of the JFIF one, with the colour transform code `transform`.
		[[nodiscard]] inline std::string WithAdobeTransform(const std::string& jpeg, const uint8 transform)
		{
			return WithoutAPP0(jpeg).insert(2, "\xFF\xEE\x00\x0E" "Adobe\x00\x64\x00\x00\x00\x00"s + static_cast<char>(transform));
		}

		// Every scan header ending in zeros where Ss, Se and Ah/Al stand, as some sequential files have them.
		[[nodiscard]] inline std::string WithZeroScanParameters(std::string jpeg)
		{
			for (size_t at = Marker(jpeg, 0xDA); at != std::string::npos; at = jpeg.find("\xFF\xDA"s, at + 2))
			{
				const size_t end = at + 2 + ((static_cast<uint8>(jpeg[at + 2]) << 8) | static_cast<uint8>(jpeg[at + 3]));
				jpeg.replace(end - 3, 3, 3, '\0');
			}
			return jpeg;
		}

		// A colour profile segment numbered 0 of 1, which no reader can place.
		[[nodiscard]] inline std::string WithBadICCSegment(const std::string& jpeg)
		{
			return std::string(jpeg).insert(Marker(jpeg, 0xDB), "\xFF\xE2\x00\x12" "ICC_PROFILE\x00" "\x00\x01" "ab"s);
		}

		// The file with each header fault the decoding library only warns about, all of which
		// leave every pixel as it is. Scan parameters are faults only in a sequential file.
		[[nodiscard]] inline std::vector<std::pair<std::string, std::string>> WithHarmlessHeaderWarnings(const std::string& jpeg, const bool sequential)
		{
			std::vector<std::pair<std::string, std::string>> files = {
				{ "BytesBetweenSegments", WithBytesBetweenSegments(jpeg) },
				{ "DamagedExif", WithDamagedExif(jpeg) },
				{ "UnknownJFIFVersion", WithJFIFVersion(jpeg, 2) },
				{ "UnknownAdobeTransform", WithAdobeTransform(jpeg, 7) },
				{ "BadICCSegment", WithBadICCSegment(jpeg) },
			};
			if (sequential)
			{
				files.emplace_back("ZeroScanParameters", WithZeroScanParameters(jpeg));
			}
			return files;
		}

		// The position of the n-th (from 0) start of scan.
		[[nodiscard]] inline size_t Scan(const std::string& jpeg, const int32 n)
		{
			size_t at = Marker(jpeg, 0xDA);
			for (int32 i = 0; i < n && at != std::string::npos; ++i)
			{
				at = jpeg.find("\xFF\xDA"s, at + 2);
			}
			return at;
		}
	}

	// Every fixture; the GIF ones that decode need the GDI+ component.
	[[nodiscard]] inline std::vector<DecoderFixture> DecoderFixtures()
	{
		using namespace fixture;
		using namespace std::string_literals;
		const std::string jpeg = MakeJPEG(48, 32);
		// Half the entropy data.
		const size_t scan = Marker(jpeg, 0xDA);
		const size_t truncated = scan + (jpeg.size() - scan) / 2;
		const size_t end = Marker(jpeg, 0xD9);
		const std::string between = WithBytesBetweenSegments(jpeg);
		const std::string exif = WithDamagedExif(jpeg);
		// A progressive file with bytes before its second scan, cut in a later scan.
		std::string progressive = MakeJPEG(48, 32, TJFLAG_PROGRESSIVE);
		const size_t secondScan = progressive.find("\xFF\xDA"s, Marker(progressive, 0xDA) + 2);
		progressive.insert(secondScan, "\x00\x12\x34"s);
		progressive.resize(secondScan + (progressive.size() - secondScan) / 2);
		const std::string progressiveWhole = MakeJPEG(48, 32, TJFLAG_PROGRESSIVE);
		const std::string arithmetic = Arithmetic(jpeg, false);
		const std::string progressiveArithmetic = Arithmetic(jpeg, true);
		const std::string ownLastZero = JPEGEndingInOneZero();
		std::string commentFirst = WithoutAPP0(jpeg);
		commentFirst.insert(2, "\xFF\xFE\x00\x06" "note"s);
		std::vector<DecoderFixture> fixtures = {
			// The platform's GIF decoder faults on a frame with no colour table at all.
			{ "GIFWithoutAnyColourTable",
				"GIF87a\x01\x00\x01\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x08\x04\x00\x01\x04\x04\x00\x2C"
				"\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B\x00\x00"s,
				ImageFormat::Unspecified, Verdict::Unsupported, {}, L"frame 0 has no colour table" },
			{ "GIFLocalColoursOnly", GIF(2, false, true), ImageFormat::Unspecified, Verdict::Decoded, Size(2, 1) },
			{ "GIFFrameTooWide", GIF(9000, true, false), ImageFormat::Unspecified, Verdict::Unsupported, {}, L"frame 0: 9000 x 1" },
			{ "GIFCutInTheColourTable", GIF(2, true, false).substr(0, 16), ImageFormat::Unspecified, Verdict::Damaged, {} },
			{ "GIFCutInTheFrame", GIF(2, false, true).substr(0, 27), ImageFormat::Unspecified, Verdict::Damaged, {} },
			{ "GIFWithoutFrames", GIF(2, true, false).substr(0, 19) + "\x3B"s, ImageFormat::Unspecified, Verdict::Damaged, {} },
			// Ancillary chunks declaring 1 to 2 GB in files of a few dozen bytes: skipped as
			// they stream past, until the bytes run out.
			{ "PNGHugeText", PNGHugeChunk("tEXt", "Title\0abc"s, 0x48000000u), ImageFormat::Unspecified, Verdict::Damaged, {}, L"truncated" },
			{ "PNGHugeInternationalText", PNGHugeChunk("iTXt", "XML\0\0\0en\0"s, 0x7FFFFFFFu), ImageFormat::Unspecified, Verdict::Damaged, {}, L"truncated" },
			{ "PNGHugeCompressedText", PNGHugeChunk("zTXt", "Comment\0\0\x78"s, 0x40000001u), ImageFormat::Unspecified, Verdict::Damaged, {}, L"truncated" },
			{ "PNGHugeSuggestedPalette", PNGHugeChunk("sPLT", "pal\0\x08"s, 0x60000000u), ImageFormat::Unspecified, Verdict::Damaged, {}, L"truncated" },
			{ "PNGHugeCalibration", PNGHugeChunk("pCAL", "cal\0\0\0\0\0"s, 0x50000000u), ImageFormat::Unspecified, Verdict::Damaged, {}, L"truncated" },
			{ "PNGHugeScale", PNGHugeChunk("sCAL", "\x01" "0.25\0"s, 0x7FFFFFF0u), ImageFormat::Unspecified, Verdict::Damaged, {}, L"truncated" },
			// Benign problems keep the picture: an sRGB chunk with an unknown intent, a text chunk with a bad checksum.
			{ "PNGBenignErrors", PNGWith(PNGChunk("sRGB", "\x09"s) + PNGChunk("tEXt", "a\0b"s).replace(11, 4, "\0\0\0\0"s)), ImageFormat::Unspecified, Verdict::Decoded, Size(1, 1) },
			{ "PNGOrdinaryText", PNGWith(PNGChunk("tEXt", "Title\0Kestrova"s)), ImageFormat::Unspecified, Verdict::Decoded, Size(1, 1) },
			// Chunks the engine does not use, whatever their size: neither inflated nor held.
			{ "PNGTextBomb", PNGTextBomb(300), ImageFormat::Unspecified, Verdict::Decoded, Size(1, 1), L"", PNGWith("") },
			{ "PNGNineMiBText", PNGWith(PNGChunk("tEXt", "Comment\0"s + std::string(9 * 1024 * 1024, 'x'))), ImageFormat::Unspecified, Verdict::Decoded, Size(1, 1), L"", PNGWith("") },
			{ "PNGNineMiBXMP", PNGWith(PNGChunk("iTXt", "XML:com.adobe.xmp\0\0\0\0\0"s + std::string(9 * 1024 * 1024, '<'))), ImageFormat::Unspecified, Verdict::Decoded, Size(1, 1), L"", PNGWith("") },
			// Warnings that leave every pixel: bytes between segments, before the end, in a damaged Exif block.
			{ "JPEGBytesBetweenSegments", between, ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			{ "JPEGBytesBeforeEnd", std::string(jpeg).insert(end, "\x00\x00\x00\x00"s), ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			{ "JPEGOneZeroBeforeEnd", WithZerosBeforeEnd(jpeg, 1), ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			{ "JPEGManyZerosBeforeEnd", WithZerosBeforeEnd(jpeg, 300), ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			{ "JPEGProgressiveZerosBeforeEnd", WithZerosBeforeEnd(progressiveWhole, 16), ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", progressiveWhole },
			// Whole scans without the end marker after them: every pixel is there.
			{ "JPEGWithoutEnd", WithoutEnd(jpeg), ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			{ "JPEGProgressiveWithoutEnd", WithoutEnd(progressiveWhole), ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", progressiveWhole },
			// A scan may end in a zero of its own.
			{ "JPEGOwnLastZeroWithoutEnd", WithoutEnd(ownLastZero), ImageFormat::Unspecified, Verdict::Decoded, FrameSize(ownLastZero), L"", ownLastZero },
			{ "JPEGDamagedExif", exif, ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			// Header values the library warns about and falls back from.
			{ "JPEGUnknownJFIFVersion", WithJFIFVersion(jpeg, 2), ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			{ "JPEGUnknownAdobeTransform", WithAdobeTransform(jpeg, 7), ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			{ "JPEGProgressiveUnknownAdobeTransform", WithAdobeTransform(progressiveWhole, 2), ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", progressiveWhole },
			{ "JPEGZeroScanParameters", WithZeroScanParameters(jpeg), ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			{ "JPEGBadICCSegment", WithBadICCSegment(jpeg), ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			// Any first segment after FF D8 FF: a table, a comment.
			{ "JPEGStartingWithATable", WithoutAPP0(jpeg), ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			{ "JPEGStartingWithAComment", commentFirst, ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			// Lost pixels: a truncated file (also behind a harmless warning), corrupt entropy data.
			{ "JPEGTruncated", jpeg.substr(0, truncated), ImageFormat::Unspecified, Verdict::Damaged, {}, L"premature end" },
			{ "JPEGTruncatedAfterExtraBytes", between.substr(0, truncated + 3), ImageFormat::Unspecified, Verdict::Damaged, {}, L"premature end" },
			// Cut between two scans of a progressive file: what is there decodes without a word.
			{ "JPEGProgressiveCutBetweenScans", progressiveWhole.substr(0, Scan(progressiveWhole, 3)), ImageFormat::Unspecified, Verdict::Damaged, {}, L"end marker" },
			// Zeros where the end marker was: they read as scan data, so no end marker is added after them.
			{ "JPEGZeroFilledTail", ZeroFilledFrom(jpeg, scan + (jpeg.size() - scan) * 2 / 5, jpeg.size() * 2), ImageFormat::Unspecified, Verdict::Damaged, {}, L"end marker" },
			{ "JPEGZerosWithoutEnd", WithoutEnd(WithZerosBeforeEnd(jpeg, 8)), ImageFormat::Unspecified, Verdict::Damaged, {}, L"end marker" },
			{ "JPEGTwoZerosWithoutEnd", WithoutEnd(WithZerosBeforeEnd(jpeg, 2)), ImageFormat::Unspecified, Verdict::Damaged, {}, L"end marker" },
			{ "JPEGOwnLastZeroAndAnotherWithoutEnd", WithoutEnd(WithZerosBeforeEnd(ownLastZero, 1)), ImageFormat::Unspecified, Verdict::Damaged, {}, L"end marker" },
			// Arithmetic-coded scans cut short read on as zeros without a warning: only the
			// file's own end marker shows them whole.
			{ "JPEGArithmetic", arithmetic, ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			{ "JPEGProgressiveArithmetic", progressiveArithmetic, ImageFormat::Unspecified, Verdict::Decoded, Size(48, 32), L"", jpeg },
			{ "JPEGArithmeticCut", CutInTheScans(arithmetic, 40), ImageFormat::Unspecified, Verdict::Damaged, {}, L"end marker" },
			{ "JPEGProgressiveArithmeticCutInTheLastScan", progressiveArithmetic.substr(0, (progressiveArithmetic.rfind("\xFF\xDA"s) + progressiveArithmetic.size()) / 2), ImageFormat::Unspecified, Verdict::Damaged, {}, L"end marker" },
			{ "JPEGArithmeticWithoutEnd", WithoutEnd(arithmetic), ImageFormat::Unspecified, Verdict::Damaged, {}, L"end marker" },
			// Bytes that are not zero padding before the end may be scan data the decoder lost its way in.
			{ "JPEGOtherBytesBeforeEnd", std::string(jpeg).insert(end, std::string(16, '\x12')), ImageFormat::Unspecified, Verdict::Damaged, {}, L"extraneous bytes" },
			{ "JPEGProgressiveTruncatedAfterExtraBytes", progressive, ImageFormat::Unspecified, Verdict::Damaged, {}, L"end marker" },
			{ "JPEGCorruptEntropyAfterExtraBytes", WithBadCodes(between), ImageFormat::Unspecified, Verdict::Damaged, {}, L"Corrupt JPEG data" },
			{ "JPEGCorruptEntropyData", WithBadCodes(jpeg), ImageFormat::Unspecified, Verdict::Damaged, {}, L"Corrupt JPEG data" },
			{ "JPEGNoFrame", "\xFF\xD8\xFF\xE0 nonsense and more"s, ImageFormat::Unspecified, Verdict::Damaged, {}, L"end marker" },
			{ "JPEGTablesOnly", "\xFF\xD8\xFF\xE0\x00\x12"s + std::string(16, 'a') + "\xFF\xD9"s, ImageFormat::Unspecified, Verdict::Damaged, {}, L"no frame" },
			{ "JPEGTooWide", std::string(jpeg).replace(Marker(jpeg, 0xC0) + 7, 2, "\x23\x28"s), ImageFormat::Unspecified, Verdict::Unsupported, {}, L"9000 x 32" },
			// Valid files of kinds that are not read.
			{ "BMPVersion5Header", BMP(124, 24, 0, 0, std::string(16 + 70, '\0')), ImageFormat::Unspecified, Verdict::Unsupported, {}, L"124 bytes" },
			{ "BMPVersion4Header", BMP(108, 24, 0, 0, std::string(16 + 54, '\0')), ImageFormat::Unspecified, Verdict::Unsupported, {}, L"108 bytes" },
			// 16 palette entries, as the offset to the pixels shows.
			{ "BMPShortPalette", BMP(40, 8, 0, 16, std::string(16 * 4 + 8, '\x01')).replace(10, 4, LittleEndian(54 + 16 * 4, 4)), ImageFormat::Unspecified, Verdict::Unsupported, {}, L"16 palette entries" },
			{ "BMPRunLength", BMP(40, 8, 1, 0, std::string(1024 + 8, '\0')), ImageFormat::Unspecified, Verdict::Unsupported, {}, L"compression 1" },
			// The offset to the pixels says where they start.
			{ "BMPOffsetPastTheEnd", BMPWithGap(24, 0, false, 4000), ImageFormat::Unspecified, Verdict::Damaged, {}, L"pixel data" },
			{ "BMPOffsetLeavingRowsOut", BMPWithGap(32, 0, false, 60), ImageFormat::Unspecified, Verdict::Damaged, {}, L"pixel data" },
			{ "TGAColourMapped", TGA(1, 1, 8, std::string(6 + 4, '\0')), ImageFormat::TGA, Verdict::Unsupported, {}, L"type 1" },
			{ "TGAGrey", TGA(0, 3, 8, std::string(4, '\x80')), ImageFormat::TGA, Verdict::Unsupported, {}, L"type 3" },
			{ "PPMBinary", "P6\n2 1\n255\n\x01\x02\x03\x04\x05\x06"s, ImageFormat::PPM, Verdict::Unsupported, {}, L"P6" },
			{ "PGMBinary", "P5\n2 2\n255\n\x01\x02\x03\x04"s, ImageFormat::PPM, Verdict::Unsupported, {}, L"P5" },
			{ "PPMSixteenBit", "P3\n1 1\n65535\n1 2 3\n"s, ImageFormat::PPM, Verdict::Unsupported, {}, L"65535" },
			{ "TIFFTiled", TiledTIFF(), ImageFormat::Unspecified, Verdict::Unsupported, {}, L"tiled" },
			{ "Unrecognised", std::string(32, 'x'), ImageFormat::Unspecified, Verdict::Unsupported, {}, L"not recognised" },
		};
		// The same picture at each depth, its pixels right after the header and palette or after a gap.
		for (const uint16 bits : { 8, 24, 32 })
		{
			for (const uint32 gap : { 0, 2, 1024 })
			{
				fixtures.push_back({ "BMP" + std::to_string(bits) + "BitGap" + std::to_string(gap), BMPWithGap(bits, gap), ImageFormat::Unspecified,
					Verdict::Decoded, Size(3, 2), L"", BMPPictureAsPPM() });
			}
		}
		fixtures.push_back({ "BMPTopDownGap2", BMPWithGap(24, 2, true), ImageFormat::Unspecified, Verdict::Decoded, Size(3, 2), L"", BMPPictureAsPPM() });
		// An offset up to the header's end says nothing: the pixels follow the header and palette.
		const std::pair<uint16, std::vector<uint32>> offsets[] = { { 8, { 0, 14, 53, 54 } }, { 24, { 0, 14, 40, 53 } }, { 32, { 0, 14, 40, 53 } } };
		for (const auto& [bits, values] : offsets)
		{
			for (const uint32 offset : values)
			{
				fixtures.push_back({ "BMP" + std::to_string(bits) + "BitOffset" + std::to_string(offset), BMPWithGap(bits, 0, false, offset), ImageFormat::Unspecified,
					Verdict::Decoded, Size(3, 2), L"", BMPPictureAsPPM() });
			}
		}
		// The colours used are not consulted: all 256 entries are there.
		fixtures.push_back({ "BMP8BitColoursUsed16", BMPWithGap(8, 0, false, 1078, 16), ImageFormat::Unspecified, Verdict::Decoded, Size(3, 2), L"", BMPPictureAsPPM() });
		return fixtures;
	}
}
