#include "game/editor/EditorFilePanels.h"

void TbStageEditorMenuFileInfo::build()
{
}

void TbStageEditorMenuFileInfo::update()
{
}

void TbStageEditorMenuFileOption::build()
{
}

void TbStageEditorMenuFileOption::update()
{
}

void TbStageEditorMenuFile::build()
{
}

void TbStageEditorMenuFile::update()
{
}

void saveEditorThumbnail()
{
}
