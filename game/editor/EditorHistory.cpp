/*
 * Keeps the singleton history of labelled stage snapshots and its list window. reset() rebuilds
 * the font, the list texture and the window for a given width, and restarts the history with a
 * single initial entry whose size is captured at once.
 */
#include "game/editor/EditorHistory.h"
#include <algorithm>
#include "engine/core/window/Window.h"
#include "game/frame/Singleton.h"

void EditorHistoryEntry::captureSize()
{
	const std::shared_ptr<brx::MemoryWriter> writer = serializer.getWriter();
	// An entry without a writer counts as 0 bytes.
	dataSize = writer ? static_cast<brx::int32>(writer->size()) : 0;
}

EditorHistory& EditorHistory::Instance()
{
	return SingletonInstance<EditorHistory>();
}

EditorHistory::~EditorHistory()
{
	release();
}

void EditorHistory::release()
{
	clearEntries();
	listImage.release();
	font = brx::Font();
	window.release();
}

void EditorHistory::reset(const brx::int32 width)
{
	font = brx::Font(8, L"UmePlus P Gothic", brx::FontStyle::Regular);
	lineHeight = measureText(L"テスト");
	// The list texture is ten and a half line heights of the font measured above. A negative width
	// or height is clamped to 0 for the texture.
	const brx::int32 height = static_cast<brx::int32>(lineHeight * 10.5);
	listImage = brx::RenderTexture(static_cast<brx::uint32>(std::max(width, 0)), static_cast<brx::uint32>(std::max(height, 0)), brx::ColorF(0, 0, 0, 0));
	window = brx::GUI(brx::GUIStyle());

	clearEntries();
	auto initial = std::make_unique<EditorHistoryEntry>();
	initial->label = L"初期状態";
	initial->captureSize();
	entries.push_back(std::move(initial));
	current = 0;

	// The window is right-aligned, with its right edge 20 pixels in from the client's right edge.
	window.setPos(brx::Window::Width() - width - 20, 0);
	window.setTitle(L"履歴");
	window.add(L"Tex", brx::GUITexture::Create(listImage, brx::WidgetStyle()));
}

void EditorHistory::resetHidden()
{
	reset(brx::Window::Width() / 5);
	window.hide();
}

void EditorHistory::clearEntries()
{
	entries.clear();
	// clear() alone may keep the deque's blocks; shrink_to_fit asks for them back.
	entries.shrink_to_fit();
	current = 0;
}

brx::int32 EditorHistory::measureText(const brx::String& text) const
{
	return font(text).region(brx::Point(0, 0), 1.0).h;
}
