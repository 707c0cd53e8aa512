/*
 * Tests the settings registry and its parsers: ParseBool, ParseInteger, and settings whose every
 * new text passes through a handler that may refuse it. It also covers the logger's range-checked
 * settings and the start-up switches read from Engine/config.ini. The file is read only through
 * getINI, and registered keys never take values from it. LogRun supplies a registry that already
 * holds the logger's settings.
 */
#include <gtest/gtest.h>
#include "engine/core/config/CConfig.h"
#include "engine/core/config/ConfigValue.h"
#include "engine/data/ini/INIReader.h"
#include "tests/core/logger/LogRun.h"

using namespace brx;

TEST(ConfigTest, ParseBool)
{
	const struct
	{
		const wchar_t* text;
		Optional<bool> value;
	} cases[] = {
		{ L"true", true },
		{ L"false", false },
		{ L"TRUE", true },
		{ L"FALSE ", false },
		{ L" \tFalse\r\n", false },
		{ L"no", none },
		{ L"1", none },
		{ L"", none },
		{ L"true!", none },
		// Only ASCII letters fold: a full-width TRUE is not true.
		{ L"ＴＲＵＥ", none },
	};
	for (const auto& c : cases)
	{
		// Text is trimmed of surrounding whitespace and matched against true or false, ignoring
		// ASCII case; anything else gives none.
		EXPECT_EQ(detail::ParseBool(c.text), c.value) << "text: " << String(c.text).narrow();
	}
}

TEST(ConfigTest, ParseIntegerReadsAsWcstolBase0)
{
	const struct
	{
		const wchar_t* text;
		Optional<int32> value;
	} cases[] = {
		{ L"256", 256 },
		{ L"-3", -3 },
		{ L" 7", 7 },
		{ L"0x1F", 31 },
		{ L"010", 8 },
		{ L"12px", 12 },
		{ L"0", 0 },
		{ L"", none },
		{ L"px", none },
		{ L"-", none },
		{ L"99999999999", 2147483647 },
		{ L"-99999999999", -2147483647 - 1 },
		{ L"2147483648", 2147483647 },
		{ L"-2147483648", -2147483647 - 1 },
		{ L"0x", 0 },
		{ L"0X", 0 },
		{ L"-0x", 0 },
		{ L"0xg", 0 },
		{ L"0xFFFFFFFFF", 2147483647 },
		{ L"08", 0 },
		{ L"+5", 5 },
		{ L"\t\r\n 9", 9 },
		{ L"- 1", none },
	};
	// Base 0 takes the base from the prefix: 0x1F is 31 and 010 is octal 8, while 08 stops after
	// the 0 because 8 is no octal digit, and 0x reads as the lone 0. Trailing text is ignored,
	// text with no digits gives none, and out-of-range values clamp to the int32 limits.
	for (const auto& c : cases)
	{
		EXPECT_EQ(detail::ParseInteger(c.text), c.value) << "text: " << String(c.text).narrow();
	}
}

namespace
{
	// Records what the registry hands to a handler, and accepts only what it is told to.
	struct RecordingHandler
	{
		Array<String> seen;

		String rejected = L"bad";

		ConfigHandler handler()
		{
			return [this](const String& text)
			{
				seen.push_back(text);
				// Refuses only the text held in rejected.
				return text != rejected;
			};
		}
	};
}

TEST(ConfigTest, SetPassesTextThroughHandler)
{
	CConfig config;
	RecordingHandler recorder;
	config.add(L"Test.value", L"default", recorder.handler());
	// add passes the default text through the handler as well.
	EXPECT_EQ(recorder.seen, Array<String>{ L"default" });
	EXPECT_EQ(config.get(L"Test.value"), L"default");

	EXPECT_TRUE(config.set(L"Test.value", L"good"));
	EXPECT_EQ(config.get(L"Test.value"), L"good");
	EXPECT_FALSE(config.set(L"Test.value", L"bad"));
	// A refused text leaves the earlier value in place.
	EXPECT_EQ(config.get(L"Test.value"), L"good");

	// Keys are exact: another case is another, unregistered key.
	EXPECT_FALSE(config.set(L"test.value", L"good"));
	EXPECT_EQ(config.get(L"test.value"), L"");
	EXPECT_EQ(config.get(L"Missing.key"), L"");
}

