/*
 * Handles the main window's messages on the UI thread and keeps almost all work off that thread.
 * Window events become flags for the system component, and resize and display changes become
 * requests that the window reads later. Keys, wheel, touch, dropped files and media events go to
 * their components. Until the engine exists, every message goes to the default procedure. Messages
 * answered here return 0, except the WM_UNICHAR probe; the rest fall through to DefWindowProcW.
 */
#include "engine/core/window/WindowProc.h"
#include <mmsystem.h>
#include <vector>
#include "engine/core/cursor/IBrixCursor.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/dragdrop/IBrixDragdrop.h"
#include "engine/core/ime/IBrixIME.h"
#include "engine/core/input/IBrixInput.h"
#include "engine/media/mediaplayer/CMediaPlayer.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/core/system/WindowEvent.h"
#include "engine/core/window/IBrixWindow.h"

namespace brx
{
	namespace
	{
		void ReportEvent(const uint32 events)
		{
			BrixEngine::GetSystem()->reportEvent(events);
		}

		// Only a buffer that has been filled completely is given back. The device is reset, the
		// header is prepared again, queued and recording restarted, and any failed step stops the
		// chain.
		void RequeueWaveIn(const HWAVEIN device, WAVEHDR* header)
		{
			if (header->dwBytesRecorded != header->dwBufferLength)
			{
				return;
			}
			if (::waveInReset(device) != MMSYSERR_NOERROR)
			{
				Logger::WriteLiteral(LogLevel::App, L"Recorder: failed waveInReset");
				return;
			}
			if (::waveInPrepareHeader(device, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
			{
				Logger::WriteLiteral(LogLevel::Fail, L"Recorder: failed waveInPrepareHeader");
				return;
			}
			if (::waveInAddBuffer(device, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR)
			{
				Logger::WriteLiteral(LogLevel::Fail, L"Recorder: failed waveInAddBuffer");
				return;
			}
			if (::waveInStart(device) != MMSYSERR_NOERROR)
			{
				Logger::WriteLiteral(LogLevel::Fail, L"Recorder: failed waveInStart");
			}
		}

		void HandleTouch(const WPARAM wParam, const LPARAM lParam)
		{
			// The low word carries the number of touch points; a count of 0 skips the query.
			const UINT count = LOWORD(wParam);
			std::vector<TOUCHINPUT> touches(count);
			const HTOUCHINPUT handle = reinterpret_cast<HTOUCHINPUT>(lParam);
			if (count != 0 && ::GetTouchInputInfo(handle, count, touches.data(), sizeof(TOUCHINPUT)))
			{
				BrixEngine::GetInput()->onTouch(touches.data(), count);
				::CloseTouchInputHandle(handle);
			}
		}
	}

	LRESULT CALLBACK WindowProc(const HWND hWnd, const UINT message, const WPARAM wParam, const LPARAM lParam)
	{
		// Messages sent while the engine is being built or torn down have nobody to go to.
		if (!BrixEngine::Exists())
		{
			// Posting the quit message here still ends the message loop during start-up or
			// teardown.
			if (message == WM_DESTROY)
			{
				::PostQuitMessage(0);
			}
			return ::DefWindowProcW(hWnd, message, wParam, lParam);
		}

		switch (message)
		{
		case WM_DESTROY:
			::PostQuitMessage(0);
			break;
		case WM_SIZE:
			// Minimizing and other size kinds send no request, so a minimized window does not
			// report an empty client.
			if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)
			{
				BrixEngine::GetWindow()->requestResize();
				return 0;
			}
			break;
		case WM_KILLFOCUS:
			ReportEvent(WindowEvent::Unfocus);
			break;
		case WM_CLOSE:
			// The application decides whether the window goes.
			ReportEvent(WindowEvent::CloseButton);
			return 0;
		case WM_ERASEBKGND:
			// Returning 0 without painting skips the default background erase.
			return 0;
		case WM_SETCURSOR:
			// Only over the client area does the engine choose the cursor; over the frame, the
			// default procedure sets the sizing arrows.
			if (LOWORD(lParam) == HTCLIENT)
			{
				BrixEngine::GetCursor()->applySystemCursor();
				return 0;
			}
			break;
		case WM_DISPLAYCHANGE:
			BrixEngine::GetWindow()->requestDisplayChange();
			break;
		case WM_KEYDOWN:
			if (wParam == VK_ESCAPE)
			{
				ReportEvent(WindowEvent::EscapeKey | WindowEvent::AnyKey);
			}
			else if (wParam >= 8)
			{
				// Virtual-key codes below 8 are mouse buttons and are not counted as key presses.
				ReportEvent(WindowEvent::AnyKey);
			}
			break;
		case WM_CHAR:
			BrixEngine::GetInput()->onChar(static_cast<uint32>(wParam));
			return 0;
		case WM_SYSKEYDOWN:
		case WM_SYSKEYUP:
			// The keyboard never opens the system menu.
			if (wParam == VK_MENU || wParam == VK_F10)
			{
				return 0;
			}
			break;
		case WM_UNICHAR:
			// Answering 1 to the probe tells the sender that WM_UNICHAR is accepted.
			if (wParam == UNICODE_NOCHAR)
			{
				return 1;
			}
			BrixEngine::GetInput()->onChar(static_cast<uint32>(wParam));
			return 0;
		case WM_IME_STARTCOMPOSITION:
			BrixEngine::GetIME()->updateCompositionWindow();
			break;
		case WM_SYSCOMMAND:
			// The low four bits of the command are reserved by the system, so they are masked off.
			// Swallowing these commands keeps the screen saver and monitor power-off from
			// starting.
			if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER)
			{
				return 0;
			}
			break;
		case WM_LBUTTONDOWN:
			// Capture makes the button-up arrive even when it is released outside the window, so
			// ReleaseCapture below always runs.
			ReportEvent(WindowEvent::LeftClick);
			::SetCapture(hWnd);
			return 0;
		case WM_RBUTTONDOWN:
			ReportEvent(WindowEvent::RightClick);
			::SetCapture(hWnd);
			return 0;
		case WM_MBUTTONDOWN:
			::SetCapture(hWnd);
			return 0;
		case WM_LBUTTONUP:
		case WM_RBUTTONUP:
		case WM_MBUTTONUP:
			::ReleaseCapture();
			return 0;
		case WM_MOUSEWHEEL:
			// A negative delta, the wheel turned toward the user, is reported as +1, while on the
			// horizontal wheel a negative delta is reported as -1.
			BrixEngine::GetInput()->onWheel(GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? 1 : -1);
			return 0;
		case WM_MOUSEHWHEEL:
			BrixEngine::GetInput()->onWheelH(GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? -1 : 1);
			return 0;
		case WM_SIZING:
			if (RECT* rect = reinterpret_cast<RECT*>(lParam))
			{
				// The dragged frame never shrinks below 20 wide and 80 tall; dragging to 10 wide
				// sets right to left + 20.
				if (rect->right - rect->left < 20)
				{
					rect->right = rect->left + 20;
				}
				if (rect->bottom - rect->top < 80)
				{
					rect->bottom = rect->top + 80;
				}
			}
			break;
		case WM_DEVICECHANGE:
			BrixEngine::GetInput()->onDeviceChange();
			break;
		case WM_DROPFILES:
			BrixEngine::GetDragdrop()->onDropFiles(reinterpret_cast<HDROP>(wParam));
			return 0;
		case WM_TOUCH:
			HandleTouch(wParam, lParam);
			break;
		case MM_WIM_DATA:
			// The device and header come in wParam and lParam, as the wave-in callback window
			// receives them.
			RequeueWaveIn(reinterpret_cast<HWAVEIN>(wParam), reinterpret_cast<WAVEHDR*>(lParam));
			return 0;
		case WM_APP + 1:
			// The media player posts this message to itself and reads its event code from wParam.
			BrixEngine::GetMediaPlayer()->handleEvent(wParam);
			break;
		default:
			break;
		}
		return ::DefWindowProcW(hWnd, message, wParam, lParam);
	}
}
