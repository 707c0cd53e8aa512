/*
 * Builds and updates the panels that describe the selected wall, slope, checkpoint, guide or
 * player area. When the selected kind changes, the group shows that kind's panel, then it updates
 * all five. A hidden or record-less panel stops early. The shown one docks right, writes its
 * record's values, and either edits StageData directly or posts refresh and delete requests on
 * EditorState for the map view.
 */
#include "game/editor/EditorSelectPanels.h"
#include <initializer_list>
#include <iterator>
#include "engine/core/format/Format.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/input/Key.h"
#include "engine/core/types/Array.h"
#include "game/editor/EditorState.h"
#include "game/play/StageData.h"

namespace
{
	// Short names keep the widget tables on one line each.
	constexpr auto T = EditorWidget::Text;

	constexpr auto B = EditorWidget::Button;

	// The record at the index, or null when the index names none: the index can outlive its
	// record (a guide index after its checkpoint's guides changed, for one).
	template <class Record>
	[[nodiscard]] Record* RecordAt(brx::Array<Record>& records, const brx::int32 index)
	{
		// Both -1 and an index equal to the size, such as 3 among 3 records, give null.
		if (index < 0 || static_cast<size_t>(index) >= records.size())
		{
			return nullptr;
		}
		return &records[static_cast<size_t>(index)];
	}

	[[nodiscard]] GuideData* SelectedGuide()
	{
		const EditorState& state = EditorState::Instance();
		// Null when either index misses: first the checkpoint, then the guide within it.
		CheckPointData* const checkPoint = RecordAt(StageData::Instance().checkPoints, state.guideCheckPoint);
		return checkPoint ? RecordAt(checkPoint->guides, state.selectedGuide) : nullptr;
	}

	void BuildHidden(TbStageEditorSelectMenuBase& panel, const brx::int32 width, const std::initializer_list<EditorWidget> widgets)
	{
		panel.window = brx::GUI(EditorWindowStyle(EditorMainPanelOrder));
		AddEditorWidgets(panel.window, width, widgets);
		// Each panel is built hidden; the group shows it only when its kind is selected.
		panel.hide();
	}

	// What every panel does before its texts and buttons; false when there is nothing to show.
	[[nodiscard]] bool StartUpdate(TbStageEditorSelectMenuBase& panel, const bool hasRecord)
	{
		if (panel.isShown() == 0)
		{
			return false;
		}
		if (!hasRecord)
		{
			// Once hidden here, the panel stays hidden until the group shows it again on a change
			// of selected kind.
			panel.hide();
			return false;
		}
		// Docked every frame, so it follows changes in the client width and in its own width.
		panel.dockRight();
		if (panel.window.getRect().mouseOver())
		{
			EditorState& state = EditorState::Instance();
			state.mouseOverPanel = true;
			// The second flag lets the group tell this panel apart from the main-menu panels.
			state.mouseOverSelectPanel = true;
		}
		return true;
	}

	void WritePos(const brx::GUI& window, const brx::int32 x, const brx::int32 y)
	{
		window.text(L"Pos").text = brx::Format(L"Pos: ", brx::Point(x, y));
	}

	void WritePosSize(const brx::GUI& window, const brx::int32 x, const brx::int32 y, const brx::int32 w, const brx::int32 h)
	{
		WritePos(window, x, y);
		window.text(L"Size").text = brx::Format(L"Size: ", brx::Point(w, h));
	}

	[[nodiscard]] bool Pushed(const brx::GUI& window, const wchar_t* name)
	{
		return window.button(name).pushed();
	}

	// The value after this one in the cycle; a value outside the cycle stays as it is.
	template <class Value>
	[[nodiscard]] Value NextInCycle(const Value value, const std::initializer_list<Value> cycle)
	{
		for (auto it = cycle.begin(); it != cycle.end(); ++it)
		{
			if (*it == value)
			{
				// The last value wraps to the first: UpLeft goes back to UpRight.
				return std::next(it) == cycle.end() ? *cycle.begin() : *std::next(it);
			}
		}
		return value;
	}

	// The slope turns a quarter at a time: up-right, down-left, down-right, up-left.
	constexpr std::initializer_list<EnumDirec> SlopeTurns = { EnumDirec::UpRight, EnumDirec::DownLeft, EnumDirec::DownRight, EnumDirec::UpLeft };

	constexpr std::initializer_list<EnumDrawType> DrawTypeSteps = { EnumDrawType::Nomal, EnumDrawType::LeftSide, EnumDrawType::RightSide, EnumDrawType::BothSides };

	constexpr std::initializer_list<EnumShape> CheckPointShapes = { EnumShape::Rect, EnumShape::Circle };
}

void TbStageEditorSelectMenuCheckPoint::build()
{
	BuildHidden(*this, 120, { { T, L"CheckPoint" }, { T, L"Pos" }, { T, L"Size" }, { T, L"Shape" }, { B, L"ChangeShape" } });
}

void TbStageEditorSelectMenuCheckPoint::update()
{
	EditorState& state = EditorState::Instance();
	// A pending checkpoint delete hides the panel at once, so it stops showing the record.
	if (state.deleteKind == EditorObjectKind::CheckPoint)
	{
		hide();
	}
	CheckPointData* const record = RecordAt(StageData::Instance().checkPoints, state.selectedCheckPoint);
	if (!StartUpdate(*this, record != nullptr))
	{
		return;
	}
	WritePosSize(window, record->x, record->y, record->w, record->h);
	window.text(L"Shape").text = L"Shape: " + StrFromShape(record->shape);
	if (Pushed(window, L"ChangeShape"))
	{
		// Rect becomes Circle and Circle becomes Rect. The request then asks the map view to
		// refresh checkpoints.
		record->shape = NextInCycle(record->shape, CheckPointShapes);
		state.refreshKind = EditorObjectKind::CheckPoint;
	}
}