TEST(ConfigTest, TypedSettersWriteTheirText)
{
	CConfig config;
	RecordingHandler recorder;
	config.add(L"Test.number", L"0", recorder.handler());
	recorder.seen.clear();

	EXPECT_TRUE(config.setDouble(L"Test.number", 0.5));
	EXPECT_TRUE(config.setDouble(L"Test.number", 2.0));
	EXPECT_TRUE(config.setDouble(L"Test.number", 1.23456));
	EXPECT_TRUE(config.setDouble(L"Test.number", -0.0001));
	EXPECT_TRUE(config.setInt(L"Test.number", -2147483647 - 1));
	EXPECT_TRUE(config.setBool(L"Test.number", true));
	EXPECT_TRUE(config.setBool(L"Test.number", false));
	// Doubles are written with at most three decimals and no trailing zeros: 1.23456 gives 1.235,
	// 2.0 gives 2, and -0.0001 rounds to 0 without a sign.
	const Array<String> expected = { L"0.5", L"2", L"1.235", L"0", L"-2147483648", L"true", L"false" };
	EXPECT_EQ(recorder.seen, expected);
	EXPECT_EQ(config.get(L"Test.number"), L"false");
}

TEST(ConfigTest, SettingWithoutHandlerAcceptsAnyText)
{
	CConfig config;
	// With a null handler, every text is accepted.
	config.add(L"Test.free", L"a", nullptr);
	EXPECT_TRUE(config.set(L"Test.free", L"anything"));
	EXPECT_EQ(config.get(L"Test.free"), L"anything");
}

TEST(ConfigTest, RegisteringTwiceKeepsFirstEntryButRunsSecondHandler)
{
	CConfig config;
	RecordingHandler first;
	RecordingHandler second;
	config.add(L"Test.twice", L"one", first.handler());
	config.add(L"Test.twice", L"two", second.handler());
	EXPECT_EQ(second.seen, Array<String>{ L"two" });
	// The second add runs its handler on its default, but the entry keeps the first default and
	// the first handler, which then receives later sets.
	EXPECT_EQ(config.get(L"Test.twice"), L"one");

	EXPECT_TRUE(config.set(L"Test.twice", L"three"));
	EXPECT_EQ(first.seen.back(), L"three");
	EXPECT_EQ(second.seen.size(), 1u);
}

// The logger's settings, registered by its init: integers in a range, and a flag.
TEST(ConfigTest, LoggerSettingsAcceptOnlyTheirRange)
{
	test::LogRun run;
	CConfig& config = run.config();
	EXPECT_EQ(config.get(L"Logger.MaxImageSize"), L"256");
	EXPECT_EQ(config.get(L"Logger.ImageQuality"), L"75");
	EXPECT_EQ(config.get(L"Logger.OutputLevel"), L"1");
	EXPECT_EQ(config.get(L"Logger.bAsciiArt"), L"true");

	const struct
	{
		const wchar_t* key;
		const wchar_t* text;
		bool accepted;
	} cases[] = {
		{ L"Logger.MaxImageSize", L"1", true },
		{ L"Logger.MaxImageSize", L"8192", true },
		{ L"Logger.MaxImageSize", L"0x100", true },
		{ L"Logger.MaxImageSize", L"512px", true },
		{ L"Logger.MaxImageSize", L"0", false },
		{ L"Logger.MaxImageSize", L"8193", false },
		{ L"Logger.MaxImageSize", L"big", false },
		{ L"Logger.ImageQuality", L"0", true },
		{ L"Logger.ImageQuality", L"100", true },
		{ L"Logger.ImageQuality", L"101", false },
		{ L"Logger.ImageQuality", L"-1", false },
		{ L"Logger.OutputLevel", L"2", true },
		{ L"Logger.OutputLevel", L" 0", true },
		{ L"Logger.OutputLevel", L"3", false },
		{ L"Logger.OutputLevel", L"010", false },
		{ L"Logger.OutputLevel", L"", false },
		{ L"Logger.bAsciiArt", L"FALSE ", true },
		{ L"Logger.bAsciiArt", L"true", true },
		{ L"Logger.bAsciiArt", L"no", false },
		{ L"Logger.bAsciiArt", L"1", false },
	};
	// MaxImageSize takes 1 to 8192, with 0x100 read as 256; ImageQuality takes 0 to 100;
	// OutputLevel takes 0 to 2, so 010, octal 8, is refused.
	for (const auto& c : cases)
	{
		const String before = config.get(c.key);
		EXPECT_EQ(config.set(c.key, c.text), c.accepted) << String(c.key).narrow() << " = " << String(c.text).narrow();
		// An accepted text is stored as given, so " 0" and "512px" stay as written; a refused one
		// leaves the previous text.
		EXPECT_EQ(config.get(c.key), c.accepted ? String(c.text) : before) << String(c.key).narrow() << " = " << String(c.text).narrow();
	}

	EXPECT_FALSE(config.setInt(L"Logger.OutputLevel", 5));
	// setInt is refused like set, and the stored text stays " 0" from the last accepted case.
	EXPECT_EQ(config.get(L"Logger.OutputLevel"), L" 0");
}

