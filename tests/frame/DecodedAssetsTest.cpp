#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include "engine/core/color/Color.h"
#include "engine/data/archive/FileArchive.h"
#include "engine/data/image/Image.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/data/memory/MemoryWriter.h"
#include "engine/media/sound/AudioFormat.h"
#include "engine/media/sound/Wave.h"
#include "game/frame/DecodedAssets.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RiffBytes.h"
#include "tools/packer/ArchiveLayout.h"

// Pictures and sounds decoded ahead on worker threads, or taken again from what was kept,
// are the ones decoding the entry at the load gives, and the log says what it would have
// said there, in the order of the loads.
namespace
{
	using namespace brx;
	using Kind = DecodedAssets::Kind;

	struct Asset
	{
		const wchar_t* path;

		Kind kind;

		// Not in the archive when empty.
		std::vector<uint8> bytes;
	};

	std::vector<uint8> Bytes(const ByteArray& bytes)
	{
		const uint8* begin = static_cast<const uint8*>(bytes.data());
		return std::vector<uint8>(begin, begin + bytes.size());
	}

	Image Picture(const int32 width, const int32 height)
	{
		Image image(width, height);
		for (int32 y = 0; y < height; ++y)
		{
			for (int32 x = 0; x < width; ++x)
			{
				image[y][x] = Color(static_cast<uint8>(x * 40), static_cast<uint8>(y * 60), 200, static_cast<uint8>(255 - x - y));
			}
		}
		return image;
	}

	std::vector<uint8> Png(const int32 width, const int32 height)
	{
		return Bytes(Picture(width, height).encodePNG());
	}

	// Its scan cut short: the decoder refuses it.
	std::vector<uint8> TruncatedJpeg()
	{
		std::vector<uint8> bytes = Bytes(Picture(64, 64).encodeJPEG(90));
		bytes.resize(bytes.size() * 3 / 4);
		return bytes;
	}

	std::vector<uint8> Cut(std::vector<uint8> bytes, const size_t size)
	{
		bytes.resize(size);
		return bytes;
	}

	// Good, broken and missing pictures and sounds; the missing ones and the sound of a kind
	// that is not read make the loaders log.
	std::vector<Asset> Assets()
	{
		using test::RiffBytes;
		return {
			{ L"Texture/a.png", Kind::Image, Png(5, 3) },
			{ L"Texture/truncated.jpg", Kind::Image, TruncatedJpeg() },
			{ L"Texture/missing.png", Kind::Image, {} },
			{ L"Sound/a.wav", Kind::Wave, RiffBytes().format(1, 2, 22050, 16).chunk("data", test::Samples16({ -2, 1000, 32767, 5 })).bytes() },
			{ L"Sound/twelve_bits.wav", Kind::Wave, RiffBytes().format(1, 2, 22050, 12).chunk("data", { 1, 2, 3, 4, 5, 6 }).bytes() },
			{ L"Texture/b.png", Kind::Image, Png(64, 48) },
			{ L"Sound/missing.wav", Kind::Wave, {} },
			{ L"Sound/no_format.wav", Kind::Wave, RiffBytes().chunk("data", { 1, 2 }).bytes() },
			{ L"Texture/truncated.png", Kind::Image, Cut(Png(6, 4), 60) },
		};
	}

	FileArchive Pack(const std::vector<Asset>& assets)
	{
		Array<packer::ArchiveEntryInfo> infos;
		for (const Asset& asset : assets)
		{
			if (!asset.bytes.empty())
			{
				infos.push_back({ packer::ArchiveEntryName(asset.path), asset.bytes.size() });
			}
		}
		String badName;
		EXPECT_TRUE(packer::PrepareArchiveEntries(infos, badName));
		MemoryWriter writer;
		EXPECT_TRUE(packer::WriteArchiveDirectory(writer, infos));
		for (const packer::ArchiveEntryInfo& info : infos)
		{
			for (const Asset& asset : assets)
			{
				if (packer::ArchiveEntryName(asset.path) == info.name)
				{
					writer.write(asset.bytes.data(), static_cast<int64>(asset.bytes.size()));
				}
			}
		}
		FileArchive archive;
		EXPECT_TRUE(archive.open(std::make_shared<ByteArray>(writer.data(), writer.size())));
		return archive;
	}

