/*
 * The stage select scene, run as scene 1 (entry as 2 is turned into 1). setup scans the stage
 * folder into StageEntry rows holding the map's MD5 hash, size and recommended style. build
 * creates the fonts, the info panel and the menu. Each frame, update moves the selection, starts a
 * race, returns to the title or toggles the records panel by writing GameSystem's sceneId and
 * style. draw then shows the rotating list with its slide, the thumbnail and the panel. The style
 * window is updated and drawn after the scene, so it lies on top.
 */
#include "game/frame/StageSelectScene.h"
#include <cmath>
#include "engine/core/easing/Easing.h"
#include "engine/core/format/Format.h"
#include "engine/core/input/Key.h"
#include "engine/core/system/System.h"
#include "engine/core/window/Window.h"
#include "engine/data/csv/CSVReader.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/hash/MD5.h"
#include "engine/data/image/Image.h"
#include "engine/graphics2d/camera/Camera2D.h"
#include "engine/text_gui/console/Print.h"
#include "game/editor/EditorHistory.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/Console.h"
#include "game/frame/GameEnums.h"
#include "game/frame/GameSystem.h"
#include "game/frame/InputPredicates.h"
#include "game/frame/SceneLoop.h"
#include "game/frame/SoundManager.h"
#include "game/frame/TextureManager.h"
#include "game/frame/TimeText.h"
#include "game/play/CSVSection.h"
#include "game/play/LapRecords.h"
#include "game/play/StageData.h"

namespace
{
	constexpr brx::int32 OwnScene = 1;

	// A scene id that run turns into OwnScene before it starts, so the loop then runs while the id
	// stays 1.
	constexpr brx::int32 ReenterScene = 2;

	constexpr const wchar_t* FontName = L"UmePlus P Gothic";

	constexpr brx::int32 PanelTop = 55;

	const brx::Color White(255, 255, 255, 255);

	const brx::Color Night(11, 22, 33, 255);

	[[nodiscard]] brx::Font MakeFont(const brx::int32 size)
	{
		return brx::Font(size, FontName, brx::FontStyle::Regular);
	}

	// Directories are excluded, so hashing and image loading are only tried on regular files.
	[[nodiscard]] bool IsPlainFile(const brx::String& path)
	{
		return brx::FileSystem::Exists(path) && !brx::FileSystem::IsDirectory(path);
	}

	[[nodiscard]] bool IsClicked(const MyMenu::MyMenuManager& menu, const wchar_t* id)
	{
		return menu.getButtonState(id) == MenuItemState::Clicked;
	}

	// The info toggle: a keyboard key, gamepad button 2 or XInput X.
	[[nodiscard]] bool InfoKeyClicked()
	{
		constexpr brx::Key leftShift{ 0, 0, 0xA0 };
		return leftShift.clicked() || brx::Gamepad(0).button(2).clicked() || brx::XInput(0).buttonX().clicked();
	}

	// The menu is cleared first, so loading it again starts from an empty menu.
	void LoadMenu(MyMenu::MyMenuManager& menu, const wchar_t* path)
	{
		const AssetArchives& archives = AssetArchives::Instance();
		menu.clear();
		menu.load(archives.paramArchive, archives.textureArchive, path);
	}

	void DrawStyleIcon(MyMenu::MyMenuManager& menu, const brx::String& id, const EnumStyle style)
	{
		menu.drawImage(id, TextureManager::Instance().uiAtlas.getTexture(StrFromStyle(style)));
	}
}

// With no System section the result is 0. A missing value reads as "Archetype", and only an exact
// "HookShooter" gives 1.
brx::int32 RecommendStyleOf(const brx::CSVReader& map)
{
	const CSVSection system(map, L"System", L"");
	if (!system.found())
	{
		return 0;
	}
	// A header the row lacks reads column 0, so the value is looked for in column 1.
	const brx::String text = map.getOr<brx::String>(system.keyRow(), system.column(L"RecommendStyle") + 1, brx::String(L"Archetype"));
	return text == L"HookShooter" ? 1 : 0;
}

