#include <gtest/gtest.h>
#include <windows.h>
#include "engine/data/ini/INIReader.h"
#include "game/frame/GameEnums.h"
#include "game/frame/GameSystem.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace
{
	using brx::String;
	using brx::int32;
	namespace test = brx::test;

	// "config.ini" lives in the working directory; each case gets a fresh one.
	class GameSettings : public testing::Test
	{
	protected:
		test::TempFolder folder;

		void SetUp() override
		{
			wchar_t previous[MAX_PATH + 1] = {};
			::GetCurrentDirectoryW(MAX_PATH, previous);
			m_previous = previous;
			ASSERT_TRUE(::SetCurrentDirectoryW(folder.path().c_str()));
		}

		void TearDown() override
		{
			::SetCurrentDirectoryW(m_previous.c_str());
		}

		[[nodiscard]] String config() const { return folder / L"config.ini"; }

	private:
		String m_previous;
	};

	struct Settings
	{
		int32 width;
		int32 height;
		double master;
		double se;
		double bgm;
		int32 skin;
		int32 style;
	};

	void ExpectSettings(const GameSystem& system, const Settings& expected)
	{
		EXPECT_EQ(system.windowWidth, expected.width);
		EXPECT_EQ(system.windowHeight, expected.height);
		EXPECT_DOUBLE_EQ(system.masterVolume, expected.master);
		EXPECT_DOUBLE_EQ(system.seVolume, expected.se);
		EXPECT_DOUBLE_EQ(system.bgmVolume, expected.bgm);
		EXPECT_EQ(system.skin, expected.skin);
		EXPECT_EQ(system.style, expected.style);
	}

	// What the file holds must be what the next start reads.
	void ExpectFileHolds(const String& path, const Settings& expected)
	{
		const brx::INIReader written(path);
		ASSERT_TRUE(written.isOpened());
		EXPECT_EQ(written.getOr<int32>(L"WindowSize.Width", -1), expected.width);
		EXPECT_EQ(written.getOr<int32>(L"WindowSize.Height", -1), expected.height);
		EXPECT_DOUBLE_EQ(written.getOr<double>(L"Volume.Master", -1.0), expected.master);
		EXPECT_DOUBLE_EQ(written.getOr<double>(L"Volume.SE", -1.0), expected.se);
		EXPECT_DOUBLE_EQ(written.getOr<double>(L"Volume.BGM", -1.0), expected.bgm);
		EXPECT_EQ(written.getOr<int32>(L"GameOption.Skin", -1), expected.skin);
		EXPECT_EQ(written.getOr<String>(L"GameOption.Style", L""), StrFromStyle(static_cast<EnumStyle>(expected.style)));
	}

	constexpr Settings Defaults{ 960, 540, 0.7, 0.7, 0.7, 0, 0 };

	// Every first start: no settings file yet. It is opened all the same, and the binary, text
	// and INI readers each say that it is missing.
	TEST_F(GameSettings, WithoutAFileTheDefaultsApplyAndAreWritten)
	{
		GameSystem system;
		test::LogCapture log;
		for (const brx::uint32 message : { 14u, 23u, 41u })
		{
			log.setMessageText(message, L"#" + std::to_wstring(message) + L" {}");
		}
		system.init(3);
		EXPECT_EQ(log.failTexts(), (std::vector<String>{ L"#14 config.ini", L"#23 config.ini", L"#41 config.ini" }));

		ExpectSettings(system, Defaults);
		ExpectFileHolds(config(), Defaults);
		EXPECT_EQ(test::ReadFileBytes(config()).substr(0, 3), "\xEF\xBB\xBF");
		EXPECT_EQ(system.title + L" ver" + system.version, L"Kestrova ver0.3");
	}

	struct ConfigCase
	{
		const char* name;
		const char* text;
		int32 skinCount;
		Settings expected;
	};

	TEST_F(GameSettings, ValuesAreReadClampedAndWrittenBackCorrected)
	{
		const ConfigCase cases[] = {
			{ "in range", "[WindowSize]\nWidth=1280\nHeight=720\n[Volume]\nMaster=0.5\nSE=0.25\nBGM=1\n[GameOption]\nSkin=2\nStyle=HookShooter\n",
				3, { 1280, 720, 0.5, 0.25, 1.0, 2, 1 } },
			{ "window too large and too small", "[WindowSize]\nWidth=5000\nHeight=100\n",
				3, { 1920, 480, 0.7, 0.7, 0.7, 0, 0 } },
			{ "window too small and too large", "[WindowSize]\nWidth=100\nHeight=5000\n",
				3, { 640, 1080, 0.7, 0.7, 0.7, 0, 0 } },
			{ "volumes out of range or no number", "[Volume]\nMaster=loud\nSE=-0.5\nBGM=3\n",
				3, { 960, 540, 0.7, 0.0, 1.0, 0, 0 } },
			// Neither NaN nor an infinity may pass the clamp and be written back at every exit.
			{ "volumes that are no finite number", "[Volume]\nMaster=nan\nSE=inf\nBGM=-1e999\n",
				3, Defaults },
			{ "size that is no number", "[WindowSize]\nWidth=wide\nHeight=\n",
				3, Defaults },
			{ "style in other letter case", "[GameOption]\nStyle=hookshooter\n",
				3, Defaults },
			{ "unknown style", "[GameOption]\nStyle=Runner\n",
				3, Defaults },
			{ "skin beyond the last", "[GameOption]\nSkin=9\n",
				3, { 960, 540, 0.7, 0.7, 0.7, 2, 0 } },
			{ "negative skin", "[GameOption]\nSkin=-4\n",
				3, Defaults },
			// The clamp has no valid result: the skin must not become -1 and be used as an index.
			{ "no skin known", "[GameOption]\nSkin=1\n",
				0, Defaults },
			{ "empty file", "",
				3, Defaults },
		};
		for (const ConfigCase& c : cases)
		{
			SCOPED_TRACE(c.name);
			ASSERT_TRUE(test::WriteFileBytes(config(), c.text));
			GameSystem system;
			system.init(c.skinCount);
			ExpectSettings(system, c.expected);
			ExpectFileHolds(config(), c.expected);
		}
	}

	TEST_F(GameSettings, AChangedSettingIsSavedAndReadAtTheNextStart)
	{
		GameSystem first;
		first.init(4);
		first.bgmVolume = 0.3;
		first.skin = 3;
		first.style = static_cast<int32>(EnumStyle::HookShooter);
		ASSERT_TRUE(first.saveConfig());
		EXPECT_FALSE(test::FileExists(config() + L".tmp"));

		GameSystem next;
		next.init(4);
		ExpectSettings(next, { 960, 540, 0.7, 0.7, 0.3, 3, 1 });
	}

	// A folder in the way of the temporary file makes the write fail before the old file is touched.
	TEST_F(GameSettings, AFailedWriteKeepsTheOldFileAndIsReported)
	{
		const std::string old = "[WindowSize]\r\nWidth = 1280\r\n";
		ASSERT_TRUE(test::WriteFileBytes(config(), old));
		ASSERT_TRUE(test::WriteFileBytes(config() + L".tmp/inside", "x"));

		test::ConsoleCapture console;
		GameSystem system;
		system.init(1);

		EXPECT_EQ(system.windowWidth, 1280);
		EXPECT_EQ(test::ReadFileBytes(config()), old);
		EXPECT_NE(console.text().find(L"<<<ERROR!>>>FileSaveError!config.ini"), String::npos);
	}

	struct CredentialsCase
	{
		const char* name;
		// Null: no file.
		const char* text;
		bool accepted;
	};

	// The credentials come from a file supplied with the build, never from the program's text.
	TEST_F(GameSettings, TwitterCredentialsAreTakenOnlyWhenBothHaveTheirShape)
	{
		const std::string key = "abcdefghijklmnopqrstuvw12";
		const std::string secret = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv12";
		const std::string good = "[Twitter]\nConsumerKey=" + key + "\nConsumerSecret=" + secret + "\n";
		const std::string shortKey = "[Twitter]\nConsumerKey=abc\nConsumerSecret=" + secret + "\n";
		const std::string spaced = "[Twitter]\nConsumerKey=" + key.substr(0, 24) + "-\nConsumerSecret=" + secret + "\n";
		const std::string noSecret = "[Twitter]\nConsumerKey=" + key + "\n";
		const CredentialsCase cases[] = {
			{ "both well formed", good.c_str(), true },
			{ "no file", nullptr, false },
			{ "key too short", shortKey.c_str(), false },
			{ "a sign in the key", spaced.c_str(), false },
			{ "no secret", noSecret.c_str(), false },
		};
		// Not a first start, so that the settings file logs nothing.
		ASSERT_TRUE(test::WriteFileBytes(config(), ""));
		for (const CredentialsCase& c : cases)
		{
			SCOPED_TRACE(c.name);
			::DeleteFileW((folder / L"twitter.ini").c_str());
			if (c.text)
			{
				ASSERT_TRUE(test::WriteFileBytes(folder / L"twitter.ini", c.text));
			}
			GameSystem system;
			const test::LogCapture log;
			system.init(1);
			// The file is optional: without it nothing failed.
			for (const test::LogCapture::Line& line : log.lines())
			{
				EXPECT_GT(line.level, brx::LogLevel::Fail) << line.text.narrow();
			}
			EXPECT_EQ(system.twitterConsumerKey, c.accepted ? String(key.begin(), key.end()) : String());
			EXPECT_EQ(system.twitterConsumerSecret, c.accepted ? String(secret.begin(), secret.end()) : String());
			// Never part of the settings file.
			EXPECT_EQ(test::ReadFileBytes(config()).find("Twitter"), std::string::npos);
		}
	}
}
