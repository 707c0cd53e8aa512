/*
 * Shows the editor's modal message boxes, with the system arrow cursor set first; EditorConfirm
 * turns the box's answer into a bool that is true only for OK.
 */
#include "game/editor/EditorMessages.h"
#include "engine/core/messagebox/MessageBox.h"
#include "engine/core/cursor/Cursor.h"

bool EditorConfirm(const brx::String& text)
{
	brx::Cursor::SetStyle(brx::Cursor::Preset::Arrow);
	return brx::MessageBox::Show(L"警告", text, brx::MessageBoxStyle::OKCancel, 1) == brx::MessageBoxSelection::OK;
}

void EditorShowError(const brx::String& text)
{
	brx::Cursor::SetStyle(brx::Cursor::Preset::Arrow);
	brx::MessageBox::Show(L"エラー", text, brx::MessageBoxStyle::OK, 0);
}
