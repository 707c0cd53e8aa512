#pragma once
#include <gtest/gtest.h>
#include <initializer_list>
#include "engine/text_gui/gui/GUI.h"
#include "game/editor/EditorCheckPointPanels.h"
#include "game/editor/EditorState.h"
#include "game/frame/GameSystem.h"
#include "game/play/StageData.h"
#include "tests/graphics2d/StartedEngine.h"

namespace editor_test
{
	// A click as the GUI reports it: a disabled button reports none and the push lasts one
	// frame; then one more frame passes, as no hand clicks twice within one.
	template <class Panel>
	void Click(Panel& panel, const brx::GUI& window, const wchar_t* name)
	{
		const brx::GUIButtonRef button = window.button(name);
		button.widget->pushed = button.enabled;
		panel.update();
		button.widget->pushed = false;
		panel.update();
	}

	// The checkpoint group as the editor builds it and shows it with "CheckPoint", on a stage
	// whose checkpoint i lies at (100 i, 50 + i), 40 x 60, with the given numbers of guides;
	// guide g of it lies at (100 i + 10 g, 200 + g), 20 x 30.
	class CheckPointGroup : public brx::test::StartedEngine
	{
	protected:
		TbStageEditorMenuCheckPointManager group;

		void SetUp() override
		{
			StartedEngine::SetUp();
			if (IsSkipped() || HasFatalFailure())
			{
				return;
			}
			enterEditor();
		}

		// A stage of three laps without checkpoints, and the editor's state as on entry.
		static void enterEditor()
		{
			GameSystem::Instance().setDefaults();
			StageData::Instance() = StageData{};
			StageData::Instance().lapCount = 3;
			EditorState::Instance() = EditorState{};
			EditorState::Instance().reset();
		}

		[[nodiscard]] static EditorState& state() { return EditorState::Instance(); }

		[[nodiscard]] static brx::Array<CheckPointData>& checkPoints() { return StageData::Instance().checkPoints; }

		static void setStage(const std::initializer_list<int> guideCounts)
		{
			checkPoints().clear();
			int i = 0;
			for (const int guides : guideCounts)
			{
				CheckPointData checkPoint;
				checkPoint.x = 100 * i;
				checkPoint.y = 50 + i;
				checkPoint.w = 40;
				checkPoint.h = 60;
				for (int g = 0; g < guides; ++g)
				{
					GuideData guide;
					guide.x = 100 * i + 10 * g;
					guide.y = 200 + g;
					guide.w = 20;
					guide.h = 30;
					checkPoint.guides.push_back(guide);
				}
				checkPoints().push_back(checkPoint);
				++i;
			}
		}

		// Built on editor entry, opened with "CheckPoint" and run for one frame; leaving the
		// editor before hid the group.
		void open()
		{
			group.hideAll();
			group.build();
			group.toggleAll();
			group.update();
		}

		// What the map view does with a checkpoint move request, ahead of the next frame.
		static void carryOutCheckPointMove()
		{
			EditorState& s = state();
			const int selected = s.selectedCheckPoint;
			const int other = (s.checkPointMove == 1) ? selected + 1 : selected - 1;
			std::swap(checkPoints()[selected], checkPoints()[other]);
			s.checkPointMove = 0;
			s.checkPointsChanged = true;
		}

		[[nodiscard]] static brx::String label(const TbStageEditorMenuListEntry& entry)
		{
			return entry.window.button(L"Button").label;
		}

		[[nodiscard]] static brx::String text(const TbStageEditorMenuBase& panel, const wchar_t* name)
		{
			return panel.window.text(name).text;
		}

		[[nodiscard]] static bool enabled(const TbStageEditorMenuBase& panel, const wchar_t* name)
		{
			return panel.window.button(name).enabled;
		}
	};
}
