#pragma once
#include <functional>
#include <optional>
#include "engine/core/notifier/ScriptedAnswers.h"
#include "engine/text_gui/gui/GUI.h"
#include "game/editor/EditorState.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/GameSystem.h"
#include "game/frame/PlayerParams.h"
#include "game/play/StageData.h"
#include "tests/core/input/InputFixture.h"
#include "tests/core/notifier/GameThread.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/LogCapture.h"
#include "tests/text_gui/gui/GUITestWindow.h"

namespace kestrova::test
{
	// The two answers to "back to the title?" and the scene each leaves the editor for.
	struct TitleAnswer
	{
		const wchar_t* answer;

		brx::int32 sceneId;
	};

	inline constexpr TitleAnswer TitleAnswers[] = {
		{ L"Cancel", 5 },
		{ L"OK", 0 },
	};

	// The editor's windows on the started engine, driven by the real mouse and keyboard. The
	// panel code of each frame runs on a game thread of its own, as in the program, so the
	// message boxes and folder dialogs it opens are answered here from the scripted answers.
	class EditorWindowTest : public brx::test::ShownWindowTest
	{
	protected:
		std::optional<brx::test::ConsoleCapture> console;

		std::optional<brx::test::LogCapture> log;

		// The frame's panel code.
		std::function<void()> panels;

		void SetUp() override
		{
			ShownWindowTest::SetUp();
			if (!ready())
			{
				return;
			}
			console.emplace();
			log.emplace();
			AssetArchives::Instance().open();
			GameSystem& system = GameSystem::Instance();
			system.setDefaults();
			// In the editor, entered from the title.
			system.sceneId = 5;
			system.returnScene = 1;
			PlayerParams::Instance().load();
			StageData::Instance() = StageData();
			EditorState::Instance() = EditorState();
			EditorState::Instance().reset();
			brx::detail::ClearScriptedAnswers();
		}

		void TearDown() override
		{
			brx::detail::ClearScriptedAnswers();
			AssetArchives::Instance().release();
			GameSystem::Instance().setDefaults();
			StageData::Instance() = StageData();
			EditorState::Instance() = EditorState();
			log.reset();
			console.reset();
			ShownWindowTest::TearDown();
		}

		// One frame: input, the GUI, then the panel code.
		void step()
		{
			frame();
			brx::BrixEngine::GetGUI()->update();
			(void)brx::test::AskFromGameThread([this] {
				EditorState::Instance().mouseOverPanel = false;
				panels();
				return 0;
			});
		}

		// Pressed and let go over the point, a frame each.
		void clickAt(const brx::Point& at)
		{
			moveTo(at);
			step();
			sendMouse(MOUSEEVENTF_LEFTDOWN);
			step();
			sendMouse(MOUSEEVENTF_LEFTUP);
			step();
		}

		void click(const brx::GUI& window, const brx::String& name)
		{
			clickAt(centreOf(window, name));
		}

		// The middle of a named widget's content box, as the window lays it out now.
		[[nodiscard]] static brx::Point centreOf(const brx::GUI& window, const brx::String& name)
		{
			const brx::GUIData& data = brx::test::WindowData(window);
			for (size_t i = 0; i < data.widgets.size(); ++i)
			{
				const auto* box = dynamic_cast<const brx::BoxWidget*>(data.widgets[i].widget.get());
				if (data.widgets[i].name == name && box)
				{
					const brx::Rect r = brx::test::ContentBoxOf(window, i, box->contentSize());
					return brx::Point(r.x + r.w / 2, r.y + r.h / 2);
				}
			}
			ADD_FAILURE() << "no widget named " << brx::String(name).narrow();
			return brx::Point(-100, -100);
		}

		// The kinds of request answered so far, in order: "message box", "folder dialog".
		[[nodiscard]] std::vector<brx::String> answeredRequests() const
		{
			std::vector<brx::String> requests;
			const brx::String prefix = L"Scripted answer to the ";
			for (const brx::String& line : log->texts())
			{
				if (line.startsWith(prefix))
				{
					requests.push_back(brx::String(line.substr(prefix.size(), line.find(L':') - prefix.size())));
				}
			}
			return requests;
		}
	};
}
