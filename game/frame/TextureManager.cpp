/*
 * Builds every named picture the game draws from the texture archive. prefetch queues the archived
 * images for decoding on worker threads; loadAll later loads each image into an atlas under its
 * image id and cuts named textures from it. loadAll first clears the stage, player, effect and UI
 * atlases while keeping their archive pictures, so a second run on the title takes back what the
 * first one cut, and it drops whatever was kept once every cut is made. The player atlas gets a
 * fixed sheet, the sheet the animation INI describes, the hook images and one image per skin from
 * the skin table, each cut into frames.
 */
#include "game/frame/TextureManager.h"
#include <span>
#include <vector>
#include "engine/core/format/Format.h"
#include "engine/core/logger/LogRecorder.h"
#include "engine/data/csv/CSVReader.h"
#include "engine/data/filesystem/FileSystem.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/Console.h"
#include "game/frame/DecodedAssets.h"
#include "game/frame/GameEnums.h"
#include "game/frame/Singleton.h"

namespace
{
	// One texture to cut: its id, the id of an image already loaded into the same atlas, and the
	// rectangle taken from that image.
	struct Cut
	{
		const wchar_t* textureId;
		const wchar_t* imageId;
		brx::Point pos;
		brx::Size size;
	};

	// An image id and the path of its picture inside the texture archive.
	struct Load
	{
		const wchar_t* imageId;
		const wchar_t* path;
	};

	// Loads the entries in order into the one atlas, each under its own image id, so the cuts that
	// follow can name them.
	void LoadAll(TextureAtlas& atlas, const brx::FileArchive& archive, const std::span<const Load> loads)
	{
		for (const Load& load : loads)
		{
			atlas.loadArchivedImage(load.imageId, load.path, archive);
		}
	}

	// Cuts in list order; every imageId must already be loaded into this atlas, because addTexture
	// looks the image up by id there.
	void CutAll(TextureAtlas& atlas, std::initializer_list<Cut> cuts)
	{
		for (const Cut& cut : cuts)
		{
			atlas.addTexture(cut.textureId, cut.imageId, cut.pos, cut.size);
		}
	}

	// Every archived picture in the order loadAll takes them, but for the skins, which
	// only the skin table names.
	const Load PlayerSheet = { L"Ivro", L"Texture/Ivro_w.png" };

	const Load PlayerImage = { L"PlayerImage", L"Texture/PlayerImage.png" };

	const Load HookImages[] = {
		{ L"Anchor", L"Texture/anchor.png" }, { L"Wire", L"Texture/wire.png" },
		{ L"AnchorSwing", L"Texture/anchor_swing.png" }, { L"WireSwing", L"Texture/wire_swing.png" },
		{ L"AnchorGrap", L"Texture/anchor_grap.png" }, { L"WireGrap", L"Texture/wire_grap.png" } };

	const Load StageImages[] = { { L"100", L"Texture/block_base_256.png" }, { L"210", L"Texture/slope_w.png" }, { L"230", L"Texture/slope_d.png" } };

	const Load StarImage = { L"star", L"Texture/small_star7_yellow_256.png" };

	const Load WindowImages[] = { { L"window_base", L"Texture/window_base.png" }, { L"arrow_button", L"Texture/arrow_button.png" } };

	const Load IconImages[] = {
		{ L"scale", L"Texture/scale.png" }, { L"move", L"Texture/move.png" }, { L"cursor", L"Texture/cursor.png" },
		{ L"icon_block", L"Texture/icon_block.png" }, { L"icon_slope", L"Texture/icon_slope.png" },
		{ L"icon_guide", L"Texture/icon_guide.png" }, { L"icon_cp", L"Texture/icon_cp.png" } };

	const Load StyleIcons[] = { { L"icon_archetype_256", L"Texture/icon_archetype_256.png" }, { L"icon_hookshooter_256", L"Texture/icon_hookshooter_256.png" } };

	const Load CheckpointImage = { L"cp", L"Texture/checkpoint.png" };

	const Load GuideImage = { L"guide", L"Texture/guide.png" };

	// A one-element span over the Load itself, so a single picture can sit in a Prefetch group
	// beside the arrays; it points at the argument, which is a file-scope constant at every call
	// here.
	std::span<const Load> One(const Load& load)
	{
		return { &load, 1 };
	}