void StageEntry::setup(const brx::String& itemPath)
{
	folder = itemPath;
	mapPath = folder + GameSystem::Instance().getMapFileName();
	if (IsPlainFile(mapPath))
	{
		// Hash and size are taken only for a plain map file. Otherwise the size is 0, and update
		// refuses to start a race on a map of size 0.
		mapHash = brx::MD5::EncryptFromFile(mapPath).asString();
		mapSize = static_cast<brx::int32>(brx::FileSystem::FileSize(mapPath));
	}
	else
	{
		mapHash = L"FileLoadError";
		mapSize = 0;
	}
	// Reset before the map is opened, so a map that fails to open leaves the style at 0.
	recommendStyle = 0;
	const brx::CSVReader map(mapPath);
	if (!map.isOpened())
	{
		// A rule of 29 '=' signs above and below the error line.
		const brx::String rule(29, L'=');
		ConsoleOut(rule + L"\n" + L"MapLoadError!" + mapPath + L"\n" + rule + L"\n");
		return;
	}
	recommendStyle = RecommendStyleOf(map);
}

void StageEntry::draw(const brx::int32 x, const brx::int32 y, const bool selected, const brx::Font& nameFont, const brx::Font& detailFont) const
{
	// A band 2000 wide, as tall as both fonts plus 10. The selected row is tinted light and the
	// others dark.
	brx::Rect(x, y, 2000, nameFont.height() + detailFont.height() + 10).draw(selected ? brx::Color(255, 255, 255, 64) : brx::Color(0, 0, 0, 64));
	nameFont.draw(brx::FileSystem::FileName(folder), brx::Vec2(x + 5, y + 5), White);
	detailFont.draw(brx::ToString(mapSize) + L"byte:" + mapHash, brx::Vec2(x + 15, y + 5 + nameFont.height()), White);
	const brx::Rect icon(x + 250, y, 25, 25);
	// The recommended style is drawn as a 25 by 25 icon 250 pixels into the row.
	TextureManager::Instance().uiAtlas.draw(icon, 255, StrFromStyle(static_cast<EnumStyle>(recommendStyle)));
	icon.drawFrame(1.0, 0.0, White);
}

void StageInfoPanel::setup()
{
	font14 = MakeFont(14);
	font12 = MakeFont(12);
	font10 = MakeFont(10);
	const brx::Size base = brx::Window::BaseSize();
	// The panel opens two thirds of the way across the base width.
	openPos = brx::Point(base.x / 3 * 2, PanelTop);
	rect.w = base.x;
	// The height is twice the text block. If the 10, 12 and 14 fonts were 13, 15 and 18 high, it
	// would be 2 × (65 + 15 + 18 + 45) = 286.
	rect.h = 2 * (5 * font10.height() + font12.height() + font14.height() + 45);
	// Starts closed and off-screen, before the menu is loaded.
	close();
	LoadMenu(menu, L"Param/MenuParam/StageSelectInfo.csv");
}

void StageInfoPanel::open(const brx::String& folder)
{
	isOpen = true;
	rect.x = openPos.x;
	rect.y = openPos.y;
	menu.setPos(openPos.x, openPos.y);
	LapRecords& records = LapRecords::Instance();
	// The records are reset before loading, so opening on another stage shows none of the previous
	// stage's records.
	records.reset();
	records.load(folder);
}

void StageInfoPanel::close()
{
	isOpen = false;
	// Parks the panel just past the right edge of the base size and moves its menu along with it.
	rect.x = brx::Window::BaseSize().x;
	rect.y = PanelTop;
	menu.setRect(rect.x, rect.y, menu.rect.w, menu.rect.h);
}

void StageInfoPanel::draw()
{
	if (!isOpen)
	{
		return;
	}
	rect.draw(brx::Color(255, 255, 255, 230));
	rect.drawFrame(4.0, 2.0, White);
	rect.drawFrame(2.0, 0.0, Night);
	for (const wchar_t* id : { L"StageTitle", L"TrTitle", L"TrTimeText", L"TrGuideText", L"TrStyleText", L"GrTitle", L"GrTimeText", L"GrGuideText", L"GrStyleText" })
	{
		menu.draw(id);
	}
	const LapRecords& records = LapRecords::Instance();
	// The guide total appended to each count; guidesToTake 5 and a count of 3 show "3 / 5".
	const brx::String total = L" / " + brx::ToString(records.guidesToTake);
	// Item ids are prefix, kind and index, for example "TrTime0" or "GrGuide2".
	const auto drawList = [&](const brx::Array<RecordEntry>& list, const brx::String& prefix) {
		for (size_t n = 0; n < list.size(); ++n)
		{
			const brx::String index = brx::ToString(static_cast<brx::int32>(n));
			menu.drawText(prefix + L"Time" + index, StrFromTime(list[n].time));
			menu.drawText(prefix + L"Guide" + index, brx::ToString(list[n].guideCount) + total);
			DrawStyleIcon(menu, prefix + L"Style" + index, list[n].style);
		}
	};
	drawList(records.timeRecords, L"Tr");
	drawList(records.guideRecords, L"Gr");
}

