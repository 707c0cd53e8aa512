#include "game/editor/EditorFilePanels.h"
#include <chrono>
#include "engine/core/cursor/Cursor.h"
#include "engine/core/dialog/Dialog.h"
#include "engine/core/window/Window.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "engine/graphics2d/screencapture/ScreenCapture.h"
#include "engine/graphics2d/texture/Texture.h"
#include "game/editor/EditorHistory.h"
#include "game/editor/EditorMessages.h"
#include "game/editor/EditorState.h"
#include "game/editor/EditorSystemPanel.h"
#include "game/frame/GameEnums.h"
#include "game/frame/GameSystem.h"
#include "game/play/StageData.h"

namespace
{
	const wchar_t* const SaveFailedMessage = L"データの保存に失敗しました。";

	[[nodiscard]] brx::String AsFolder(brx::String path)
	{
		if (!path.empty() && path.back() != L'/')
		{
			path.push_back(L'/');
		}
		return path;
	}

	[[nodiscard]] brx::String MapFileOf(const brx::String& folder)
	{
		return folder + GameSystem::Instance().getMapFileName();
	}

	// The folder the user picks; none when the dialog was cancelled.
	[[nodiscard]] brx::Optional<brx::String> ChooseStageFolder()
	{
		brx::Cursor::SetStyle(brx::Cursor::Preset::Arrow);
		const brx::Optional<brx::String> folder = brx::Dialog::GetFolder(brx::FileSystem::InitialPath());
		if (!folder || folder->empty())
		{
			return brx::none;
		}
		return AsFolder(*folder);
	}

	// The stage is read aside and taken only when its map file could be read: a failed read
	// must not leave the previous stage under the chosen folder's name, where the next Save
	// would write it.
	[[nodiscard]] bool LoadStageFolder(const brx::String& folder)
	{
		if (!brx::FileSystem::Exists(MapFileOf(folder)))
		{
			return false;
		}
		StageData loaded;
		if (!loaded.setStage(3, folder))
		{
			return false;
		}
		StageData& stage = StageData::Instance();
		stage = std::move(loaded);
		stage.saveFolder = folder;
		stage.saveName = brx::FileSystem::BaseName(folder);
		return true;
	}

	[[nodiscard]] bool MouseOver(const TbStageEditorMenuBase& panel)
	{
		return panel.isShown() == 1 && panel.getRect().mouseOver();
	}

	void MarkMouseOver(const TbStageEditorMenuBase& panel)
	{
		if (MouseOver(panel))
		{
			EditorState::Instance().mouseOverPanel = true;
		}
	}
}

brx::Image SavedThumbnailPreview()
{
	const StageData& stage = StageData::Instance();
	const GameSystem& system = GameSystem::Instance();
	const brx::Rect& cut = system.thumbnailRect;
	brx::Image image(cut.w, cut.h, brx::Color(11, 22, 33, 255));
	// A stage never saved has no folder: "thumb.png" would name a file of the working folder.
	const brx::String path = stage.getSaveFolder() + system.getThumbFileName();
	if (!stage.getSaveFolder().empty() && brx::FileSystem::Exists(path))
	{
		const brx::Image file(path);
		if (!file.isEmpty())
		{
			image = file.subImage(cut);
		}
	}
	image.scale(0.5, brx::Interpolation::Auto);
	return image;
}

void TbStageEditorMenuFileInfo::build(const brx::Point& pos)
{
	window = brx::GUI(EditorWindowStyle(EditorSubPanelOrder));
	const brx::WidgetStyle style = EditorWidgetStyle(70);
	window.addln(L"MapNameText", brx::GUIText::Create(L"MapName", style));
	window.addln(L"MapName", brx::GUIText::Create(L"-", style));
	brx::WidgetStyle lineStyle;
	lineStyle.color = brx::Color(127, 127, 127, 255);
	window.add(L"hr", brx::GUIHorizontalLine::Create(lineStyle));
	window.addln(L"ThumbnailText", brx::GUIText::Create(L"Thumbnail", style));
	window.addln(L"ThumbnailTexture", brx::GUITexture::Create(brx::Texture(brx::Image(320, 180, brx::Color(0, 0, 0, 0)))));
	window.setPos(pos);
	update();
	hide();
}

void TbStageEditorMenuFileInfo::update()
{
	window.text(L"MapName").text = StageData::Instance().getSaveName();
	window.texture(L"ThumbnailTexture").texture = brx::Texture(SavedThumbnailPreview());
}

void TbStageEditorMenuFileOption::build(const brx::Point& pos)
{
	window = brx::GUI(EditorWindowStyle(EditorSubPanelOrder));
	window.setPos(pos);
	brx::WidgetStyle switchStyle = EditorWidgetStyle(0);
	switchStyle.width = brx::none;
	window.addln(L"ts1", brx::GUIToggleSwitch::Create(L"サムネイルを更新する", L"サムネイルを更新する", switchStyle));
	AddStyleChooser(window, L"推奨スタイル:");
	hide();
}

