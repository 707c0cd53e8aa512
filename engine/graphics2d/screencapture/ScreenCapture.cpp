/*
 * Forwards each screen capture call to the frame capture of the running engine's swap chain,
 * looked up again on every call. When the engine, its graphics component or the swap chain is
 * missing, requests do nothing and queries return false.
 */
#include "engine/graphics2d/screencapture/ScreenCapture.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/swapchain/Core11SwapChain.h"

namespace brx::ScreenCapture
{
	namespace
	{
		// Null at the first missing link of the chain from engine to graphics component to swap
		// chain.
		[[nodiscard]] FrameCapture* Capture()
		{
			IBrixGraphics* const graphics = BrixEngine::Exists() ? BrixEngine::GetGraphics() : nullptr;
			Core11SwapChain* const swapChain = graphics ? graphics->getSwapChain() : nullptr;
			return swapChain ? &swapChain->getCapture() : nullptr;
		}
	}

	std::shared_future<bool> SaveCurrentFrame(const String& path)
	{
		if (FrameCapture* const capture = Capture())
		{
			return capture->saveCurrentFrame(path);
		}
		// With no capture, returns a future that already holds false, so a caller that polls or
		// waits gets the answer at once.
		std::promise<bool> none;
		none.set_value(false);
		return none.get_future().share();
	}

	void RequestCurrentFrame()
	{
		if (FrameCapture* const capture = Capture())
		{
			capture->requestCurrentFrame();
		}
	}

	bool HasNewFrame()
	{
		const FrameCapture* const capture = Capture();
		return capture && capture->hasNewFrame();
	}

	bool GetFrame(Image& image)
	{
		FrameCapture* const capture = Capture();
		return capture && capture->getFrame(image);
	}

	bool BeginRecording(const Size& size)
	{
		FrameCapture* const capture = Capture();
		return capture && capture->beginRecording(size);
	}

	void EndRecording()
	{
		if (FrameCapture* const capture = Capture())
		{
			capture->endRecording();
		}
	}
}
