/*
 * Builds the System panel from the shared style chooser plus Play and Exit buttons, and each frame
 * lets the chooser step GameSystem's style. The number of styles is the size of PlayerParams'
 * sets. Play and Exit only write scene fields of GameSystem, and Exit does so only after a
 * confirmation.
 */
#include "game/editor/EditorSystemPanel.h"
#include "game/editor/EditorMessages.h"
#include "game/editor/EditorState.h"
#include "game/frame/GameEnums.h"
#include "game/frame/GameSystem.h"
#include "game/frame/PlayerParams.h"

void AddStyleChooser(const brx::GUI& window, const brx::String& label)
{
	window.add(L"Lap", brx::GUIText::Create(label, EditorWidgetStyle(100)));
	window.add(L"StyleText", brx::GUIText::Create(L"Archetype", EditorWidgetStyle(100)));
	window.add(L"LeftStyle", brx::GUIButton::Create(L"<", EditorWidgetStyle(30)));
	window.addln(L"RightStyle", brx::GUIButton::Create(L">", EditorWidgetStyle(30)));
}

brx::int32 UpdateStyleChooser(const brx::GUI& window, brx::int32 style, const brx::int32 count)
{
	// With no styles the buttons are ignored and style passes through unchanged, though the text
	// is still set below.
	if (count > 0)
	{
		if (window.button(L"LeftStyle").pushed())
		{
			style = (style + 1) % count;
		}
		if (window.button(L"RightStyle").pushed())
		{
			// C++ keeps the sign of the dividend, so with count 4 and style 0 this gives -1, which
			// the check below turns into 3.
			style = (style - 1) % count;
			if (style < 0)
			{
				style = count - 1;
			}
		}
	}
	// Set every frame, pressed or not, so the text also follows a style changed outside the
	// chooser.
	window.text(L"StyleText").text = StrFromStyle(static_cast<EnumStyle>(style));
	return style;
}

void TbStageEditorMenuSystem::build()
{
	window = brx::GUI(EditorWindowStyle(EditorSubPanelOrder));
	AddStyleChooser(window, L"使用スタイル:");
	window.add(L"Play", brx::GUIButton::Create(L"Play", EditorWidgetStyle(30)));
	window.addln(L"Exit", brx::GUIButton::Create(L"Exit", EditorWidgetStyle(30)));
	window.setPos(0, 28);
	hide();
}

void TbStageEditorMenuSystem::update()
{
	EditorState& state = EditorState::Instance();
	// Flags the mouse as over editor windows so the map tool ignores clicks here; the bar clears
	// the flag at the start of each frame.
	if (shown == 1 && getRect().mouseOver())
	{
		state.mouseOverPanel = true;
	}

	GameSystem& system = GameSystem::Instance();
	// Test play only: the choice is not written to the settings file here.
	system.style = UpdateStyleChooser(window, system.style, static_cast<brx::int32>(PlayerParams::Instance().sets.size()));

	if (window.button(L"Play").pushed())
	{
		system.sceneId = 3;
		system.returnScene = 5;
	}
	// The confirmation is asked only when Exit was pushed, because && stops before EditorConfirm
	// otherwise.
	if (window.button(L"Exit").pushed() && EditorConfirm(ReturnToTitleQuestion))
	{
		system.sceneId = 0;
	}
}
