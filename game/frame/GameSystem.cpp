/*
 * Holds the game settings: init applies defaults, reads "config.ini" with each value clamped to
 * its range, writes the file back, then loads the optional Twitter credentials. Saving goes
 * through SaveReplacing, which is handed a writer for a temporary path.
 */
#include "game/frame/GameSystem.h"
#include <algorithm>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/ini/INIReader.h"
#include "engine/data/ini/INIWriter.h"
#include "game/frame/Console.h"
#include "game/frame/GameEnums.h"
#include "game/frame/SafeSave.h"
#include "game/frame/Singleton.h"

namespace
{
	// Lower bound first, so a range with no valid value ends at the lower bound.
	template <class Type>
	Type Clamp(const Type value, const Type low, const Type high)
	{
		if (value < low)
		{
			return low;
		}
		if (value > high)
		{
			return high;
		}
		return value;
	}

	// True only for exactly length ASCII letters and digits; any other character, non-ASCII
	// letters included, fails.
	[[nodiscard]] bool IsAlphanumeric(const brx::String& text, const size_t length)
	{
		if (text.size() != length)
		{
			return false;
		}
		for (const wchar_t c : text)
		{
			const bool letterOrDigit = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
			if (!letterOrDigit)
			{
				return false;
			}
		}
		return true;
	}

	constexpr brx::int32 DefaultWidth = 960;
	constexpr brx::int32 DefaultHeight = 540;
}

GameSystem& GameSystem::Instance()
{
	return SingletonInstance<GameSystem>();
}

void GameSystem::init(const brx::int32 skinCount)
{
	setDefaults();
	loadConfig(skinCount);
	loadTwitterCredentials();
}

void GameSystem::setDefaults()
{
	masterVolume = 0.7;
	seVolume = 0.7;
	bgmVolume = 0.7;
	cpFileName = L"cp.csv";
	mapFileName = L"map.csv";
	recordFileName = L"record.csv";
	thumbFileName = L"thumb.png";
	mapVersion = L"0.3";
	stageFolder = L"Stage";
	editorFolder = L"Editor";
	title = L"Kestrova";
	version = L"0.3";
	sceneId = 0;
	windowWidth = DefaultWidth;
	windowHeight = DefaultHeight;
	lapLimit = 9;
	thumbnailRect = brx::Rect(350, 50, 480, 270);
	twitterDialogActive = 0;
	skin = 0;
	style = 0;
}

void GameSystem::loadConfig(const brx::int32 skinCount)
{
	// On a first start there is no file yet: the readers log that, and the defaults apply.
	brx::INIReader reader(ConfigPath, true);
	// Only the window size is reset here; the other members keep what setDefaults or an earlier
	// load left.
	if (!reader.isOpened())
	{
		windowWidth = DefaultWidth;
		windowHeight = DefaultHeight;
	}
	else
	{
		// Example: a stored height of 2000 becomes 1080, and a width of 300 becomes 640.
		windowHeight = Clamp(reader.getOr<brx::int32>(L"WindowSize.Height", DefaultHeight), 480, 1080);
		windowWidth = Clamp(reader.getOr<brx::int32>(L"WindowSize.Width", DefaultWidth), 640, 1920);
		masterVolume = Clamp(reader.getOr<double>(L"Volume.Master", masterVolume), 0.0, 1.0);
		seVolume = Clamp(reader.getOr<double>(L"Volume.SE", seVolume), 0.0, 1.0);
		bgmVolume = Clamp(reader.getOr<double>(L"Volume.BGM", bgmVolume), 0.0, 1.0);
		// With no skin known the last index would be -1; the skin stays 0 and users check the count.
		skin = Clamp(reader.getOr<brx::int32>(L"GameOption.Skin", skin), 0, std::max(skinCount - 1, 0));
		// An unknown text gives Archetype, stored as its number.
		style = static_cast<brx::int32>(StyleFromStr(reader.getOr<brx::String>(L"GameOption.Style", L"Archetype")));
	}
	// Nothing may hold the old file while the new one replaces it.
	reader.close();
	saveConfig();
}

void GameSystem::loadTwitterCredentials(const brx::String& path)
{
	// Cleared first, so a failed reload leaves posting unavailable instead of keeping old
	// credentials.
	twitterConsumerKey.clear();
	twitterConsumerSecret.clear();
	twitterWebPage.clear();
	// The file is optional: its absence is asked first, as opening it would log failures.
	if (!brx::FileSystem::Exists(path))
	{
		ConsoleOut(L"TwitterCredentials:none\n");
		return;
	}
	const brx::INIReader reader(path);
	if (!reader.isOpened())
	{
		ConsoleOut(L"TwitterCredentials:none\n");
		return;
	}
	// Read before the check, so the web page stays set even when the key or secret is rejected.
	twitterWebPage = reader.getOr<brx::String>(L"Twitter.WebPage", L"");
	const brx::String key = reader.getOr<brx::String>(L"Twitter.ConsumerKey", L"");
	const brx::String secret = reader.getOr<brx::String>(L"Twitter.ConsumerSecret", L"");
	// Exact lengths: a 24-character key or a secret holding a dash is refused.
	if (!IsAlphanumeric(key, 25) || !IsAlphanumeric(secret, 50))
	{
		PrintError(L"TwitterCredentialsInvalid:" + path);
		return;
	}
	twitterConsumerKey = key;
	twitterConsumerSecret = secret;
}

bool GameSystem::saveConfig() const
{
	// The writer targets the temporary path; the lambda's result is whether closing it succeeded.
	return SaveReplacing(ConfigPath, [this](const brx::String& temporaryPath)
	{
		brx::INIWriter writer(temporaryPath);
		writer.write(L"WindowSize", L"Width", windowWidth);
		writer.write(L"WindowSize", L"Height", windowHeight);
		writer.write(L"Volume", L"Master", masterVolume);
		writer.write(L"Volume", L"SE", seVolume);
		writer.write(L"Volume", L"BGM", bgmVolume);
		writer.write(L"GameOption", L"Skin", skin);
		// Style is written as text; any value but HookShooter's writes "Archetype".
		writer.write(L"GameOption", L"Style", StrFromStyle(static_cast<EnumStyle>(style)));
		return writer.close();
	});
}