void StageSelectScene::run()
{
	GameSystem& system = GameSystem::Instance();
	if (system.sceneId == ReenterScene)
	{
		system.sceneId = OwnScene;
	}
	if (system.sceneId != OwnScene)
	{
		return;
	}
	// setup runs on every entry to the scene, so the stage folder is scanned again each time.
	setup();
	styleSelect.load();
	SoundTable& music = SoundManager::Instance().titleBGM;
	// Title music that is already playing, for example coming from the title, continues. Otherwise
	// it starts alone.
	if (!music.anyPlaying())
	{
		music.playExclusive(L"title");
	}
	// A failed first frame ends the scene before any update, and the caller's loop decides what
	// follows.
	if (!SceneUpdate())
	{
		return;
	}
	while (system.sceneId == OwnScene)
	{
		{
			// The transformer lives only inside this block, so it has ended before SceneUpdate.
			// The list is updated and drawn before the style window, which therefore draws on top.
			const brx::Transformer2D letterbox = pym::Letterbox::CreateTransformer(brx::Window::BaseSize());
			brx::ClearPrint();
			update();
			styleSelect.update();
			draw();
			styleSelect.draw();
		}
		if (!SceneUpdate())
		{
			return;
		}
	}
}

void StageSelectScene::setup()
{
	entries.clear();
	const brx::Array<brx::String> items = brx::FileSystem::DirectoryContents(GameSystem::Instance().getStageFolder());
	// An empty folder leaves entries empty, which disables moving, Ok and Info in update while
	// Cancel still works.
	if (items.empty())
	{
		ConsoleOut(L"StageNotFoundError!\n");
		// The first visit still needs a title bar, a list and a working Cancel.
		if (!m_built)
		{
			build();
			buildThumbnail();
		}
		return;
	}
	for (const brx::String& item : items)
	{
		StageEntry entry;
		entry.setup(item);
		entries.push_back(std::move(entry));
	}
	// Each visit starts at the first stage and takes its recommended style; entries cannot be
	// empty here because items was not.
	selected = 0;
	build();
	buildThumbnail();
	GameSystem::Instance().style = entries[0].recommendStyle;
}

void StageSelectScene::build()
{
	titleFont = MakeFont(16);
	nameFont = MakeFont(12);
	detailFont = MakeFont(8);
	// One list row: both fonts plus 20 pixels.
	rowPitch = nameFont.height() + detailFont.height() + 20;
	listTop = titleFont.height() + 20;
	const brx::Rect& thumb = GameSystem::Instance().thumbnailRect;
	// The thumbnail sits 400 pixels right of the list, below the title bar, at the size of
	// GameSystem's thumbnail rectangle.
	thumbnailArea = brx::Rect(listX + 400, listTop + titleFont.height() + 5, thumb.w, thumb.h);
	lapCount = 3;
	infoPanel.setup();
	LoadMenu(menu, L"Param/MenuParam/StageSelectMenu.csv");
	m_built = true;
}

// Fills an image of the thumbnail size with Night, then copies the thumbnailRect region of the
// selected stage's thumb file into it. Pixels outside the file become transparent. With no stage
// or no file the thumbnail stays plain Night.
void StageSelectScene::buildThumbnail()
{
	const brx::Rect& cut = GameSystem::Instance().thumbnailRect;
	brx::Image image(cut.w, cut.h, Night);
	if (!entries.empty())
	{
		const brx::String path = entries[selected].folder + GameSystem::Instance().getThumbFileName();
		if (IsPlainFile(path))
		{
			const brx::Image file(path);
			for (brx::int32 y = 0; y < cut.h; ++y)
			{
				for (brx::int32 x = 0; x < cut.w; ++x)
				{
					// A region offset of (10, 5) maps image pixel (0, 0) to file pixel (10, 5).
					const brx::int32 fx = cut.x + x;
					const brx::int32 fy = cut.y + y;
					const bool inside = fx >= 0 && fy >= 0 && fx < file.width() && fy < file.height();
					image(x, y) = inside ? file(fx, fy) : brx::Color(0, 0, 0, 0);
				}
			}
		}
	}
	thumbnail = brx::Texture(image);
}

