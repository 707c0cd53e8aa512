#pragma once
#include "engine/core/text/String.h"

// The editor's questions and errors. Both set the system arrow first, so the box is not
// shown under an editor tool cursor; the game thread waits for the answer.

// "警告" with OK and Cancel, Cancel the default; true on OK.
[[nodiscard]] bool EditorConfirm(const brx::String& text);

// "エラー" with OK.
void EditorShowError(const brx::String& text);

// The system panel's "Exit" and the pause menu's "ReturnTitle" ask the same.
inline constexpr const wchar_t* ReturnToTitleQuestion = L"保存していないデータは失われます。\nタイトルに戻りますか？";