	// Flattens the groups, in order, into one list of image entries and hands it to DecodedAssets
	// in a single call.
	void Prefetch(const brx::FileArchive& archive, std::initializer_list<std::span<const Load>> groups)
	{
		std::vector<DecodedAssets::Entry> entries;
		for (const std::span<const Load> group : groups)
		{
			for (const Load& load : group)
			{
				entries.push_back({ DecodedAssets::Kind::Image, load.path });
			}
		}
		DecodedAssets::Instance().prefetch(archive, entries);
	}

	// If the CSV cannot be opened, the error is printed and LoadPlayerSkinCSV still receives the
	// unopened reader.
	void ReadSkinTable(PlayerSkinTable& table, const brx::FileArchive& archive)
	{
		brx::CSVReader reader;
		reader.open(archive.load(L"Texture/PlayerAnimeParam.csv"));
		if (!reader.isOpened())
		{
			PrintError(L"PlayerAnimeParam.csv Error");
		}
		LoadPlayerSkinCSV(table, reader);
	}

	// One image entry per skin name, at the path its texture parameters give in Pass.
	std::vector<DecodedAssets::Entry> SkinSheets(PlayerSkinTable& table)
	{
		std::vector<DecodedAssets::Entry> sheets;
		for (const brx::String& skin : table.skinNames)
		{
			sheets.push_back({ DecodedAssets::Kind::Image, table.getTexParam(skin).Pass });
		}
		return sheets;
	}

	// The frame id of a skin or sheet: name, animation, side and frame number.
	brx::String FrameId(const brx::String& prefix, const wchar_t* side, const brx::int32 frame)
	{
		// For example, prefix "GroundRun", side "Left" and frame 2 give "GroundRunLeft2"; a skin
		// passes skin name plus animation as the prefix.
		return prefix + side + brx::Format(frame);
	}
}

TextureManager& TextureManager::Instance()
{
	return SingletonInstance<TextureManager>();
}

void TextureManager::prefetch()
{
	// The same test loadPlayerSheet makes, taken here so the two choose the same source.
	const brx::FileArchive& archive = AssetArchives::Instance().textureArchive;
	// A sheet in the working directory replaces the archived one.
	const bool ownSheet = brx::FileSystem::Exists(L"PlayerAnimeParam.ini");
	Prefetch(archive, { One(PlayerSheet) });
	if (!ownSheet)
	{
		// With its own sheet, loadPlayerSheet reads PlayerImage.png from a file instead, so the
		// archived picture is not decoded.
		Prefetch(archive, { One(PlayerImage) });
	}
	Prefetch(archive, { HookImages, StageImages, One(StarImage), WindowImages, IconImages, StyleIcons, One(CheckpointImage), One(GuideImage) });
	// A local table, needed only to name the skin sheets to decode; the member skins is filled
	// later by loadSkins.
	PlayerSkinTable table;
	{
		// Quietly: loadAll reads the table again in its turn and reports it there.
		brx::LogRecorder ignored;
		const brx::ScopedLogRecording recording(ignored);
		const ScopedConsoleSilence silence;
		ReadSkinTable(table, archive);
	}
	// The skin sheets come last, after every fixed picture has been queued.
	DecodedAssets::Instance().prefetch(archive, SkinSheets(table));
}

