#pragma once
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/input/IBrixInput.h"
#include "engine/core/input/InputState.h"
#include "engine/core/window/IBrixWindow.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx::test
{
	// The started engine with its window shown and in front, fed through the real
	// input path: SendInput for keys and buttons, window messages for the rest.
	class ShownWindowTest : public StartedEngineTest
	{
	protected:
		void SetUp() override
		{
			StartedEngineTest::SetUp();
			if (!ready())
			{
				return;
			}
			BrixEngine::GetWindow()->show();
			// Focus news of earlier windows can come late on a loaded machine and take the
			// front away again: hold it until it has stayed over a few frames.
			int32 steady = 0;
			const ULONGLONG end = ::GetTickCount64() + 2000;
			while (steady < 5 && ::GetTickCount64() < end)
			{
				if (::GetForegroundWindow() != m_hWnd)
				{
					::SetForegroundWindow(m_hWnd);
					::SetFocus(m_hWnd);
					steady = 0;
				}
				else
				{
					++steady;
				}
				frame();
				::Sleep(10);
			}
		}

		void TearDown() override
		{
			releaseAll();
			StartedEngineTest::TearDown();
		}

		// What the system frame does for input: the window's messages, then the snapshot.
		void frame()
		{
			for (int32 i = 0; i < 5; ++i)
			{
				DrainMessages();
				::Sleep(2);
			}
			BrixEngine::GetWindow()->update();
			BrixEngine::GetInput()->update();
		}

		static void sendKey(const WORD vk, const bool down)
		{
			INPUT input = {};
			input.type = INPUT_KEYBOARD;
			input.ki.wVk = vk;
			input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
			input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
			::SendInput(1, &input, sizeof(INPUT));
		}

		static void sendMouse(const DWORD flags, const LONG x = 0, const LONG y = 0)
		{
			INPUT input = {};
			input.type = INPUT_MOUSE;
			input.mi.dwFlags = flags;
			input.mi.dx = x;
			input.mi.dy = y;
			::SendInput(1, &input, sizeof(INPUT));
		}

		void moveTo(const Point& client)
		{
			POINT p = { client.x, client.y };
			::ClientToScreen(m_hWnd, &p);
			::SetCursorPos(p.x, p.y);
			sendMouse(MOUSEEVENTF_MOVE, 0, 0);
		}

		void releaseAll()
		{
			if (!m_hWnd)
			{
				return;
			}
			const KeyboardState& k = BrixEngine::GetInput()->getKeyboard();
			for (int32 code = 8; code < 256; ++code)
			{
				if (k.current[code])
				{
					sendKey(static_cast<WORD>(code), false);
				}
			}
			if (k.current[VK_LBUTTON])
			{
				sendMouse(MOUSEEVENTF_LEFTUP);
			}
			if (k.current[VK_RBUTTON])
			{
				sendMouse(MOUSEEVENTF_RIGHTUP);
			}
			DrainMessages();
		}
	};
}
