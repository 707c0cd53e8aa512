/*
 * Runs the start screen as scene 0. run returns at once for any other scene; otherwise it calls
 * setup (sound effects, every texture, fonts and menus, then a cursor drawn from the UI atlas),
 * starts the title music, and loops, updating and drawing until the scene id changes. update hands
 * input to the first open window, or else to the title menu, whose buttons set the next scene id
 * or open a window.
 */
#include "game/frame/TitleScene.h"
#include "engine/core/cursor/Cursor.h"
#include "engine/core/window/Window.h"
#include "engine/graphics2d/camera/Camera2D.h"
#include "engine/core/system/System.h"
#include "engine/core/system/TestMode.h"
#include "engine/text_gui/console/Print.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/SceneLoop.h"
#include "game/frame/SoundManager.h"
#include "game/frame/TextureManager.h"

namespace
{
	constexpr brx::int32 OwnScene = 0;

	// The copyright notice under the menu.
	constexpr const wchar_t* NoticeLine = L"\u00A9 2026 Kestrova team";

	constexpr const wchar_t* FontName = L"UmePlus P Gothic";

	// Turns the CPU pixels of the 25×25 cursor cut into a texture and makes it the mouse cursor,
	// with its hot spot at the top-left corner. It needs loadAll to have run, since it reads
	// uiAtlas.
	void UseTextureCursor()
	{
		const brx::Texture texture(TextureManager::Instance().uiAtlas.getImage(L"cursor"));
		brx::CursorStyle style;
		style.style = 2;
		style.hotSpot = brx::Point(0, 0);
		style.region = texture.resize(brx::Vec2(texture.width(), texture.height()));
		brx::Cursor::SetStyle(style);
	}
}

void TitleScene::run()
{
	GameSystem& system = GameSystem::Instance();
	if (system.sceneId != OwnScene)
	{
		return;
	}
	setup();
	brx::Window::SetStyle(brx::WindowType::Sizeable);
	brx::Window::SetBaseSize(brx::Size(system.windowWidth, system.windowHeight));

	SoundTable& music = SoundManager::Instance().titleBGM;
	// Returning from another scene with the title music still playing does not start it over.
	if (!music.anyPlaying())
	{
		music.playExclusive(L"title");
	}
	brx::detail::MarkStartupStep(L"title: music");

	while (SceneUpdate())
	{
		brx::ClearPrint();
		const brx::Transformer2D letterbox = pym::Letterbox::CreateTransformer(brx::Window::BaseSize());
		// Checked on every frame, so a scene chosen on the frame before ends this loop before the
		// screen updates again.
		if (system.sceneId != OwnScene)
		{
			return;
		}
		update();
		draw();
	}
}

void TitleScene::setup()
{
	using brx::detail::MarkStartupStep;
	SoundManager::Instance().loadSE();
	MarkStartupStep(L"title: effects");
	// Must come before UseTextureCursor, which reads the cursor pixels from uiAtlas.
	TextureManager::Instance().loadAll();
	MarkStartupStep(L"title: textures and skins");
	init();
	MarkStartupStep(L"title: fonts and menus");
	UseTextureCursor();
	MarkStartupStep(L"title: cursor");
}

void TitleScene::init()
{
	mediumFont = brx::Font(18, FontName, brx::FontStyle::Regular);
	smallFont = brx::Font(12, FontName, brx::FontStyle::Regular);
	optionMenu.load();
	skinSelectMenu.load();
	creditMenu.load();
	const AssetArchives& archives = AssetArchives::Instance();
	titleMenu.load(archives.paramArchive, archives.textureArchive, L"Param/MenuParam/TitleMenu.csv");
}

void TitleScene::update()
{
	// Only the first open window gets the input and the title menu is skipped; checked in the
	// order option, skin select, credit.
	if (optionMenu.open)
	{
		optionMenu.update();
		return;
	}
	if (skinSelectMenu.open)
	{
		skinSelectMenu.update();
		return;
	}
	if (creditMenu.open)
	{
		creditMenu.update();
		return;
	}
	titleMenu.update(SoundManager::Instance().menuSE);
	GameSystem& system = GameSystem::Instance();
	// Buttons are tested in turn, so if two are clicked on the same frame the later one sets
	// sceneId last.
	const auto chosen = [&](const wchar_t* id) { return titleMenu.getButtonState(id) == MenuItemState::Clicked; };
	if (chosen(L"Play"))
	{
		system.sceneId = 1;
	}
	if (chosen(L"StageEditor"))
	{
		system.sceneId = 5;
		system.returnScene = 1;
	}
	if (chosen(L"Option"))
	{
		optionMenu.open = true;
	}
	if (chosen(L"SkinSelect"))
	{
		// The window opens with its preview restarted and the current skin selected.
		skinSelectMenu.open = true;
		skinSelectMenu.previewTime = 0.0;
		skinSelectMenu.selectedSkin = system.skin;
	}
	if (chosen(L"Credit"))
	{
		creditMenu.open = true;
	}
	if (chosen(L"Exit"))
	{
		system.sceneId = 7;
	}
}

void TitleScene::draw()
{
	const GameSystem& system = GameSystem::Instance();
	const brx::Size base = brx::Window::BaseSize();
	const brx::int32 w = base.x;
	const brx::int32 h = base.y;
	const brx::Color white(255, 255, 255, 255);

	titleMenu.setRect(0, 0, w, h);
	for (const wchar_t* id : { L"Play", L"SkinSelect", L"StageEditor", L"Option", L"Credit", L"Exit" })
	{
		titleMenu.draw(id);
	}
	const brx::String version = L"ver " + system.getVersion();
	titleMenu.drawText(L"Title", system.getTitle());
	titleMenu.drawText(L"Version", version);
	titleMenu.draw(L"Copyrights");

	// h / 2 + h / 2 equals h for an even height and h - 1 for an odd one; with h 601 it is 600.
	// The notice is centred one medium-font height above that.
	smallFont.drawAt(NoticeLine, brx::Vec2(w / 2, h / 2 + h / 2 - mediumFont.height()), white);
	const brx::int32 versionWidth = smallFont.region(version).w;
	// Right-aligned 10 pixels from the right edge, 5 from the top.
	smallFont.draw(version, brx::Vec2(w - 10 - versionWidth, 5), white);

	// Drawn after the title menu, so the open windows cover it.
	optionMenu.draw();
	skinSelectMenu.draw();
	creditMenu.draw();
}
