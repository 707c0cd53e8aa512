#include "game/editor/TbStageEditorMenuMain.h"
#include "game/editor/EditorState.h"

void TbStageEditorMenuMain::build()
{
	window = brx::GUI(EditorWindowStyle(EditorMainPanelOrder));
	constexpr auto B = EditorWidget::Button;
	AddEditorWidgets(window, 80, { { B, L"File", true }, { B, L"MapObject", true }, { B, L"CheckPoint", true }, { B, L"Grid", true }, { B, L"System", true } });
	window.setPos(0, 0);
	show();
	file.build();
	object.build();
	checkPointManager.build();
	system.build();
}

void TbStageEditorMenuMain::update()
{
	EditorState& state = EditorState::Instance();
	state.mouseOverPanel = false;
	// The frame after a save's capture frame: the bar comes back.
	if (state.captureFrame)
	{
		show();
	}
	if (shown == 1 && getRect().mouseOver())
	{
		state.mouseOverPanel = true;
	}

	file.update();
	object.update();
	if (checkPointManager.isShown() != 0)
	{
		checkPointManager.update();
	}
	system.update();

	// Each group button closes the other groups, so at most one group is open.
	if (window.button(L"System").pushed())
	{
		object.hide();
		file.hide();
		checkPointManager.hideAll();
		system.toggle();
	}
	if (window.button(L"File").pushed())
	{
		object.hide();
		checkPointManager.hideAll();
		system.hide();
		file.toggle();
	}
	if (window.button(L"MapObject").pushed())
	{
		file.hide();
		checkPointManager.hideAll();
		system.hide();
		object.toggle();
	}
	if (window.button(L"Grid").pushed())
	{
		state.gridEnabled = !state.gridEnabled;
	}
	if (window.button(L"CheckPoint").pushed())
	{
		object.hide();
		file.hide();
		system.hide();
		checkPointManager.toggleAll();
	}

	// A save in this frame: the frame becomes the thumbnail, which shows no window.
	if (state.captureFrame)
	{
		hideAll();
	}
}

void TbStageEditorMenuMain::hideAll()
{
	object.hide();
	file.hide();
	checkPointManager.hideAll();
	system.hide();
	hide();
}
