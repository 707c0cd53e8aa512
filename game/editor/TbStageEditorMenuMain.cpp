/*
 * Builds the top button bar and its four panel groups, then runs them each frame. update clears
 * the mouse-over flag first, updates every group, and only then reads the bar's buttons, which
 * open one group and close the rest. A frame that captures a save thumbnail ends with every
 * window, the bar included, hidden.
 */
#include "game/editor/TbStageEditorMenuMain.h"
#include "game/editor/EditorState.h"

void TbStageEditorMenuMain::build()
{
	window = brx::GUI(EditorWindowStyle(EditorMainPanelOrder));
	constexpr auto B = EditorWidget::Button;
	AddEditorWidgets(window, 80, { { B, L"File", true }, { B, L"MapObject", true }, { B, L"CheckPoint", true }, { B, L"Grid", true }, { B, L"System", true } });
	window.setPos(0, 0);
	// Only the bar starts visible; each group's build leaves its windows hidden.
	show();
	file.build();
	object.build();
	checkPointManager.build();
	system.build();
}

void TbStageEditorMenuMain::update()
{
	EditorState& state = EditorState::Instance();
	// Cleared before any panel runs, so any shown panel that the mouse is over can set it again
	// this frame.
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
	// The checkpoint group is updated only while shown, unlike the other three.
	if (checkPointManager.isShown() != 0)
	{
		checkPointManager.update();
	}
	system.update();

	// Read after the groups' updates, so a group opened here takes its first update next frame.
	if (window.button(L"System").pushed())
	{
		toggleOnly(Group::System);
	}
	if (window.button(L"File").pushed())
	{
		toggleOnly(Group::File);
	}
	if (window.button(L"MapObject").pushed())
	{
		toggleOnly(Group::Object);
	}
	if (window.button(L"Grid").pushed())
	{
		// Grid is not a group: it only flips snapping, and open panels stay as they are.
		state.gridEnabled = !state.gridEnabled;
	}
	if (window.button(L"CheckPoint").pushed())
	{
		toggleOnly(Group::CheckPoint);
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

void TbStageEditorMenuMain::toggleOnly(const Group group)
{
	// The other groups are closed before the chosen one toggles, so pressing an open group's
	// button closes everything.
	if (group != Group::Object)
	{
		object.hide();
	}
	if (group != Group::File)
	{
		file.hide();
	}
	if (group != Group::CheckPoint)
	{
		checkPointManager.hideAll();
	}
	if (group != Group::System)
	{
		system.hide();
	}
	switch (group)
	{
	case Group::File:
		file.toggle();
		break;
	case Group::Object:
		object.toggle();
		break;
	case Group::CheckPoint:
		checkPointManager.toggleAll();
		break;
	case Group::System:
		system.toggle();
		break;
	}
}
