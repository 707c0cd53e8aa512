/*
 * Builds the fuzzer's table of formats. Each entry has a seed maker that writes small valid files,
 * a decoder wrapper that feeds raw bytes to the engine's reader, and optional mend, cleanup and
 * reshape hooks. Most seeds come from Pictures(), which Encoded passes through an encoder into
 * memory. Formats whose writers or readers only take paths go through scratch files in
 * Context::folder. StartServices sets the shared gdiplus pointer; until then the TIFF seed maker
 * yields nothing and DecodeAnimatedGIF reports no decode.
 */
#include "tools/fuzzer/Targets.h"
#include <algorithm>
#include <memory>
#include <zip.h>
#include <zlib.h>
#include "engine/core/format/Format.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/data/archive/FileArchive.h"
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/csv/CSVReader.h"
#include "engine/data/csv/CSVWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/gdiplus/CGDIPlus.h"
#include "engine/data/image/Image.h"
#include "engine/data/image/bmp/BMP.h"
#include "engine/data/image/dds/DDSCodec.h"
#include "engine/data/image/dds/DDSFormat.h"
#include "engine/data/image/gif/AnimatedGIFWriter.h"
#include "engine/data/image/gif/GIFCodec.h"
#include "engine/data/image/gif/GIFWriter.h"
#include "engine/data/image/jp2/JPEG2000.h"
#include "engine/data/image/jpeg/JPEG.h"
#include "engine/data/image/png/PNG.h"
#include "engine/data/image/ppm/PPM.h"
#include "engine/data/image/tga/TGA.h"
#include "engine/data/image/tiff/TIFF.h"
#include "engine/data/image/webp/WebP.h"
#include "engine/data/ini/INIReader.h"
#include "engine/data/ini/INIWriter.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/data/memory/MemoryWriter.h"
#include "engine/data/zip/ZIPReader.h"
#include "engine/media/sound/WAVECodec.h"
#include "engine/media/sound/Wave.h"
#include "tools/packer/ArchiveLayout.h"

namespace brx::fuzz
{
	namespace
	{
		// Set only by StartServices; while null, the TIFF and animated-GIF paths give no seeds and
		// no frames.
		CGDIPlus* gdiplus = nullptr;

		[[nodiscard]] std::string Bytes(const MemoryWriter& writer)
		{
			return std::string(reinterpret_cast<const char*>(writer.data()), static_cast<size_t>(writer.size()));
		}

		[[nodiscard]] std::string FileBytes(const String& path)
		{
			// Reads the whole file back, for seeds whose writers only write to a path.
			BinaryReader reader(path);
			const ByteArray data = reader.readAll();
			return std::string(reinterpret_cast<const char*>(data.data()), static_cast<size_t>(data.size()));
		}

		// Small pictures with every channel varying, odd and even sides, so a mutated input
		// decodes in well under a millisecond and a slow one stands out.
		[[nodiscard]] std::vector<Image> Pictures()
		{
			std::vector<Image> pictures;
			// Three sizes: 32x24 has sides that are multiples of 4, the only one the DDS block
			// formats accept; 7x5 has odd sides; 1x1 is the smallest.
			for (const auto& [width, height] : { std::pair{ 32, 24 }, std::pair{ 7, 5 }, std::pair{ 1, 1 } })
			{
				Image image(width, height);
				for (int32 y = 0; y < height; ++y)
				{
					for (int32 x = 0; x < width; ++x)
					{
						// Channels wrap as uint8. At (3,2) this gives Color(24, 20, 16, 252); at
						// (31,0) blue is 31*16=496, which truncates to 240.
						image(x, y) = Color(static_cast<uint8>(x * 8), static_cast<uint8>(y * 10), static_cast<uint8>((x ^ y) * 16), static_cast<uint8>(255 - x));
					}
				}
				pictures.push_back(std::move(image));
			}
			return pictures;
		}

