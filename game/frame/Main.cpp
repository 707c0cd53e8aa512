// Stand-in until the game's frame is built: the game's window, then frames until the engine says to stop.
#include "engine/core/system/System.h"
#include "engine/core/window/Window.h"

void Main()
{
	constexpr brx::Size WindowSize{ 960, 540 };
	brx::System::SetExitEvent(brx::WindowEvent::CloseButton);
	brx::Window::Resize(WindowSize, true);
	brx::Window::SetStyle(brx::WindowType::Sizeable);
	brx::Window::SetBaseSize(WindowSize);
	brx::Window::SetTitle(L"Kestrova ver0.3");
	while (brx::System::Update())
	{
	}
}