namespace
{
	// The start-up switches as their users read them, with their defaults.
	struct Switches
	{
		bool displaySplash;
		bool ignoreSoundError;
		bool preloadShader;
		Optional<uint32> adapterIndex;
		String driverType;
	};

	[[nodiscard]] Switches ReadSwitches(const IBrixConfig& config)
	{
		// Reads raw file values with defaults, and getOpt gives none when a key is absent.
		const INIReader& ini = config.getINI();
		return {
			ini.getOr<bool>(L"Window.bDisplaySplash", true),
			ini.getOr<bool>(L"Sound.bIgnoreError", false),
			ini.getOr<bool>(L"D3D11.bPreloadShader", false),
			ini.getOpt<uint32>(L"D3D11.uAdapterIndex"),
			ini.getOr<String>(L"D3D11.eDriverType", L""),
		};
	}
}

TEST(ConfigTest, SwitchesComeFromEngineConfigFile)
{
	test::WorkingFolder working;
	// The file is written into the working folder before init, so init can open it.
	ASSERT_TRUE(test::WriteFileBytes(working.folder() / L"Engine/config.ini",
		"[Window]\r\nbDisplaySplash = FALSE \r\n"
		"[Sound]\r\nbIgnoreError = True\r\n"
		"[D3D11]\r\nbPreloadShader = no\r\nuAdapterIndex = 1\r\neDriverType = WARP\r\n"));
	CConfig config;
	config.init();
	ASSERT_TRUE(config.getINI().isOpened());
	const Switches switches = ReadSwitches(config);
	EXPECT_FALSE(switches.displaySplash);
	EXPECT_TRUE(switches.ignoreSoundError);
	// A text other than true or false counts as absent.
	EXPECT_FALSE(switches.preloadShader);
	EXPECT_EQ(switches.adapterIndex, Optional<uint32>(1u));
	EXPECT_EQ(switches.driverType, L"WARP");
	// The file holds switches only: registered settings never come from it.
	EXPECT_EQ(config.get(L"Window.bDisplaySplash"), L"");
}

TEST(ConfigTest, MissingConfigFileGivesDefaults)
{
	test::WorkingFolder working;
	CConfig config;
	config.init();
	// Without the file, init still runs, the reader reports it unopened, and every switch takes
	// its default.
	EXPECT_FALSE(config.getINI().isOpened());
	const Switches switches = ReadSwitches(config);
	EXPECT_TRUE(switches.displaySplash);
	EXPECT_FALSE(switches.ignoreSoundError);
	EXPECT_FALSE(switches.preloadShader);
	EXPECT_FALSE(switches.adapterIndex.has_value());
	// init does not create the missing file.
	EXPECT_FALSE(test::FileExists(working.folder() / L"Engine/config.ini"));
}