		template <class Encoder>
		[[nodiscard]] std::vector<std::string> Encoded(Encoder encoder)
		{
			std::vector<std::string> seeds;
			for (const Image& image : Pictures())
			{
				MemoryWriter writer;
				// An encoder that returns false adds no seed, so a format may yield fewer than
				// three seeds per encoder.
				if (encoder(image, writer))
				{
					seeds.push_back(Bytes(writer));
				}
			}
			return seeds;
		}

		template <Image (*Decoder)(IReader&)>
		Outcome DecodeImage(const std::string& bytes, Context&)
		{
			ByteArray reader(bytes.data(), static_cast<int64>(bytes.size()));
			const Image image = Decoder(reader);
			// Success means a non-empty image, and its byte size is the output the input was
			// allowed to cost.
			return { !image.isEmpty(), image.size_bytes() };
		}

		std::vector<std::string> DDSSeeds(Context&)
		{
			std::vector<std::string> seeds;
			// RGBA keeps all three pictures and each block format keeps only the 32x24 one, so at
			// most six seeds come back.
			for (const DDSFormat format : { DDSFormat::RGBA, DDSFormat::BC1, DDSFormat::BC2, DDSFormat::BC3 })
			{
				for (std::string& seed : Encoded([&](const Image& image, IWriter& writer) {
						 // Block formats take sides that are multiples of 4 only.
						 return (format == DDSFormat::RGBA || (image.width() % 4 == 0 && image.height() % 4 == 0)) && ddsIO::Encode(image, writer, format);
					 }))
				{
					seeds.push_back(std::move(seed));
				}
			}
			return seeds;
		}

		std::vector<std::string> GIFSeeds(Context&)
		{
			return Encoded([](const Image& image, IWriter& writer) {
				gifIO::GIFWriterState state;
				state.output = &writer;
				bool written = gifIO::BeginFile(state, image.width(), image.height(), 0);
				// WriteFrame is evaluated before the && and EndFile runs unconditionally, so the
				// GIF state is always closed. The seed is kept only when all three steps
				// succeeded.
				written = gifIO::WriteFrame(state, image.dataAsUint8(), image.width(), image.height(), 0, 1, 8, false) && written;
				return gifIO::EndFile(state) && written;
			});
		}

		std::vector<std::string> AnimatedGIFSeeds(Context& context)
		{
			std::vector<std::string> seeds;
			const std::vector<Image> pictures = Pictures();
			for (const bool fullFrames : { true, false })
			{
				// Both passes reuse one path; the inner block destroys the writer before FileBytes
				// reads the file back.
				const String path = context.folder + L"seed.gif";
				{
					AnimatedGIFWriter writer(path, pictures[0].size());
					writer.setFullFrames(fullFrames);
					Image frame = pictures[0];
					// Each frame adds one red pixel on the diagonal, at (0,0), (1,1) and (2,2), so
					// consecutive frames differ.
					for (int32 i = 0; i < 3; ++i)
					{
						frame(i, i) = Color(255, 0, 0, 255);
						writer.writeFrame(frame, 10);
					}
					writer.close();
				}
				seeds.push_back(FileBytes(path));
			}
			return seeds;
		}

		// The platform keeps a file it decoded open for a while, so each input is decoded from
		// a file of its own; the current input's file stays free for the next one.
		Outcome DecodeAnimatedGIF(const std::string& bytes, Context& context)
		{
			static uint64 counter = 0;
			// The counter only grows, giving frames-1.gif, frames-2.gif and so on; a name is never
			// reused within the process.
			const String path = context.folder + L"frames-" + ToString(++counter) + L".gif";
			{
				BinaryWriter writer(path, OpenMode::Trunc);
				// An input that cannot be written out in full counts as not decoded, with no
				// output.
				if (!writer.isOpened() || writer.write(bytes.data(), bytes.size()) != bytes.size())
				{
					return {};
				}
			}
			// Without the imaging library no frames come back, and the outcome is not decoded. The
			// output sums the bytes of every frame.
			const Array<Image> frames = gdiplus ? gdiplus->decodeAnimatedGIF(path) : Array<Image>();
			FileSystem::Remove(path);
			uint64 output = 0;
			for (const Image& frame : frames)
			{
				output += frame.size_bytes();
			}
			return { !frames.empty(), output };
		}

