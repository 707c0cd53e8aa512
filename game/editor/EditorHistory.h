#pragma once
#include <deque>
#include <memory>
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"
#include "engine/data/memory/MemoryWriter.h"
#include "engine/data/serializer/Serializer.h"
#include "engine/graphics2d/texture/Texture.h"
#include "engine/text_gui/font/Font.h"
#include "engine/text_gui/gui/GUI.h"

// One step of the editor's history: a label and room for a serialised copy of the stage.
struct EditorHistoryEntry
{
	brx::String label;

	brx::Serializer<brx::MemoryWriter> serializer;

	// Bytes in the serializer's writer when the entry was captured.
	brx::int32 dataSize = 0;

	void captureSize();
};

// The editor's history of stage states and its "履歴" window. Nothing records steps or
// restores them: the history only restarts from its initial entry, and its window stays hidden.
class EditorHistory
{
public:
	[[nodiscard]] static EditorHistory& Instance();

	EditorHistory() = default;

	~EditorHistory();

	EditorHistory(const EditorHistory&) = delete;

	EditorHistory& operator=(const EditorHistory&) = delete;

	// Null until the first reset.
	brx::GUI window;

	brx::Font font;

	// Of a line of text in font.
	brx::int32 lineHeight = 0;

	// The list's picture: width x ten and a half lines.
	brx::RenderTexture listImage;

	// Oldest first.
	std::deque<std::unique_ptr<EditorHistoryEntry>> entries;

	// Index of the current entry in entries.
	size_t current = 0;

	// A new window and list image for a list width pixels wide, and the history restarted
	// with the single entry "初期状態".
	void reset(brx::int32 width);

	// What every caller does: reset for a fifth of the client width, then hide the window.
	void resetHidden();

	void clearEntries();

	// The entries, the window, the list image and the font go; a later reset makes them anew.
	void release();

private:
	[[nodiscard]] brx::int32 measureText(const brx::String& text) const;
};