void TbStageEditorMenuFileOption::update()
{
	if (shown == 0)
	{
		return;
	}
	MarkMouseOver(*this);
	StageData& stage = StageData::Instance();
	stage.recommendedStyle = static_cast<EnumStyle>(UpdateStyleChooser(window, static_cast<brx::int32>(stage.recommendedStyle), 2));
	EditorState::Instance().updateThumbnail = window.toggleSwitch(L"ts1").isOn();
}

void TbStageEditorMenuFile::build()
{
	window = brx::GUI(EditorWindowStyle(EditorSubPanelOrder));
	const brx::WidgetStyle style = EditorWidgetStyle(70);
	window.addln(L"File", brx::GUIText::Create(L"File", style));
	for (const wchar_t* name : { L"New", L"Open", L"Save", L"SaveAs" })
	{
		window.addln(name, brx::GUIButton::Create(name, style));
	}
	window.setPos(0, 82);
	const brx::Rect r = window.getRect();
	info.build(brx::Point(r.x + r.w + 1, r.y + 1));
	option.build(brx::Point(0, 28));
	hide();
}

void TbStageEditorMenuFile::show()
{
	TbStageEditorMenuBase::show();
	info.show();
	option.show();
}

void TbStageEditorMenuFile::hide()
{
	TbStageEditorMenuBase::hide();
	info.hide();
	option.hide();
}

void TbStageEditorMenuFile::update()
{
	EditorState& state = EditorState::Instance();
	// The thumbnail is part of the save: a failure to write it is the save's failure.
	if (state.thumbnailWritten.valid() && state.thumbnailWritten.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
	{
		const bool written = state.thumbnailWritten.get();
		state.thumbnailWritten = {};
		// The file is written presents after the capture frame, whose refresh found the
		// previous one.
		info.update();
		if (!written)
		{
			EditorShowError(SaveFailedMessage);
		}
	}
	if (state.captureFrame)
	{
		info.update();
	}
	MarkMouseOver(info);
	option.update();
	if (state.captureFrame)
	{
		show();
		state.captureFrame = false;
	}
	if (shown == 0)
	{
		return;
	}

	MarkMouseOver(*this);

	if (window.button(L"New").pushed())
	{
		newStage();
	}
	if (window.button(L"Open").pushed())
	{
		openStage();
	}
	// Save needs a folder, which only Open and SaveAs give.
	window.button(L"Save").enabled = !StageData::Instance().getSaveFolder().empty();
	if (window.button(L"Save").pushed())
	{
		(void)writeStage();
	}
	if (window.button(L"SaveAs").pushed())
	{
		saveStageAs();
	}
	// Shows which part of the screen becomes the thumbnail; drawn after the buttons, so the
	// frame a save turns into the thumbnail does not carry it.
	if (!state.captureFrame)
	{
		GameSystem::Instance().thumbnailRect.drawFrame(0.0, 2.0, brx::Color(255, 0, 0, 255));
	}
}

void TbStageEditorMenuFile::newStage()
{
	if (EditorConfirm(L"保存していないデータは失われます。\n新規作成しますか？"))
	{
		// Entered again, the editor loads the editor folder's stage.
		GameSystem& system = GameSystem::Instance();
		system.sceneId = 6;
		system.returnScene = 5;
	}
}

void TbStageEditorMenuFile::openStage()
{
	const brx::Optional<brx::String> folder = ChooseStageFolder();
	if (!folder)
	{
		return;
	}
	if (!LoadStageFolder(*folder))
	{
		EditorShowError(L"データの読み込みに失敗しました。");
		return;
	}
	EditorHistory::Instance().resetHidden();
	// Entered again, the editor keeps the stage just read.
	GameSystem& system = GameSystem::Instance();
	system.sceneId = 6;
	system.returnScene = 3;
}

void TbStageEditorMenuFile::saveStageAs()
{
	const brx::Optional<brx::String> folder = ChooseStageFolder();
	if (!folder)
	{
		return;
	}
	if (brx::FileSystem::Exists(MapFileOf(*folder)) && !EditorConfirm(L"既にステージデータが存在します\n上書き保存しますか？"))
	{
		return;
	}
	StageData& stage = StageData::Instance();
	const brx::String previousFolder = stage.saveFolder;
	const brx::String previousName = stage.saveName;
	stage.saveFolder = *folder;
	stage.saveName = brx::FileSystem::BaseName(*folder);
	if (!writeStage())
	{
		// Save stays aimed where it last worked.
		stage.saveFolder = previousFolder;
		stage.saveName = previousName;
	}
}

bool TbStageEditorMenuFile::writeStage()
{
	if (!StageData::Instance().save())
	{
		EditorShowError(SaveFailedMessage);
		return false;
	}
	EditorState::Instance().captureFrame = true;
	return true;
}

void saveEditorThumbnail()
{
	if (!EditorState::Instance().updateThumbnail)
	{
		return;
	}
	EditorState::Instance().thumbnailWritten =
		brx::ScreenCapture::SaveCurrentFrame(StageData::Instance().getSaveFolder() + GameSystem::Instance().getThumbFileName());
}