		std::vector<std::string> TIFFSeeds(Context&)
		{
			// Until StartServices succeeds, every encode fails here and the target has no seeds.
			return Encoded([](const Image& image, IWriter& writer) { return gdiplus && gdiplus->encodeTIFF(writer, image); });
		}

		// The engine writes no sound files: these are put together by hand.
		std::vector<std::string> WAVSeeds(Context&)
		{
			struct Form
			{
				uint16 format;

				uint16 channels;

				uint16 bits;
			};
			std::vector<std::string> seeds;
			// Format 1 is integer PCM and format 3 is IEEE float, as in the WAVE standard.
			for (const Form form : { Form{ 1, 2, 16 }, Form{ 1, 1, 8 }, Form{ 1, 2, 24 }, Form{ 3, 1, 32 } })
			{
				// Bytes per frame: 4 for 16-bit stereo, 1 for 8-bit mono, 6 for 24-bit stereo and
				// 4 for 32-bit mono.
				const uint32 blockAlign = form.channels * form.bits / 8u;
				std::string data(64 * blockAlign, '\0');
				for (size_t i = 0; i < data.size(); ++i)
				{
					// Multiplying by 37 and truncating to char spreads the samples over many byte
					// values instead of silence.
					data[i] = static_cast<char>(i * 37);
				}
				std::string file;
				// Writes the low byte first, since RIFF fields are little-endian.
				const auto put = [&](const uint32 value, const int32 size) {
					for (int32 i = 0; i < size; ++i)
					{
						file.push_back(static_cast<char>(value >> (8 * i)));
					}
				};
				file += "RIFF";
				// The RIFF size counts everything after this field: "WAVE", the fmt header and
				// body, the data header, then the samples. For 16-bit stereo that is 4+8+16+8+256
				// = 292.
				put(4 + 8 + 16 + 8 + static_cast<uint32>(data.size()), 4);
				file += "WAVEfmt ";
				put(16, 4);
				put(form.format, 2);
				put(form.channels, 2);
				put(44100, 4);
				// Byte rate is the sample rate times blockAlign, for example 176400 for 16-bit
				// stereo.
				put(44100 * blockAlign, 4);
				put(blockAlign, 2);
				put(form.bits, 2);
				file += "data";
				put(static_cast<uint32>(data.size()), 4);
				seeds.push_back(file + data);
			}
			return seeds;
		}

		Outcome DecodeWAV(const std::string& bytes, Context&)
		{
			ByteArray reader(bytes.data(), static_cast<int64>(bytes.size()));
			const Wave wave = detail::DecodeWAVE(reader);
			// Output counts samples at sizeof(WaveSample) each, the engine's in-memory form, not
			// the file's sample width.
			return { wave.size() > 0, wave.size() * sizeof(WaveSample) };
		}

		std::vector<std::string> CSVSeeds(Context& context)
		{
			const String path = context.folder + L"seed.csv";
			{
				// The writer goes out of scope at the end of the block, so the file is complete
				// before FileBytes reads it.
				CSVWriter writer(path);
				writer.write(L"name");
				writer.write(L"score");
				writer.write(L"note, with \"quotes\"");
				writer.newLine();
				for (int32 i = 0; i < 4; ++i)
				{
					writer.write(L"ステージ" + ToString(i));
					writer.write(i * 1000 - 7);
					writer.writeEmpty();
					writer.newLine();
				}
			}
			// The hand-written second seed holds what the writer's output above has none of:
			// doubled quotes inside a field, hex and exponent numbers, negative zero, empty rows
			// and mixed CRLF and LF endings.
			return { FileBytes(path), "a,b\r\n\"x\"\"y\",0x1F\r\n,,\n3.5e2,-0\n" };
		}