void StageSelectScene::update()
{
	const brx::Size base = brx::Window::BaseSize();
	// The menu is anchored to the top-right corner each frame, at its own size.
	menu.setRect(base.x - menu.rect.w, 0, menu.rect.w, menu.rect.h);
	SoundTable& sounds = SoundManager::Instance().menuSE;
	menu.update(sounds);
	// Set every frame, so the menu's cursor always starts back on OkButton.
	menu.cursorId = L"OkButton";

	GameSystem& system = GameSystem::Instance();
	const bool hasEntries = !entries.empty();
	const brx::int32 count = static_cast<brx::int32>(entries.size());
	const bool downButton = IsClicked(menu, L"DownArrow");
	if (hasEntries && (DownClicked() || downButton))
	{
		// Wraps forward: with 4 stages, 3 steps to 0.
		selected = (selected + 1) % count;
		slideTime = 0.0;
		// The rows start one pitch lower and slide up; the up case below starts them one pitch
		// higher and slides them down.
		slideOffset = -rowPitch;
		selectionChanged(downButton);
	}
	const bool upButton = IsClicked(menu, L"UpArrow");
	if (hasEntries && (UpClicked() || upButton))
	{
		// count is added first to keep the operand non-negative: with 4 stages, 0 steps to 3.
		selected = (selected + count - 1) % count;
		slideOffset = rowPitch;
		selectionChanged(upButton);
	}
	const bool okButton = IsClicked(menu, L"OkButton");
	if (hasEntries && (OkClicked() || okButton) && entries[selected].mapSize > 0)
	{
		StageData::Instance().setStage(lapCount, entries[selected].folder);
		// The history's window must not show during the race.
		EditorHistory::Instance().resetHidden();
		// Scene 3 is set, with 1 recorded as returnScene.
		system.sceneId = 3;
		system.returnScene = 1;
		// The ok sound plays only when the choice came from OkClicked, not from a click on
		// OkButton.
		if (!okButton)
		{
			sounds.play(L"ok");
		}
	}
	const bool cancelButton = IsClicked(menu, L"CancelButton");
	if (CancelClicked() || cancelButton)
	{
		system.sceneId = 0;
		if (!cancelButton)
		{
			sounds.play(L"cancel");
		}
	}
	// Advances one 60 Hz frame at a time, capped at slideDuration; 0.2 s takes 12 frames.
	slideTime = slideTime < slideDuration ? slideTime + 1.0 / 60.0 : slideDuration;
	if (hasEntries && (InfoKeyClicked() || IsClicked(menu, L"InfoButton")))
	{
		if (infoPanel.isOpen)
		{
			infoPanel.close();
		}
		else
		{
			infoPanel.open(entries[selected].folder);
		}
	}
}

// Called after every change of selected. It reloads an open panel's records for the new stage,
// rebuilds the thumbnail and writes the stage's recommended style to the settings.
void StageSelectScene::selectionChanged(const bool fromArrowButton)
{
	if (!fromArrowButton)
	{
		SoundManager::Instance().menuSE.play(L"select");
	}
	slideTime = 0.0;
	if (infoPanel.isOpen)
	{
		infoPanel.open(entries[selected].folder);
	}
	buildThumbnail();
	GameSystem::Instance().style = entries[selected].recommendStyle;
}

// At the slide's end e is 1 and row i sits at listTop + rowPitch·i. With pitch 40, offset -40 and
// e at 0.5, row 1 is at listTop + 40 + 20. A slideDuration of 0 jumps straight to the end.
brx::int32 StageSelectScene::rowY(const brx::int32 i) const
{
	const double t = slideDuration > 0.0 ? slideTime / slideDuration : 1.0;
	const double e = brx::EaseInOut(brx::Easing::Quart, t);
	return listTop + static_cast<brx::int32>(std::trunc(rowPitch * i - slideOffset * (1.0 - e)));
}

void StageSelectScene::draw()
{
	const brx::int32 count = static_cast<brx::int32>(entries.size());
	for (brx::int32 i = 0; i < count; ++i)
	{
		// Rows are drawn starting from the selected stage and wrap around, so position 0 is always
		// the selected one.
		entries[(selected + i) % count].draw(listX, rowY(i), i == 0, nameFont, detailFont);
	}
	// The title bar is drawn after the list, so it covers rows that slide above listTop.
	brx::Rect(0, 0, 2000, titleFont.height() + 10).draw(brx::Color(0, 0, 0, 255));
	titleFont.draw(L"Stage Select", brx::Vec2(10, 10), White);
	thumbnailArea(thumbnail).draw(White);
	thumbnailArea.drawFrame(0.0, 1.0, White);
	infoPanel.draw();
	// The on-screen buttons are drawn only in input mode 0.
	if (menu.inputMode == 0)
	{
		for (const wchar_t* id : { L"UpArrow", L"DownArrow", L"OkButton", L"CancelButton", L"InfoButton" })
		{
			menu.draw(id);
		}
	}
}