void TextureManager::loadAll()
{
	const brx::FileArchive& archive = AssetArchives::Instance().textureArchive;
	// Loaded again (the title's set-up), a picture or cut of the same archive entry takes back
	// what the load before made of it.
	stageAtlas.clearKeepingPictures();
	// checkpointAtlas is not cleared here; its ids are cut again below and it takes part in the
	// drop at the end.
	playerAtlas.clearKeepingPictures();
	effectAtlas.clearKeepingPictures();
	uiAtlas.clearKeepingPictures();

	loadPlayerSheet();
	loadSkins();
	recordDepth = 10;
	playerDepth = 5;

	LoadAll(stageAtlas, archive, StageImages);
	// slope_w and slope_h are the same 16×16 corner of image 210 under two ids.
	CutAll(stageAtlas, {
		{ L"block", L"100", { 0, 0 }, { 256, 256 } },
		{ L"slope_w", L"210", { 0, 0 }, { 16, 16 } },
		{ L"slope_h", L"210", { 0, 0 }, { 16, 16 } },
		{ L"slope_d", L"230", { 0, 0 }, { 32, 32 } } });

	effectAtlas.loadArchivedImage(StarImage.imageId, StarImage.path, archive);
	effectAtlas.addTexture(L"100", L"star", { 0, 0 }, { 256, 256 });

	LoadAll(uiAtlas, archive, WindowImages);
	// Two 48×48 cells of the arrow picture: button_r is the lower one at (48, 48), button_l the
	// upper one at (48, 0).
	CutAll(uiAtlas, { { L"button_r", L"arrow_button", { 48, 48 }, { 48, 48 } }, { L"button_l", L"arrow_button", { 48, 0 }, { 48, 48 } } });
	for (const Load& icon : IconImages)
	{
		// The cursor is cut 25×25 and every other icon 20×20, each under its own image id.
		const brx::int32 side = brx::String(icon.imageId) == L"cursor" ? 25 : 20;
		uiAtlas.loadArchivedImage(icon.imageId, icon.path, archive);
		uiAtlas.addTexture(icon.imageId, icon.imageId, { 0, 0 }, { side, side });
	}
	LoadAll(uiAtlas, archive, StyleIcons);
	// Under the style names, so a style's icon is found by its name.
	uiAtlas.addTexture(StrFromStyle(EnumStyle::Archetype), L"icon_archetype_256", { 0, 0 }, { 256, 256 });
	uiAtlas.addTexture(StrFromStyle(EnumStyle::HookShooter), L"icon_hookshooter_256", { 0, 0 }, { 256, 256 });
	uiAtlas.loadArchivedImage(L"icon_cp", L"Texture/icon_cp.png", archive);
	uiAtlas.addTexture(L"icon_cp", L"icon_cp", { 0, 0 }, { 20, 20 });

	checkpointAtlas.loadArchivedImage(CheckpointImage.imageId, CheckpointImage.path, archive);
	// Eight 80×80 cells: the row at y 80 holds the vertical parts and the row at y 0 the
	// horizontal ones, each at x 0, 80, 160 and 240.
	CutAll(checkpointAtlas, {
		{ L"base_v", L"cp", { 0, 80 }, { 80, 80 } },
		{ L"top", L"cp", { 80, 80 }, { 80, 80 } },
		{ L"bottom", L"cp", { 160, 80 }, { 80, 80 } },
		{ L"core_v", L"cp", { 240, 80 }, { 80, 80 } },
		{ L"base_h", L"cp", { 0, 0 }, { 80, 80 } },
		{ L"right", L"cp", { 80, 0 }, { 80, 80 } },
		{ L"left", L"cp", { 160, 0 }, { 80, 80 } },
		{ L"core_h", L"cp", { 240, 0 }, { 80, 80 } } });
	checkpointAtlas.loadArchivedImage(GuideImage.imageId, GuideImage.path, archive);
	checkpointAtlas.addTexture(L"guide_up", L"guide", { 0, 0 }, { 40, 40 });
	// Runs after the last cut, so a kept picture or cut that no id took back this time is released
	// now.
	for (TextureAtlas* atlas : { &stageAtlas, &playerAtlas, &effectAtlas, &uiAtlas, &checkpointAtlas })
	{
		atlas->dropKeptPictures();
	}
}

