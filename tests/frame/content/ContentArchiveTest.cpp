/*
 * Checks the packed archives' content as the game reads it: each atlas image is present and large
 * enough for its cuts, and the skin table and sheet description point at sheets that hold every
 * frame. Each sound must decode within its length and loudness rules, and the player parameter
 * sets must hold every key with consistent signs and limits. Each test opens a FileArchive by path
 * and reads entries through CSVReader, INIReader, Image or the audio decoder. The sound tests
 * start a test engine and switch on the runtime MP3 decoder before decoding.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include "engine/data/archive/FileArchive.h"
#include "engine/data/csv/CSVReader.h"
#include "engine/data/image/Image.h"
#include "engine/data/ini/INIReader.h"
#include "engine/media/sound/AudioFormat.h"
#include "engine/media/sound/Wave.h"
#include "tests/frame/RuntimeMP3.h"

// The archives the build packs from the generated content, as the game reads them.
namespace
{
	using namespace brx;

	// Returns an empty image when the entry cannot be opened; callers check isEmpty.
	Image LoadImage(const FileArchive& archive, const String& name)
	{
		ArchivedFileReader reader = archive.load(name);
		if (!reader.isOpened())
		{
			return {};
		}
		return Image(reader);
	}

	// Scans the rectangle clipped to the image, counting alpha above 128 as opaque; a rectangle
	// wholly outside the image returns false.
	bool HasOpaquePixel(const Image& image, int32 x0, int32 y0, int32 w, int32 h)
	{
		for (int32 y = y0; y < y0 + h && y < image.height(); ++y)
		{
			for (int32 x = x0; x < x0 + w && x < image.width(); ++x)
			{
				if (image(x, y).a > 128)
				{
					return true;
				}
			}
		}
		return false;
	}

	struct TextureCase
	{
		const wchar_t* entry;
		// The atlas cuts reach this far; a smaller picture shows shrunken. 0 when nothing is cut.
		int32 width;
		int32 height;
		// The editor's cursor composites need exactly this size.
		bool exact;
	};

	TEST(ContentArchive, EveryAtlasImageIsPresentAndCoversItsCuts)
	{
		// Exact sizes are checked only for the small editor icons; the others just have to be at
		// least as large as the region that gets cut.
		const TextureCase cases[] = {
			{ L"Texture/block_base_256.png", 256, 256, false },
			{ L"Texture/slope_w.png", 16, 16, false },
			{ L"Texture/slope_d.png", 32, 32, false },
			{ L"Texture/small_star7_yellow_256.png", 256, 256, false },
			{ L"Texture/window_base.png", 0, 0, false },
			{ L"Texture/arrow_button.png", 96, 96, false },
			{ L"Texture/cursor.png", 25, 25, true },
			{ L"Texture/scale.png", 20, 20, true },
			{ L"Texture/move.png", 20, 20, true },
			{ L"Texture/icon_block.png", 20, 20, true },
			{ L"Texture/icon_slope.png", 20, 20, true },
			{ L"Texture/icon_guide.png", 20, 20, true },
			{ L"Texture/icon_cp.png", 20, 20, true },
			{ L"Texture/icon_archetype_256.png", 256, 256, false },
			{ L"Texture/icon_hookshooter_256.png", 256, 256, false },
			{ L"Texture/checkpoint.png", 320, 160, false },
			{ L"Texture/guide.png", 40, 40, false },
			{ L"Texture/anchor_swing.png", 1024, 1024, false },
			{ L"Texture/anchor_grap.png", 1024, 1024, false },
			{ L"Texture/wire.png", 128, 128, false },
			{ L"Texture/anchor.png", 1024, 1024, false },
			{ L"Texture/wire_swing.png", 128, 128, false },
			{ L"Texture/wire_grap.png", 128, 128, false },
			{ L"Texture/Ivro_w.png", 512, 256, false },
		};
		// The archive must open, or every case below would fail for the same reason.
		const FileArchive archive(L"/1030");
		ASSERT_TRUE(archive.isOpened());
		for (const TextureCase& c : cases)
		{
			SCOPED_TRACE(String(c.entry).narrow());
			const Image image = LoadImage(archive, c.entry);
			ASSERT_FALSE(image.isEmpty());
			if (c.exact)
			{
				EXPECT_EQ(image.width(), c.width);
				EXPECT_EQ(image.height(), c.height);
			}
			else
			{
				EXPECT_GE(image.width(), c.width);
				EXPECT_GE(image.height(), c.height);
			}
			// A width or height of 0 means the whole image is checked.
			EXPECT_TRUE(HasOpaquePixel(image, 0, 0, c.width ? c.width : image.width(), c.height ? c.height : image.height()));
		}

		// Each drawn checkpoint piece is a picture of its own 80-px cell.
		const Image checkpoint = LoadImage(archive, L"Texture/checkpoint.png");
		// Cells 1 to 3 in both 80-pixel rows; 4 cells of 80 give the 320 width and 2 rows the 160
		// height listed above. Cell 0 is not checked.
		for (int32 cell = 1; cell < 4; ++cell)
		{
			EXPECT_TRUE(HasOpaquePixel(checkpoint, cell * 80, 0, 80, 80)) << cell;
			EXPECT_TRUE(HasOpaquePixel(checkpoint, cell * 80, 80, 80, 80)) << cell;
		}
	}

	// Column of a header cell in the row, or -1.
	int32 FindColumn(const CSVReader& csv, int32 row, const String& name)
	{
		for (int32 c = 0; c < csv.columns(row); ++c)
		{
			// A missing cell reads as an empty string, so it never matches a header name.
			if (csv.getItem(row, c).value_or(String()) == name)
			{
				return c;
			}
		}
		return -1;
	}

	TEST(ContentArchive, SkinTableNamesSheetsThatHoldEveryFrame)
	{
		const FileArchive archive(L"/1030");
		CSVReader csv;
		ASSERT_TRUE(csv.open(archive.load(L"Texture/PlayerAnimeParam.csv")));

		// Header rows are found by their first cell; if a label repeats, the last row wins.
		int32 textureHeader = -1, animeHeader = -1;
		for (int32 row = 0; row < csv.rows(); ++row)
		{
			const String first = csv.getItem(row, 0).value_or(String());
			if (first == L"TextureParam") textureHeader = row;
			if (first == L"AnimeParam") animeHeader = row;
		}
		ASSERT_GE(textureHeader, 0);
		// The skin rows are read between the two headers, so the animation header must come after
		// the texture header.
		ASSERT_GT(animeHeader, textureHeader);

		// Animation name -> its PicNum column, in the header's order.
		std::vector<std::pair<String, int32>> animations;
		// Columns 0 and 1 hold the row label and the skin name; each named cell after them starts
		// an animation whose time sits in the next, unnamed column.
		for (int32 c = 2; c < csv.columns(animeHeader); ++c)
		{
			const String name = csv.getItem(animeHeader, c).value_or(String());
			if (!name.empty())
			{
				animations.emplace_back(name, c);
			}
		}
		for (const wchar_t* required : { L"GroundStand", L"GroundRun", L"AirUpper", L"AirFall", L"WallStick" })
		{
			EXPECT_TRUE(std::any_of(animations.begin(), animations.end(), [&](const auto& a) { return a.first == required; })) << String(required).narrow();
		}

		const int32 nameColumn = FindColumn(csv, textureHeader, L"SkinName");
		const int32 sizeXColumn = FindColumn(csv, textureHeader, L"SizeX");
		const int32 sizeYColumn = FindColumn(csv, textureHeader, L"SizeY");
		const int32 passColumn = FindColumn(csv, textureHeader, L"Pass");
		int32 skins = 0;
		// Skin rows lie between the two headers; rows with an empty name are skipped.
		for (int32 row = textureHeader + 1; row < animeHeader; ++row)
		{
			const String skin = csv.getItem(row, nameColumn).value_or(String());
			if (skin.empty())
			{
				continue;
			}
			++skins;
			SCOPED_TRACE(skin.narrow());
			const int32 w = csv.get<int32>(row, sizeXColumn), h = csv.get<int32>(row, sizeYColumn);
			const Image sheet = LoadImage(archive, csv.get<String>(row, passColumn));
			ASSERT_FALSE(sheet.isEmpty());

			int32 animeRow = -1;
			for (int32 r = animeHeader + 1; r < csv.rows(); ++r)
			{
				// The last animation row with this skin name is the one used.
				if (csv.getItem(r, 1).value_or(String()) == skin) animeRow = r;
			}
			ASSERT_GE(animeRow, 0);
			for (size_t a = 0; a < animations.size(); ++a)
			{
				const int32 frames = csv.get<int32>(animeRow, animations[a].second);
				const double time = csv.get<double>(animeRow, animations[a].second + 1);
				EXPECT_GE(frames, 1) << animations[a].first.narrow();
				EXPECT_GT(time, 0.0) << animations[a].first.narrow();
				// Right row then Left row; every frame must show the runner.
				for (int32 side = 0; side < 2; ++side)
				{
					for (int32 i = 0; i < frames; ++i)
					{
						// Each animation takes two strips of height h, Right then Left: for
						// animation index 2 with h of 48, the Left strip starts at 2 × 2 × 48 + 48
						// = 240.
						const int32 y = static_cast<int32>(a) * 2 * h + side * h;
						EXPECT_TRUE(HasOpaquePixel(sheet, i * w, y, w, h)) << animations[a].first.narrow() << side << i;
						EXPECT_LE((i + 1) * w, sheet.width());
						EXPECT_LE(y + h, sheet.height());
					}
				}
			}
		}
		EXPECT_GE(skins, 1);
	}

	TEST(ContentArchive, SheetDescriptionOpensAndItsImageHoldsTenRows)
	{
		const FileArchive archive(L"/1030");
		INIReader ini;
		ASSERT_TRUE(ini.open(archive.load(L"Texture/PlayerAnimeParam.ini")));
		// Falls back to 128 by 128 when the key is absent.
		const Point size = ini.getOr<Point>(L"TextureParam.Size", Point(128, 128));
		const Image image = LoadImage(archive, L"Texture/PlayerImage.png");
		ASSERT_FALSE(image.isEmpty());
		EXPECT_GE(image.width(), size.x);
		// The image must be tall enough for ten strips of the frame height.
		EXPECT_GE(image.height(), size.y * 10);
		for (const wchar_t* animation : { L"GroundStand", L"GroundRun", L"AirUpper", L"AirFall", L"WallStick" })
		{
			EXPECT_GE(ini.getOr<int32>(String(animation) + L".PicNum", 0), 1) << String(animation).narrow();
		}
	}

	struct SoundCase
	{
		const wchar_t* entry;
		// 0 for no limit: the countdown beeps come 0.5 s apart.
		double maxSeconds;
		bool music;
	};

	// The largest absolute sample over both channels.
	int32 Peak(const Wave& wave)
	{
		int32 peak = 0;
		for (const WaveSample& s : wave)
		{
			peak = std::max({ peak, std::abs(int32(s.left)), std::abs(int32(s.right)) });
		}
		return peak;
	}

	TEST(ContentArchive, EverySoundDecodesAndEndsCleanly)
	{
		const SoundCase cases[] = {
			{ L"Sound/SE/hit03.wav", 0.5, false },
			{ L"Sound/SE/hit05.wav", 0.5, false },
			{ L"Sound/SE/power22.wav", 0.5, false },
			{ L"Sound/SE/power10.wav", 0.5, false },
			{ L"Sound/SE/pi67.wav", 0.5, false },
			{ L"Sound/SE/pi73.wav", 0.5, false },
			{ L"Sound/CutIn/CutInStart/Blip_Select.wav", 0.5, false },
			{ L"Sound/CutIn/CutInStart/Blip_Select2.wav", 0.5, false },
			{ L"Sound/CutIn/CutInGoal/basyu.wav", 0, false },
			{ L"Sound/BGM/Zakka_Steps.mp3", 0, true },
			{ L"Sound/BGM/Zakka_RainyDance.mp3", 0, true },
		};
		// The music decodes through the engine's MP3 component.
		const test::TestEngine engine(false);
		// The music cannot decode without the runtime MP3 decoder, so the test stops if it is
		// unavailable.
		ASSERT_TRUE(test::UseRuntimeMP3());
		const FileArchive archive(L"/1010");
		ASSERT_TRUE(archive.isOpened());
		// -1 dBFS.
		const int32 ceiling = static_cast<int32>(32767 * std::pow(10.0, -1.0 / 20.0));
		for (const SoundCase& c : cases)
		{
			SCOPED_TRACE(String(c.entry).narrow());
			ArchivedFileReader reader = archive.load(c.entry);
			ASSERT_TRUE(reader.isOpened());
			if (c.music)
			{
				// Real MP3 as the names say, not WAV under another name.
				char head[3] = {};
				// The first three bytes must be the ID3 tag header.
				ASSERT_EQ(reader.lookahead(head, 3), 3);
				EXPECT_EQ(std::string(head, 3), "ID3");
				// Known by its first bytes, whatever the name.
				EXPECT_EQ(detail::DetectAudioFormat(reader, L"music"), AudioFormat::MP3);
			}
			const Wave wave = detail::DecodeAudio(reader, AudioFormat::Unspecified);
			ASSERT_FALSE(wave.isEmpty());
			// Length in seconds is the sample count divided by the sampling rate.
			const double seconds = static_cast<double>(wave.size()) / wave.samplingRate();
			if (c.maxSeconds > 0)
			{
				EXPECT_LE(seconds, c.maxSeconds);
			}
			EXPECT_LT(Peak(wave), ceiling);
			EXPECT_GT(Peak(wave), ceiling / 4) << "too quiet";

			if (c.music)
			{
				// The whole file loops: the step from the last sample back to the
				// first is no larger than the steps inside the tune.
				int32 largestStep = 0;
				// The largest jump between neighbouring left-channel samples inside the tune.
				for (size_t i = 1; i < wave.size(); ++i)
				{
					largestStep = std::max(largestStep, std::abs(int32(wave[i].left) - int32(wave[i - 1].left)));
				}
				// The seam from the last sample back to the first must be no larger than that
				// jump.
				EXPECT_LE(std::abs(int32(wave[0].left) - int32(wave[wave.size() - 1].left)), largestStep);
				EXPECT_GE(seconds, 8.0);
			}
			else
			{
				// Faded out: no click when it stops.
				EXPECT_LE(std::abs(int32(wave[wave.size() - 1].left)), 64);
			}
		}
	}

	// Level in dB against the 32767 full scale, floored at 1e-9 so silence does not take the log
	// of zero; half scale gives about -6.02 dB.
	double Decibels(const double level)
	{
		return 20.0 * std::log10(std::max(level, 1e-9) / 32767.0);
	}

	// The mean square runs over both channels of every sample; the divisor is at least 1, so an
	// empty wave returns 0 rather than dividing by zero.
	double Rms(const Wave& wave)
	{
		double sum = 0.0;
		for (const WaveSample& s : wave)
		{
			sum += double(s.left) * s.left + double(s.right) * s.right;
		}
		return std::sqrt(sum / (2.0 * std::max<size_t>(wave.size(), 1)));
	}

	struct LevelCase
	{
		const wchar_t* entry;
		// The game's own volume for the sound, which the settings then scale by 0.7 x 0.7.
		double volume;
		double minPeakDb;
		// 0 for no limit.
		double minRmsDb;
	};

	// The game plays its sounds at a twentieth to a quarter of full scale by default, so the
	// files must use their headroom for the mix to be heard: effects peak within 1 dB of the
	// -1 dBFS ceiling, and both tunes are dense, at one loudness.
	TEST(ContentArchive, EverySoundUsesItsHeadroomAtTheDefaultVolumes)
	{
		const LevelCase cases[] = {
			{ L"Sound/SE/hit03.wav", 0.2, -2.0, 0 },
			{ L"Sound/SE/hit05.wav", 0.2, -2.0, 0 },
			{ L"Sound/SE/power22.wav", 0.1, -2.0, 0 },
			{ L"Sound/SE/power10.wav", 0.2, -2.0, 0 },
			{ L"Sound/SE/pi67.wav", 0.1, -2.0, 0 },
			{ L"Sound/SE/pi73.wav", 0.1, -2.0, 0 },
			{ L"Sound/CutIn/CutInStart/Blip_Select.wav", 0.3, -2.0, 0 },
			{ L"Sound/CutIn/CutInStart/Blip_Select2.wav", 0.3, -2.0, 0 },
			{ L"Sound/CutIn/CutInGoal/basyu.wav", 0.5, -2.0, 0 },
			{ L"Sound/BGM/Zakka_Steps.mp3", 0.1, -3.0, -15.0 },
			{ L"Sound/BGM/Zakka_RainyDance.mp3", 0.1, -3.0, -15.0 },
		};
		const test::TestEngine engine(false);
		ASSERT_TRUE(test::UseRuntimeMP3());
		const FileArchive archive(L"/1010");
		ASSERT_TRUE(archive.isOpened());
		// 0.7 × 0.7 = 0.49 of full scale, about -6.2 dB.
		const double settings = Decibels(32767.0 * 0.7 * 0.7);
		std::vector<double> musicRms;
		for (const LevelCase& c : cases)
		{
			ArchivedFileReader reader = archive.load(c.entry);
			ASSERT_TRUE(reader.isOpened()) << String(c.entry).narrow();
			const Wave wave = detail::DecodeAudio(reader, AudioFormat::Unspecified);
			ASSERT_FALSE(wave.isEmpty()) << String(c.entry).narrow();
			const double peak = Decibels(Peak(wave));
			const double rms = Decibels(Rms(wave));
			// Used only in the failure message. A peak of -1 dB at volume 0.2 (about -14 dB) plus
			// the settings gives about -21.2 dBFS.
			const double output = peak + Decibels(32767.0 * c.volume) + settings;
			EXPECT_GE(peak, c.minPeakDb) << String(c.entry).narrow() << ": peaks at " << output << " dBFS in the game";
			// Only the tunes set a minimum RMS, so this collects exactly their two levels for the
			// comparison below.
			if (c.minRmsDb != 0)
			{
				EXPECT_GE(rms, c.minRmsDb) << String(c.entry).narrow();
				musicRms.push_back(rms);
			}
		}
		ASSERT_EQ(musicRms.size(), 2u);
		// The two tunes must sit within 1.5 dB of each other in RMS.
		EXPECT_NEAR(musicRms[0], musicRms[1], 1.5);
	}

	TEST(ContentArchive, PlayerParameterSetsHoldEveryKeyWithinItsRules)
	{
		const FileArchive archive(L"/1020");
		for (const wchar_t* entry : { L"Param/GameParam/PlayerParamArchetype.csv", L"Param/GameParam/PlayerParamHookShot.csv" })
		{
			SCOPED_TRACE(String(entry).narrow());
			CSVReader csv;
			ASSERT_TRUE(csv.open(archive.load(entry)));
			// A key no row names reads row 0, which must then give no numbers.
			EXPECT_FALSE(csv.getOpt<double>(0, 2).has_value());
			EXPECT_FALSE(csv.getOpt<double>(0, 3).has_value());
			std::map<String, std::pair<double, double>> values;
			for (int32 row = 1; row < csv.rows(); ++row)
			{
				// Column 1 holds the key and columns 2 and 3 its two values; a repeated key keeps
				// its last row.
				values[csv.get<String>(row, 1)] = { csv.get<double>(row, 2), csv.get<double>(row, 3) };
			}
			for (const wchar_t* key : { L"GravityAcc", L"JumpAcc", L"GroundRunAccRight", L"GroundBrakeAcc", L"AirRunAccRight",
				L"AirBrakeAcc", L"WallJumpAccRight", L"WallSlipGravityAcc", L"AirAccLimitMax", L"AirAccLimitLow",
				L"GroundAccLimitMax", L"GroundAccLimitLow", L"WallSlipAccLimitMax", L"WallSlipAccLimitLow" })
			{
				EXPECT_EQ(values.count(key), 1u) << String(key).narrow();
			}
			EXPECT_LT(values[L"JumpAcc"].second, 0.0);
			EXPECT_GT(values[L"GravityAcc"].second, 0.0);
			EXPECT_GE(values[L"GroundBrakeAcc"].first, 0.0);
			EXPECT_GE(values[L"AirBrakeAcc"].first, 0.0);
			// Running in the air must beat the air brake, which acts every step.
			EXPECT_GT(values[L"AirRunAccRight"].first, values[L"AirBrakeAcc"].first);
			for (const wchar_t* limit : { L"AirAccLimit", L"GroundAccLimit", L"WallSlipAccLimit" })
			{
				// operator[] inserts a zero pair for a missing key, but the count check above has
				// already reported that key.
				const auto low = values[String(limit) + L"Low"], max = values[String(limit) + L"Max"];
				EXPECT_LT(low.first, max.first) << String(limit).narrow();
				EXPECT_LT(low.second, max.second) << String(limit).narrow();
			}
		}
	}
}
