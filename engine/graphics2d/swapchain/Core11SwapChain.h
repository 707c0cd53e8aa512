#pragma once
#include <d3d11.h>
#include <dxgi.h>
#include <functional>
#include "engine/core/geometry/Point.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Optional.h"
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/screencapture/FrameCapture.h"

namespace brx
{
	// The DXGI swap chain of the main window. It stays windowed: full-screen display
	// modes are the window component's business.
	class Core11SwapChain
	{
	public:
		Core11SwapChain() = default;

		Core11SwapChain(const Core11SwapChain&) = delete;

		Core11SwapChain& operator=(const Core11SwapChain&) = delete;

		~Core11SwapChain();

		bool init(const Size& size, bool windowed);

		// Runs the capture step on the finished frame, then presents it. False when Present or
		// the capture failed; that ends the frame loop.
		bool present();

		// Reads the back buffer into the image at once, through a staging texture made at the
		// first call, kept between calls and made again only for a new size. Blocks until the
		// GPU has the frame. The first call of a process also waits while the driver sets up
		// its read-back path: that is left to the first screenshot, not put on every start.
		bool captureScreen(Image& image);

		// Back-buffer read-backs so far, one for each captureScreen that reached the GPU.
		[[nodiscard]] uint64 getReadBackCount() const noexcept { return m_readBacks; }

		[[nodiscard]] FrameCapture& getCapture() noexcept { return m_capture; }

		// The render targets that reference the back buffer must be released first.
		bool resizeTarget(const Size& size);

		[[nodiscard]] IDXGISwapChain* getSwapChain() const noexcept { return m_swapChain.get(); }

		[[nodiscard]] Size getSize() const noexcept { return Size(static_cast<int32>(m_desc.BufferDesc.Width), static_cast<int32>(m_desc.BufferDesc.Height)); }

		[[nodiscard]] const Array<DXGI_MODE_DESC>& getDisplayModes() const noexcept { return m_displayModes; }

	private:
		ID3D11Device* m_device = nullptr;

		ID3D11DeviceContext* m_context = nullptr;

		ComPtr<IDXGIOutput> m_output;

		Array<DXGI_MODE_DESC> m_displayModes;

		ComPtr<IDXGISwapChain> m_swapChain;

		DXGI_SWAP_CHAIN_DESC m_desc = {};

		uint8 m_syncInterval = 1;

		Size m_captureSize = { 0, 0 };

		ComPtr<ID3D11Texture2D> m_stagingTexture;

		uint64 m_readBacks = 0;

		FrameCapture m_capture;

		bool readDisplayModes(IDXGIAdapter* adapter);

		// The staging texture for the back buffer's size, made when it differs; the back
		// buffer's texture, or null (logged when the texture could not be made).
		[[nodiscard]] ID3D11Texture2D* stagingForBackBuffer();
	};

	namespace detail
	{
		// The mode of that size closest to 60 Hz, stretched scaling preferred; the first of equals wins.
		[[nodiscard]] Optional<DXGI_MODE_DESC> ChooseDisplayMode(const Array<DXGI_MODE_DESC>& modes, const Size& size);

		// IDXGIOutput::GetDisplayModeList: a null list asks for the count.
		using ModeListQuery = std::function<HRESULT(UINT& count, DXGI_MODE_DESC* modes)>;

		// Counts and reads the modes, counting again while the list grows in between;
		// false (and no modes) when the list cannot be read.
		bool ReadDisplayModeList(const ModeListQuery& query, Array<DXGI_MODE_DESC>& modes);
	}
}