	// What one load gives: the decoded content as bytes, and the log lines.
	struct Load
	{
		std::vector<uint8> content;

		int64 shape = 0;

		std::vector<String> log;
	};

	Load Content(const Image& image, std::vector<String> log)
	{
		const uint8* begin = image.dataAsUint8();
		return { std::vector<uint8>(begin, begin + image.width() * image.height() * 4), image.width() * 100000LL + image.height(), std::move(log) };
	}

	Load Content(const Wave& wave, std::vector<String> log)
	{
		const uint8* begin = reinterpret_cast<const uint8*>(wave.data());
		return { std::vector<uint8>(begin, begin + wave.size() * sizeof(WaveSample)), static_cast<int64>(wave.samplingRate()), std::move(log) };
	}

	// Decoded where it is loaded, straight from the archive.
	Load Direct(const FileArchive& archive, const Asset& asset)
	{
		test::LogCapture log;
		ArchivedFileReader reader = archive.load(asset.path);
		if (asset.kind == Kind::Image)
		{
			const Image image(reader);
			return Content(image, log.texts());
		}
		const Wave wave(reader, AudioFormat::Unspecified);
		return Content(wave, log.texts());
	}

	// The log stays the one the workers word their messages through: one that came and went
	// per load would be gone under a worker still decoding.
	Load Taken(DecodedAssets& assets, const FileArchive& archive, const Asset& asset, const bool keep, test::LogCapture& log)
	{
		log.clear();
		if (asset.kind == Kind::Image)
		{
			const Image image = assets.image(archive, asset.path);
			return Content(image, log.texts());
		}
		const Wave wave = assets.wave(archive, asset.path, keep);
		return Content(wave, log.texts());
	}

	void ExpectSame(const Load& expected, const Load& taken)
	{
		EXPECT_EQ(taken.shape, expected.shape);
		EXPECT_TRUE(taken.content == expected.content);
		EXPECT_EQ(taken.log, expected.log);
	}

	TEST(DecodedAssets, EveryLoadGivesWhatDecodingThereGivesAndLogsInItsTurn)
	{
		const std::vector<Asset> assets = Assets();
		const FileArchive archive = Pack(assets);
		std::vector<Load> expected;
		for (const Asset& asset : assets)
		{
			expected.push_back(Direct(archive, asset));
		}
		// The fixture is worth something only if the broken entries give nothing and some do log.
		ASSERT_TRUE(expected[1].content.empty());
		ASSERT_TRUE(expected.back().content.empty());
		ASSERT_FALSE(expected[2].log.empty());
		ASSERT_FALSE(expected[4].log.empty());
		ASSERT_FALSE(expected[0].content.empty());

		struct Case
		{
			const char* name;
			unsigned workers;
			bool prefetch;
			// Asked for from the last entry to the first, so the workers finish out of the load order.
			bool backwards;
		};
		const Case cases[] = {
			{ "decoded at the load", 1, false, false },
			{ "one worker ahead", 1, true, false },
			{ "three workers ahead", 3, true, false },
			{ "three workers, asked backwards", 3, true, true },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			// Messages by id are worded while the workers decode, as the engine's logger is
			// there for them in the game; this capture stands in for it the whole time.
			test::LogCapture engineLogger;
			DecodedAssets decoded(c.workers);
			if (c.prefetch)
			{
				for (const Kind kind : { Kind::Wave, Kind::Image })
				{
					std::vector<DecodedAssets::Entry> entries;
					for (size_t i = 0; i < assets.size(); ++i)
					{
						const Asset& asset = assets[c.backwards ? assets.size() - 1 - i : i];
						if (asset.kind == kind)
						{
							entries.push_back({ kind, asset.path });
						}
					}
					engineLogger.clear();
					decoded.prefetch(archive, entries);
					EXPECT_TRUE(engineLogger.texts().empty()) << "reading ahead logs nothing by itself";
				}
			}
			// Loaded twice, as Main and then the title do; the first time the waves are
			// handed over (as music is), so the second decodes them anew.
			for (const bool keep : { false, true })
			{
				for (size_t i = 0; i < assets.size(); ++i)
				{
					SCOPED_TRACE(std::wstring(assets[i].path));
					ExpectSame(expected[i], Taken(decoded, archive, assets[i], keep, engineLogger));
				}
			}
			// A third time by one that still holds the picture: only whether there is one,
			// logged as every load is.
			for (size_t i = 0; i < assets.size(); ++i)
			{
				if (assets[i].kind == Kind::Image)
				{
					SCOPED_TRACE(std::wstring(assets[i].path));
					engineLogger.clear();
					EXPECT_EQ(decoded.hasImage(archive, assets[i].path), !expected[i].content.empty());
					EXPECT_EQ(engineLogger.texts(), expected[i].log);
				}
			}
		}
	}