void TextureManager::loadPlayerSheet()
{
	const brx::FileArchive& archive = AssetArchives::Instance().textureArchive;
	playerAtlas.loadArchivedImage(PlayerSheet.imageId, PlayerSheet.path, archive);
	for (brx::int32 i = 0; i < 4; ++i)
	{
		// Four 128×128 frames along the top row, ids "100" to "103"; i = 2 gives "102" at (256,
		// 0). The second loop cuts "200" to "203" from the row at y 128.
		playerAtlas.addTexture(brx::Format(100 + i), L"Ivro", { 128 * i, 0 }, { 128, 128 });
	}
	for (brx::int32 i = 0; i < 4; ++i)
	{
		playerAtlas.addTexture(brx::Format(200 + i), L"Ivro", { 128 * i, 128 }, { 128, 128 });
	}

	// A description and picture in the working directory replace the archived ones.
	brx::INIReader reader;
	if (brx::FileSystem::Exists(L"PlayerAnimeParam.ini"))
	{
		reader.open(L"PlayerAnimeParam.ini", true);
		playerAtlas.loadImage(L"PlayerImage", L"PlayerImage.png");
	}
	else
	{
		reader.open(archive.load(L"Texture/PlayerAnimeParam.ini"));
		playerAtlas.loadArchivedImage(PlayerImage.imageId, PlayerImage.path, archive);
	}
	// With no description, sheetAnimations keeps what it held before and the hook images are
	// neither loaded nor cut.
	if (!reader.isOpened())
	{
		return;
	}

	sheetAnimations.clear();
	// The frame size is read as a point, 128×128 when the key is absent.
	const brx::Size frameSize = reader.getOr<brx::Point>(L"TextureParam.Size", brx::Point(128, 128));
	// One pen runs through all five animations, so each one's rows sit below the rows of the one
	// before; the order of this list is the order of the rows in the picture.
	brx::Point pen(0, 0);
	for (const wchar_t* name : { L"GroundStand", L"GroundRun", L"AirUpper", L"AirFall", L"WallStick" })
	{
		loadSheetAnimation(name, reader, pen, frameSize);
	}

	LoadAll(playerAtlas, archive, HookImages);
	for (const Load& hook : HookImages)
	{
		// Anchor pictures are cut 1024 square and wire pictures 128.
		const brx::int32 side = brx::String(hook.imageId).starts_with(L"Anchor") ? 1024 : 128;
		playerAtlas.addTexture(hook.imageId, hook.imageId, { 0, 0 }, { side, side });
	}
}

// Adds two rows of frames, Right then Left, and moves pen down by both. With PicNum 3, a 128×128
// frame and pen.y at 0, the Right frames sit at x 0, 128 and 256 on y 0, the Left frames on y 128,
// and pen.y ends at 256. A PicNum of 0 or less cuts nothing but still moves the pen down two rows.
void TextureManager::loadSheetAnimation(const brx::String& name, const brx::INIReader& reader, brx::Point& pen, const brx::Size& frameSize)
{
	SheetAnimation animation;
	animation.Time = reader.getOr<double>(name + L".Time", 1.0);
	animation.PicNum = reader.getOr<brx::int32>(name + L".PicNum", 1);
	sheetAnimations[name] = animation;
	for (const wchar_t* side : { L"Right", L"Left" })
	{
		for (brx::int32 i = 0; i < animation.PicNum; ++i)
		{
			pen.x = frameSize.x * i;
			playerAtlas.addTexture(FrameId(name, side, i), L"PlayerImage", pen, frameSize);
		}
		pen.y += frameSize.y;
		pen.x = 0;
	}
}

void TextureManager::loadSkins()
{
	const brx::FileArchive& archive = AssetArchives::Instance().textureArchive;
	// Fills the member table; the sheets it names may already be queued by prefetch.
	ReadSkinTable(skins, archive);
	DecodedAssets::Instance().prefetch(archive, SkinSheets(skins));
	for (const brx::String& skin : skins.skinNames)
	{
		loadSkinSheet(skin);
	}
}

// The skin's picture goes in under the skin's own name. Each animation, in animeNames order, takes
// a Right row and then a Left row, each SizeY tall, with frame i at x = SizeX × i. With 64×64
// frames and a first animation of 2 frames, its Right row lies at y 0, its Left row at y 64, and
// the next animation starts at y 128.
void TextureManager::loadSkinSheet(const brx::String& skin)
{
	const SkinTexParam param = skins.getTexParam(skin);
	playerAtlas.loadArchivedImage(skin, param.Pass, AssetArchives::Instance().textureArchive);
	AnimeMap animeMap = skins.getAnimeMap(skin);
	brx::int32 y = 0;
	for (const brx::String& anime : skins.animeNames)
	{
		const brx::int32 frames = GetAnimeParam(animeMap, anime).PicNum;
		for (const wchar_t* side : { L"Right", L"Left" })
		{
			for (brx::int32 i = 0; i < frames; ++i)
			{
				playerAtlas.addTexture(FrameId(skin + anime, side, i), skin, { param.SizeX * i, y }, { param.SizeX, param.SizeY });
			}
			y += param.SizeY;
		}
	}
}