		Outcome DecodeCSV(const std::string& bytes, Context&)
		{
			CSVReader reader;
			if (!reader.open(std::make_shared<ByteArray>(bytes.data(), static_cast<int64>(bytes.size()))))
			{
				return {};
			}
			uint64 characters = 0;
			for (int32 row = 0; row < reader.rows(); ++row)
			{
				for (int32 column = 0; column < reader.columns(row); ++column)
				{
					// Each item present is also parsed as int32 and as double, with the results
					// discarded, so the number converters see every field.
					if (const Optional<String> item = reader.getItem(row, column))
					{
						characters += item->size();
						(void)reader.getOpt<int32>(row, column);
						(void)reader.getOpt<double>(row, column);
					}
				}
			}
			// Output is the text held, counted at sizeof(wchar_t) per character.
			return { true, characters * sizeof(wchar_t) };
		}

		std::vector<std::string> INISeeds(Context& context)
		{
			const String path = context.folder + L"seed.ini";
			{
				INIWriter writer(path);
				writer.write(L"Window", L"width", 1280);
				writer.write(L"Window", L"title", String(L"ケストロヴァ"));
				writer.write(L"Audio", L"volume", 0.75);
				writer.write(L"Audio", L"mute", false);
				// An empty section name puts the key before any section header.
				writer.write(L"", L"bare", String(L"(640,480)"));
			}
			// The second seed adds a comment line, a hex value, a quoted value, an empty section
			// header and a tuple.
			return { FileBytes(path), "; comment\n[A]\nx = 0x10\ny=\"quoted\"\n[]\nz=(1,2)\n" };
		}

		Outcome DecodeINI(const std::string& bytes, Context&)
		{
			INIReader reader;
			if (!reader.open(std::make_shared<ByteArray>(bytes.data(), static_cast<int64>(bytes.size()))))
			{
				return {};
			}
			// Keys from both seeds, section-qualified with a dot. Each is read as all four types,
			// matching or not, so every converter meets every value. Nothing is decoded into
			// output, so the output stays 0.
			for (const wchar_t* key : { L"Window.width", L"Window.title", L"Audio.volume", L"Audio.mute", L"bare", L"A.x", L"A.y", L"z" })
			{
				(void)reader.getOpt<int32>(key);
				(void)reader.getOpt<double>(key);
				(void)reader.getOpt<bool>(key);
				(void)reader.getOpt<Point>(key);
			}
			return { true, 0 };
		}

		// Seeds and decoder share these names, so the decoder loads exactly what the seeds store;
		// "z" is an empty entry.
		const String ArchiveNames[] = { L"data/a.txt", L"data/b.bin", L"z" };

		std::vector<std::string> ArchiveSeeds(Context&)
		{
			const std::string contents[] = { "hello, archive", std::string(300, '\x5A'), "" };
			Array<packer::ArchiveEntryInfo> entries;
			for (size_t i = 0; i < 3; ++i)
			{
				entries.push_back({ ArchiveNames[i], contents[i].size() });
			}
			String badName;
			MemoryWriter writer;
			// If preparing or writing the directory fails, the target has no seeds at all.
			if (!packer::PrepareArchiveEntries(entries, badName) || !packer::WriteArchiveDirectory(writer, entries))
			{
				return {};
			}
			for (const packer::ArchiveEntryInfo& entry : entries)
			{
				// Contents follow the directory's order as entries holds it after preparation,
				// found by name, so each data block lines up with its directory record.
				const size_t index = std::find(std::begin(ArchiveNames), std::end(ArchiveNames), entry.name) - std::begin(ArchiveNames);
				writer.write(contents[index].data(), contents[index].size());
			}
			return { Bytes(writer) };
		}

		Outcome DecodeArchive(const std::string& bytes, Context&)
		{
			FileArchive archive;
			if (!archive.open(std::make_shared<ByteArray>(bytes.data(), static_cast<int64>(bytes.size()))))
			{
				return {};
			}
			uint64 total = 0;
			// Entries are read in 4 KiB pieces; the 300-byte entry fits in one read.
			char buffer[4096];
			for (const String& name : ArchiveNames)
			{
				ArchivedFileReader reader = archive.load(name);
				int64 read;
				// A name the archive lacks gives an unopened reader and adds nothing; a read of
				// zero or less ends that entry.
				while (reader.isOpened() && (read = reader.read(buffer, sizeof(buffer))) > 0)
				{
					total += static_cast<uint64>(read);
				}
			}
			return { true, total };
		}

