#pragma once
#include "engine/core/geometry/Point.h"
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"
#include "game/editor/EditorPanelBase.h"

// The save name and the thumbnail of the stage, right of the file panel.
class TbStageEditorMenuFileInfo : public TbStageEditorMenuBase
{
public:
	// Hidden at pos, already showing the current stage.
	void build(const brx::Point& pos);

	// The save name, and the thumbnail rectangle of the stage's "thumb.png" at half size.
	void update();
};

// The thumbnail switch and the stage's recommended style.
class TbStageEditorMenuFileOption : public TbStageEditorMenuBase
{
public:
	// Hidden at pos.
	void build(const brx::Point& pos);

	// Nothing while hidden.
	void update();
};

// "File": New, Open, Save and SaveAs. Its info and option panels open and close with it.
class TbStageEditorMenuFile : public TbStageEditorMenuBase
{
public:
	TbStageEditorMenuFileInfo info;

	TbStageEditorMenuFileOption option;

	// Hidden at (0, 82), with info beside it and option at (0, 28).
	void build();

	void show() override;

	void hide() override;

	// Every frame from the main bar. The frame after a save it shows the group again and
	// ends the capture frame.
	void update();

private:
	void newStage();

	void openStage();

	void saveStageAs();

	// Writes "map.csv" into the save folder and makes this frame the thumbnail frame; a
	// failed write is shown and takes no thumbnail.
	bool writeStage();
};

// The saved stage's thumbnail as the file-info panel shows it: the thumbnail rectangle of its
// "thumb.png" at half size, or a dark picture while there is none to read.
[[nodiscard]] brx::Image SavedThumbnailPreview();

// Asks for the frame the next present shows to be saved as the stage's "thumb.png", when the
// thumbnail switch is on. Called at the end of a capture frame.
void saveEditorThumbnail();