	// Forgetting while workers are busy neither hangs nor loses a load: it is decoded at the load.
	TEST(DecodedAssets, ClearedWhileDecodingStillLoadsEverything)
	{
		const std::vector<Asset> assets = Assets();
		const FileArchive archive = Pack(assets);
		DecodedAssets decoded(2);
		for (int round = 0; round < 3; ++round)
		{
			std::vector<DecodedAssets::Entry> entries;
			for (const Asset& asset : assets)
			{
				entries.push_back({ asset.kind, asset.path });
			}
			decoded.prefetch(archive, entries);
			decoded.clear();
		}
		test::LogCapture log;
		for (const Asset& asset : assets)
		{
			SCOPED_TRACE(std::wstring(asset.path));
			ExpectSame(Direct(archive, asset), Taken(decoded, archive, asset, true, log));
		}
	}

	// Entries of the same name in two archives are two entries.
	TEST(DecodedAssets, AnotherArchiveIsNotTakenForTheFirst)
	{
		const FileArchive first = Pack({ { L"Texture/a.png", Kind::Image, Png(5, 3) } });
		const FileArchive second = Pack({ { L"Texture/a.png", Kind::Image, Png(7, 2) } });
		DecodedAssets decoded;
		EXPECT_EQ(decoded.image(first, L"Texture/a.png").width(), 5);
		EXPECT_EQ(decoded.image(second, L"Texture/a.png").width(), 7);
		EXPECT_EQ(decoded.image(first, L"Texture/a.png").width(), 5);
	}

	// A decoder that throws, on a worker or at the load, gives an empty entry and nothing
	// else: the other entries decode, and the game goes on to report the empty one.
	TEST(DecodedAssets, ADecoderThatThrowsGivesAnEmptyEntry)
	{
		const std::vector<Asset> assets = {
			{ L"Texture/a.png", Kind::Image, Png(5, 3) },
			{ L"Texture/throws.png", Kind::Image, Png(2, 2) },
			{ L"Sound/throws.wav", Kind::Wave, test::RiffBytes().format(1, 1, 22050, 16).chunk("data", test::Samples16({ 1, 2 })).bytes() },
			{ L"Texture/b.png", Kind::Image, Png(7, 2) },
		};
		const FileArchive archive = Pack(assets);
		DecodedAssets::Decoders decoders = DecodedAssets::EngineDecoders();
		const auto engineImage = decoders.image;
		// Told apart by size: the decoders see bytes, not names.
		decoders.image = [engineImage](ByteArray& bytes) {
			Image image = engineImage(bytes);
			if (image.width() == 2)
			{
				throw std::bad_alloc();
			}
			return image;
		};
		decoders.wave = [](ByteArray&) -> Wave { throw 7; };

		for (const bool ahead : { true, false })
		{
			SCOPED_TRACE(ahead ? "on the workers" : "at the load");
			test::LogCapture log;
			DecodedAssets decoded(2, decoders);
			if (ahead)
			{
				std::vector<DecodedAssets::Entry> entries;
				for (const Asset& asset : assets)
				{
					entries.push_back({ asset.kind, asset.path });
				}
				decoded.prefetch(archive, entries);
			}
			EXPECT_EQ(decoded.image(archive, L"Texture/a.png").width(), 5);
			EXPECT_TRUE(decoded.image(archive, L"Texture/throws.png").isEmpty());
			EXPECT_TRUE(decoded.wave(archive, L"Sound/throws.wav").isEmpty());
			EXPECT_EQ(decoded.image(archive, L"Texture/b.png").width(), 7);
		}
	}
}
