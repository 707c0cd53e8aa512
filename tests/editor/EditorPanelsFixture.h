#pragma once
#include <gtest/gtest.h>
#include "engine/core/window/Window.h"
#include "engine/text_gui/gui/GUI.h"
#include "game/editor/EditorPanels.h"
#include "game/editor/EditorState.h"
#include "game/play/StageData.h"
#include "tests/core/input/InputFixture.h"
#include "tests/text_gui/gui/GUITestWindow.h"

namespace brx::test
{
	// The editor's windows built as on an editor entry, fed by the real mouse one frame at a
	// time: the input snapshot, the GUI's update (which sets the pushes), then the panels.
	class EditorPanelsTest : public ShownWindowTest
	{
	protected:
		EditorPanels panels;

		void SetUp() override
		{
			ShownWindowTest::SetUp();
			if (!ready())
			{
				return;
			}
			ClearStage();
			EditorState::Instance().reset();
			EditorState::Instance().captureFrame = false;
			panels.build();
			// Somewhere over no window.
			moveTo(Nowhere());
			step();
		}

		void TearDown() override
		{
			ClearStage();
			EditorState::Instance().reset();
			EditorState::Instance().toolMode = EditorToolMode::Cursor;
			ShownWindowTest::TearDown();
		}

		static void ClearStage()
		{
			StageData& stage = StageData::Instance();
			stage.checkPoints.clear();
			stage.mapObjects.walls.clear();
			stage.mapObjects.slopes.clear();
			stage.playerRespawnRect = Rect(0, 0, 0, 0);
		}

		// Bottom left of the client area: no editor window is there.
		[[nodiscard]] static Point Nowhere()
		{
			return Point(10, Window::Height() - 10);
		}

		void step()
		{
			frame();
			BrixEngine::GetGUI()->update();
			panels.update();
		}

		void stepAt(const Point& at)
		{
			moveTo(at);
			step();
		}

		// Centre of the named widget as its window lays it out now.
		[[nodiscard]] static Point CentreOf(const GUI& window, const String& name)
		{
			GUIData& data = WindowData(window);
			data.layout();
			for (const WidgetEntry& entry : data.widgets)
			{
				if (entry.name == name)
				{
					const Point origin = data.contentOrigin();
					const Size size = entry.widget->size();
					return Point(origin.x + entry.position.x + size.x / 2, origin.y + entry.position.y + size.y / 2);
				}
			}
			ADD_FAILURE() << "no widget " << name.narrow();
			return Nowhere();
		}

		// A press and a release over the point, one frame each.
		void clickAt(const Point& at)
		{
			moveTo(at);
			sendMouse(MOUSEEVENTF_LEFTDOWN);
			step();
			sendMouse(MOUSEEVENTF_LEFTUP);
			step();
		}

		void press(const GUI& window, const String& button)
		{
			clickAt(CentreOf(window, button));
		}

		[[nodiscard]] static String TextOf(const GUI& window, const String& name)
		{
			return window.text(name).text;
		}
	};
}
