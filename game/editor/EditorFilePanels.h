#pragma once
#include "game/editor/EditorPanelBase.h"

// "File": New, Open, Save and SaveAs.
class TbStageEditorMenuFileInfo : public TbStageEditorMenuBase
{
public:
	void build();

	void update();
};

// The thumbnail switch and the stage's options.
class TbStageEditorMenuFileOption : public TbStageEditorMenuBase
{
public:
	void build();

	void update();
};

class TbStageEditorMenuFile : public TbStageEditorMenuBase
{
public:
	TbStageEditorMenuFileInfo info;

	TbStageEditorMenuFileOption option;

	void build();

	void update();
};

// Asks for the frame the next present shows to be saved as the stage's "thumb.png".
void saveEditorThumbnail();
