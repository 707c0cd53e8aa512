// The least a Direct3D 11 program does before its first frame: a window of the game's
// client size, a device and swap chain on it, one cleared frame presented. The start-up
// benchmark times it next to the game. It sets the event named by BRX_FIRST_FRAME_EVENT
// after the present, as the engine does, and marks its entry in the start-up profile
// (BRX_STARTUP_PROFILE, BRX_STARTUP_T0) as the game does, so the two starts compare.
#include <cstdio>
#include <cwchar>
#include <d3d11.h>
#include <dxgi.h>
#include <windows.h>

namespace
{
	// The client area, not the outer window: AdjustWindowRect grows the window rectangle so the
	// drawable part is exactly this size, and the swap chain's buffers use the same size.
	constexpr int ClientWidth = 960;

	constexpr int ClientHeight = 540;

	LRESULT CALLBACK Procedure(const HWND hWnd, const UINT message, const WPARAM wParam, const LPARAM lParam)
	{
		if (message == WM_DESTROY)
		{
			::PostQuitMessage(0);
			return 0;
		}
		return ::DefWindowProcW(hWnd, message, wParam, lParam);
	}

	// GetEnvironmentVariableW returns 0 when the variable is unset and the needed size when the
	// buffer is too small; either way no event is signalled.
	void SignalFirstFrame()
	{
		wchar_t name[256] = {};
		const DWORD length = ::GetEnvironmentVariableW(L"BRX_FIRST_FRAME_EVENT", name, 256);
		if (length == 0 || length >= 256)
		{
			return;
		}
		// EVENT_MODIFY_STATE is the access SetEvent needs; if no event of that name exists,
		// nothing happens.
		if (const HANDLE event = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, name))
		{
			::SetEvent(event);
			::CloseHandle(event);
		}
	}

	// Appends the time since the launcher's counter reading to the profile file; it does nothing
	// unless both variables are set and fit their buffers.
	void MarkEntry()
	{
		wchar_t path[1024] = {};
		wchar_t origin[64] = {};
		const DWORD pathLength = ::GetEnvironmentVariableW(L"BRX_STARTUP_PROFILE", path, 1024);
		const DWORD originLength = ::GetEnvironmentVariableW(L"BRX_STARTUP_T0", origin, 64);
		if (pathLength == 0 || pathLength >= 1024 || originLength == 0 || originLength >= 64)
		{
			return;
		}
		LARGE_INTEGER now;
		LARGE_INTEGER frequency;
		::QueryPerformanceCounter(&now);
		::QueryPerformanceFrequency(&frequency);
		// BRX_STARTUP_T0 holds the launcher's performance-counter value; the tick difference over
		// the frequency gives ms, e.g. 5,000,000 ticks at 10 MHz is 500 ms.
		const double ms = static_cast<double>(now.QuadPart - std::wcstoll(origin, nullptr, 10)) * 1000.0 / static_cast<double>(frequency.QuadPart);
		// Append mode, so marks already in the file stay; the line is milliseconds, a tab and the
		// step name.
		if (std::FILE* const file = ::_wfopen(path, L"ab"))
		{
			std::fprintf(file, "%.2f\tprogram entry\n", ms);
			std::fclose(file);
		}
	}

	// Returns 0 after a presented frame, 1 to 3 when the class, window or device cannot be made,
	// and 4 when the back buffer, its view or the present fails.
	int Run(const HINSTANCE instance)
	{
		WNDCLASSEXW windowClass = {};
		windowClass.cbSize = sizeof(windowClass);
		windowClass.lpfnWndProc = Procedure;
		windowClass.hInstance = instance;
		windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
		windowClass.lpszClassName = L"Minimal Direct3D 11";
		if (!::RegisterClassExW(&windowClass))
		{
			return 1;
		}
		// A caption, system menu and minimise box, but no sizing border or maximise box.
		const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
		RECT rect = { 0, 0, ClientWidth, ClientHeight };
		::AdjustWindowRect(&rect, style, FALSE);
		const HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"Minimal", style, CW_USEDEFAULT, CW_USEDEFAULT,
			rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
		if (!window)
		{
			return 2;
		}
		::ShowWindow(window, SW_SHOW);

		DXGI_SWAP_CHAIN_DESC desc = {};
		desc.BufferDesc.Width = ClientWidth;
		desc.BufferDesc.Height = ClientHeight;
		desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
		desc.SampleDesc.Count = 1;
		desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
		desc.BufferCount = 1;
		desc.OutputWindow = window;
		desc.Windowed = TRUE;
		desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
		// Only feature level 11_0 is offered; device creation fails without it.
		const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
		IDXGISwapChain* swapChain = nullptr;
		ID3D11Device* device = nullptr;
		ID3D11DeviceContext* context = nullptr;
		// The default adapter and no creation flags, with the swap chain made in the same call.
		if (FAILED(::D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION,
			&desc, &swapChain, &device, nullptr, &context)))
		{
			return 3;
		}
		ID3D11Texture2D* backBuffer = nullptr;
		ID3D11RenderTargetView* target = nullptr;
		int result = 4;
		if (SUCCEEDED(swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&backBuffer)))
			&& SUCCEEDED(device->CreateRenderTargetView(backBuffer, nullptr, &target)))
		{
			const float colour[4] = { 0.2f, 0.3f, 0.4f, 1.0f };
			context->ClearRenderTargetView(target, colour);
			// Sync interval 1 waits for a vertical blank; the event is signalled only after a
			// successful present, so the launcher's wait ends on a frame actually shown.
			if (SUCCEEDED(swapChain->Present(1, 0)))
			{
				SignalFirstFrame();
				result = 0;
			}
		}
		if (target)
		{
			target->Release();
		}
		if (backBuffer)
		{
			backBuffer->Release();
		}
		// These three are set here, since Run already returned if creation failed.
		context->Release();
		device->Release();
		swapChain->Release();
		::DestroyWindow(window);
		return result;
	}
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
	// Marked before any window or device work, so the entry time holds only what the process start
	// costs.
	MarkEntry();
	return Run(instance);
}