void TbStageEditorSelectMenuGuide::build()
{
	BuildHidden(*this, 150, { { T, L"Guide" }, { T, L"Pos" } });
}

void TbStageEditorSelectMenuGuide::update()
{
	if (EditorState::Instance().deleteKind == EditorObjectKind::Guide)
	{
		hide();
	}
	const GuideData* const record = SelectedGuide();
	if (!StartUpdate(*this, record != nullptr))
	{
		return;
	}
	WritePos(window, record->x, record->y);
}

void TbStageEditorSelectMenuPlayer::build()
{
	BuildHidden(*this, 120, { { T, L"PlayerPoint" }, { T, L"Pos", true }, { T, L"Size", true } });
}

void TbStageEditorSelectMenuPlayer::update()
{
	// The player area is always present, so only the shown flag decides.
	if (!StartUpdate(*this, true))
	{
		return;
	}
	const brx::Rect& area = StageData::Instance().playerRespawnRect;
	WritePosSize(window, area.x, area.y, area.w, area.h);
}

void TbStageEditorSelectMenuWall::build()
{
	// The header says "Block", the name of the tool that places walls.
	BuildHidden(*this, 120, { { T, L"Block" }, { T, L"Pos" }, { T, L"Size" }, { B, L"Delete" } });
}

void TbStageEditorSelectMenuWall::update()
{
	EditorState& state = EditorState::Instance();
	const MapWall* const record = RecordAt(StageData::Instance().mapObjects.walls, state.selectedWall);
	if (!StartUpdate(*this, record != nullptr))
	{
		return;
	}
	WritePosSize(window, record->x, record->y, record->w, record->h);
	if (Pushed(window, L"Delete"))
	{
		// The map view removes the wall later; hiding now stops the panel from showing it again.
		state.deleteKind = EditorObjectKind::Wall;
		hide();
	}
}

void TbStageEditorSelectMenuSlope::build()
{
	BuildHidden(*this, 150,
		{ { T, L"Slope" }, { T, L"Pos" }, { T, L"Size" }, { T, L"Shape" }, { B, L"ChangeShape" }, { T, L"DrawType" }, { B, L"ChangeDrawType" }, { B, L"Delete" } });
}

void TbStageEditorSelectMenuSlope::update()
{
	EditorState& state = EditorState::Instance();
	MapSlope* const record = RecordAt(StageData::Instance().mapObjects.slopes, state.selectedSlope);
	if (!StartUpdate(*this, record != nullptr))
	{
		return;
	}
	WritePosSize(window, record->x, record->y, record->w, record->h);
	window.text(L"Shape").text = L"Shape: " + StrFromDirec(record->direction);
	window.text(L"DrawType").text = L"DrawType: " + StrFromDrawType(record->drawType);
	if (Pushed(window, L"ChangeShape"))
	{
		// UpRight becomes DownLeft, then DownRight, then UpLeft.
		record->direction = NextInCycle(record->direction, SlopeTurns);
		state.refreshKind = EditorObjectKind::Slope;
	}
	if (Pushed(window, L"ChangeDrawType"))
	{
		// Nomal steps to LeftSide, RightSide, BothSides, then back to Nomal.
		record->drawType = NextInCycle(record->drawType, DrawTypeSteps);
		state.refreshKind = EditorObjectKind::Slope;
	}
	if (Pushed(window, L"Delete"))
	{
		state.deleteKind = EditorObjectKind::Slope;
		hide();
	}
}

void TbStageEditorSelectMenuGroup::build()
{
	checkPoint.build();
	guide.build();
	player.build();
	wall.build();
	slope.build();
}

void TbStageEditorSelectMenuGroup::update()
{
	EditorState& state = EditorState::Instance();
	// Cleared before the panels update, so only this frame's panel can set it.
	state.mouseOverSelectPanel = false;
	// Only a change of kind shows a panel. Selecting another object of the same kind leaves the
	// panel's shown state as it is.
	if (lastKind != state.selectedKind)
	{
		hideAll();
		switch (state.selectedKind)
		{
		case EditorObjectKind::Wall:
			wall.show();
			break;
		case EditorObjectKind::Slope:
			slope.show();
			break;
		case EditorObjectKind::Player:
			player.show();
			break;
		case EditorObjectKind::CheckPoint:
			checkPoint.show();
			break;
		case EditorObjectKind::Guide:
			guide.show();
			break;
		default:
			break;
		}
	}
	lastKind = state.selectedKind;

	// All five update every frame; the hidden ones return early in StartUpdate.
	checkPoint.update();
	guide.update();
	player.update();
	wall.update();
	slope.update();

	// A click on a main-menu panel closes the selection panel until another kind is selected.
	if (state.mouseOverPanel && !state.mouseOverSelectPanel && brx::MouseL.clicked())
	{
		hideAll();
	}
}

void TbStageEditorSelectMenuGroup::hideAll()
{
	checkPoint.hide();
	guide.hide();
	player.hide();
	wall.hide();
	slope.hide();
}