		// The engine only reads ZIP files; the seeds are written by the ZIP library.
		std::vector<std::string> ZIPSeeds(Context& context)
		{
			std::vector<std::string> seeds;
			const std::string text = "zip entry text, zip entry text, zip entry text";
			for (const bool stored : { false, true })
			{
				const String path = context.folder + L"seed.zip";
				// Clears any previous seed file before the library creates a fresh one at the same
				// path.
				FileSystem::Remove(path);
				int error = 0;
				zip_t* archive = zip_open(CharacterSet::ToUTF8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
				if (!archive)
				{
					continue;
				}
				for (const char* name : { "a.txt", "dir/b.txt" })
				{
					// With freep set to 0 the library does not take ownership of text, which must
					// outlive zip_close, where the data is read.
					zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
					const zip_int64_t index = source ? zip_file_add(archive, name, source, ZIP_FL_OVERWRITE) : -1;
					if (index < 0)
					{
						// A source the archive did not accept still belongs to the caller and is
						// freed here.
						zip_source_free(source);
					}
					else if (stored)
					{
						// The second pass stores entries uncompressed, so the seeds cover both
						// stored and compressed entries.
						zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
					}
				}
				if (zip_close(archive) == 0)
				{
					seeds.push_back(FileBytes(path));
				}
				else
				{
					// When closing fails, zip_discard frees the handle without writing, and that
					// pass adds no seed.
					zip_discard(archive);
				}
			}
			return seeds;
		}

		Outcome DecodeZIP(const std::string& bytes, Context& context)
		{
			ByteArray reader(bytes.data(), static_cast<int64>(bytes.size()));
			ZIPReader zip;
			if (!zip.open(reader))
			{
				return {};
			}
			// Extraction writes into a scratch folder that RemoveUnzipped deletes after the timed
			// decode.
			const bool extracted = zip.extractAll(context.folder + L"unzipped/");
			uint64 total = 0;
			for (const String& name : zip.entryNames())
			{
				// Output counts only the characters of entry names.
				total += name.size();
			}
			return { extracted, total };
		}

		void RemoveUnzipped(Context& context)
		{
			FileSystem::Remove(context.folder + L"unzipped/");
		}

		[[nodiscard]] uint32 BigEndian(const std::string& bytes, const size_t at)
		{
			// Reads four bytes high byte first; the caller must make sure at+4 lies within bytes.
			return (static_cast<uint32>(static_cast<uint8>(bytes[at])) << 24) | (static_cast<uint8>(bytes[at + 1]) << 16)
				| (static_cast<uint8>(bytes[at + 2]) << 8) | static_cast<uint8>(bytes[at + 3]);
		}

		void PutBigEndian(std::string& bytes, const size_t at, const uint32 value)
		{
			for (int32 i = 0; i < 4; ++i)
			{
				bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
			}
		}

		// Lays out length, type, data and CRC. The length field is the declared argument, which
		// may differ from the real data size.
		[[nodiscard]] std::string PNGChunk(const std::string& type, const std::string& data, const uint32 declared)
		{
			std::string chunk(4, '\0');
			PutBigEndian(chunk, 0, declared);
			chunk += type + data + std::string(4, '\0');
			// The CRC covers type and data only, so it stays correct whatever length is declared.
			const uint32 crc = static_cast<uint32>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), static_cast<uInt>(type.size() + data.size())));
			PutBigEndian(chunk, chunk.size() - 4, crc);
			return chunk;
		}

		// One of each ancillary chunk whose data the library allocates whole.
		[[nodiscard]] std::vector<std::string> AncillaryPNGChunks()
		{
			using namespace std::string_literals;
			std::string compressed(64, '\0');
			uLongf size = static_cast<uLongf>(compressed.size());
			const std::string comment = "a comment, a comment, a comment";
			compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(comment.data()), static_cast<uLong>(comment.size()));
			compressed.resize(size);
			// The s suffix keeps the embedded zero bytes that separate fields in each chunk's
			// data.
			const std::string chunks[][2] = {
				{ "tEXt", "Title\0Kestrova"s },
				{ "zTXt", "Comment\0\0"s + compressed },
				{ "iTXt", "XML\0\0\0en\0\0<x/>"s },
				{ "sPLT", "pal\0\x08\x10\x20\x30\xFF\x00\x01\x40\x50\x60\x80\x00\x02"s },
				{ "pCAL", "cal\0" "\0\0\0\0" "\0\0\0\x64" "\x00\x02" "m\0" "0\0" "1.5"s },
				{ "sCAL", "\x01" "0.25\0" "0.5"s },
			};
			std::vector<std::string> result;
			for (const auto& [type, data] : chunks)
			{
				result.push_back(PNGChunk(type, data, static_cast<uint32>(data.size())));
			}
			return result;
		}

		// The engine's PNGs, and the same with every ancillary chunk after the header.
		std::vector<std::string> PNGSeeds(Context&)
		{
			std::vector<std::string> seeds = Encoded([](const Image& i, IWriter& w) { return pngIO::Encode(i, w, pngIO::AllFilters); });
			const size_t count = seeds.size();
			// Only the original seeds are copied, so the list doubles: each engine PNG plus the
			// same file with the extra chunks.
			for (size_t i = 0; i < count; ++i)
			{
				std::string withChunks = seeds[i];
				// 8 bytes of signature plus a 25-byte IHDR (length 4, type 4, data 13, CRC 4), so
				// chunks go right after the header.
				size_t at = 8 + 25;
				for (const std::string& chunk : AncillaryPNGChunks())
				{
					withChunks.insert(at, chunk);
					at += chunk.size();
				}
				seeds.push_back(std::move(withChunks));
			}
			return seeds;
		}

		// A chunk that declares 1 to 2 GiB, as damaged files and attacks do: one of the
		// file's own chunks, or an ancillary one put in after the header, with the file cut
		// soon after or left whole.
		void ReshapePNG(std::string& bytes, const uint64 random)
		{
			// Too short to hold the signature and IHDR.
			if (bytes.size() < 8 + 25)
			{
				return;
			}
			// 0x40000000 is 1 GiB; adding the low 30 bits of random gives up to just under 2 GiB.
			// Low bits 0x10 give 0x40000010.
			const uint32 declared = 0x40000000u + static_cast<uint32>(random & 0x3FFFFFFFu);
			size_t at = 8 + 25;
			// Bit 32 chooses between adding a chunk and lying in an existing one. Bits from 33
			// pick the chunk, bit 40 decides the cut, and bits from 41 give its length.
			if ((random >> 32) & 1)
			{
				const std::vector<std::string> chunks = AncillaryPNGChunks();
				std::string chunk = chunks[(random >> 33) % chunks.size()];
				// Only the copy's length changes; its CRC, which excludes the length, still
				// matches.
				PutBigEndian(chunk, 0, declared);
				bytes.insert(at, chunk);
			}
			else
			{
				// The n-th chunk after the header, when it is whole.
				for (uint64 n = (random >> 33) % 4; n > 0 && at + 12 <= bytes.size(); --n)
				{
					const uint32 length = BigEndian(bytes, at);
					// Written as a subtraction, because the loop has already checked at+12 against
					// the size, so the check cannot overflow.
					if (length > bytes.size() - at - 12)
					{
						break;
					}
					at += 12 + length;
				}
				// The length and type of the chosen chunk must both be present.
				if (at + 8 > bytes.size())
				{
					return;
				}
				PutBigEndian(bytes, at, declared);
			}
			if ((random >> 40) & 1)
			{
				// Keeps the chunk's length and type plus 0 to 63 data bytes, for example at+8+17
				// when (random>>41)%64 is 17.
				bytes.resize(std::min(bytes.size(), at + 8 + static_cast<size_t>((random >> 41) % 64)));
			}
		}

		// Every whole chunk gets its right checksum back, as a damaged but consistent file would have.
		void MendPNGChecksums(std::string& bytes)
		{
			// Walks whole chunks from after the signature and stops at the first whose length runs
			// past the end, so a huge declared chunk and everything after it keep their bytes.
			size_t at = 8;
			while (at + 12 <= bytes.size())
			{
				const uint32 length = BigEndian(bytes, at);
				if (length > bytes.size() - at - 12)
				{
					break;
				}
				// The length plus 4 covers type and data; the CRC is stored high byte first right
				// after the data.
				const uint32 crc = static_cast<uint32>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4));
				for (int32 i = 0; i < 4; ++i)
				{
					bytes[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
				}
				at += 12 + length;
			}
		}
	}

	bool StartServices()
	{
		// The static component lives for the whole process; if init fails, both pointers keep
		// their previous values.
		static CGDIPlus component;
		if (!component.init())
		{
			return false;
		}
		gdiplus = &component;
		// Also hands the component to the engine through detail::GDIPlusComponent.
		detail::GDIPlusComponent = &component;
		return true;
	}

	const std::vector<Target>& Targets()
	{
		// Built once, on the first call. The fields are name, seeds, decode, mend, cleanup and
		// reshape, and omitted hooks stay null: zip has only a cleanup and png has mend and
		// reshape.
		static const std::vector<Target> targets = {
			{ "bmp", [](Context&) { return Encoded(bmpIO::Encode); }, DecodeImage<bmpIO::Decode> },
			{ "tga", [](Context&) { return Encoded(tgaIO::Encode); }, DecodeImage<tgaIO::Decode> },
			{ "ppm", [](Context&) { return Encoded(ppmIO::Encode); }, DecodeImage<ppmIO::Decode> },
			{ "dds", DDSSeeds, DecodeImage<ddsIO::Decode> },
			{ "gif", GIFSeeds, DecodeImage<gifIO::Decode> },
			{ "agif", AnimatedGIFSeeds, DecodeAnimatedGIF },
			{ "wav", WAVSeeds, DecodeWAV },
			{ "csv", CSVSeeds, DecodeCSV },
			{ "ini", INISeeds, DecodeINI },
			{ "archive", ArchiveSeeds, DecodeArchive },
			{ "zip", ZIPSeeds, DecodeZIP, nullptr, RemoveUnzipped },
			{ "png", PNGSeeds, DecodeImage<pngIO::Decode>, MendPNGChecksums, nullptr, ReshapePNG },
			{ "jpeg", [](Context&) { return Encoded([](const Image& i, IWriter& w) { return jpegIO::Encode(i, w, 90); }); }, DecodeImage<jpegIO::Decode> },
			{ "jp2", [](Context&) {
				 // Two encoder settings give two seeds per picture; the webp entry below does the
				 // same.
				 std::vector<std::string> seeds = Encoded([](const Image& i, IWriter& w) { return jp2IO::Encode(i, w, 10.0); });
				 for (std::string& seed : Encoded([](const Image& i, IWriter& w) { return jp2IO::Encode(i, w, 0.0); }))
				 {
					 seeds.push_back(std::move(seed));
				 }
				 return seeds;
			 },
				DecodeImage<jp2IO::Decode> },
			{ "webp", [](Context&) {
				 std::vector<std::string> seeds = Encoded([](const Image& i, IWriter& w) { return webpIO::Encode(i, w, 100.0, 1); });
				 for (std::string& seed : Encoded([](const Image& i, IWriter& w) { return webpIO::Encode(i, w, 80.0, 1); }))
				 {
					 seeds.push_back(std::move(seed));
				 }
				 return seeds;
			 },
				DecodeImage<webpIO::Decode> },
			{ "tiff", TIFFSeeds, DecodeImage<tiffIO::Decode> },
		};
		return targets;
	}
}
