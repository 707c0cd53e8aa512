/*
 * Creates and drives the DXGI swap chain of the engine's window on the engine's D3D11 device. init
 * goes from the device to its DXGI adapter and factory, reads the first output's display modes and
 * creates one discarding buffer windowed. When full screen is asked, init picks a mode of the
 * requested size, switches to full screen and resizes the buffers. present runs the frame-capture
 * step on the finished back buffer before presenting. captureScreen copies the back buffer into a
 * cached staging texture and reads it row by row, and the detail helpers read the mode list with
 * retries and choose the mode nearest 60 Hz.
 */
#include "engine/graphics2d/swapchain/Core11SwapChain.h"
#include <cmath>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/input/Key.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/window/IBrixWindow.h"
#include "engine/core/window/Window.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/texture/TextureData11.h"

namespace brx
{
	namespace
	{
		// ALLOW_MODE_SWITCH lets DXGI change the display mode to fit the buffers in full screen;
		// the same flags go to every ResizeBuffers.
		constexpr UINT SwapChainFlags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;

		// The window component owns full screen and Alt+Enter, so DXGI stays out of the message queue.
		constexpr UINT WindowAssociation = DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER;

		constexpr DWORD OccludedSleepMilliseconds = 13;

		constexpr Key PrintScreenKey{ VK_SNAPSHOT };

		constexpr Key ControlKey{ VK_CONTROL };
	}

	Core11SwapChain::~Core11SwapChain()
	{
		if (m_swapChain)
		{
			// A swap chain must leave full screen before it is released, so it is set windowed
			// here before the ComPtr member releases it.
			m_swapChain->SetFullscreenState(FALSE, nullptr);
		}
	}

	bool Core11SwapChain::readDisplayModes(IDXGIAdapter* adapter)
	{
		// Both are cleared first, so a failed read leaves nothing of an earlier one.
		m_output.reset();
		m_displayModes.clear();
		// Only output 0 is read. Both failures are logged and leave the mode list empty, but the
		// function still returns true, so init goes on and ChooseDisplayMode finds nothing.
		if (FAILED(adapter->EnumOutputs(0, m_output.put())))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"failed: EnumOutputs");
			return true;
		}
		IDXGIOutput* const output = m_output.get();
		if (!detail::ReadDisplayModeList([output](UINT& count, DXGI_MODE_DESC* modes)
			{
				return output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, 0, &count, modes);
			}, m_displayModes))
		{
			// Without a mode list the swap chain still starts windowed, as without an output.
			Logger::WriteLiteral(LogLevel::Fail, L"failed: GetDisplayModeList");
		}
		return true;
	}

	bool Core11SwapChain::init(const Size& size, const bool windowed)
	{
		// The device and context come from the engine's graphics device, which must already exist.
		D3D11Device& device = *BrixEngine::GetGraphics()->getDevice();
		m_device = device.getDevice();
		m_context = device.getContext();
		// A texture of an earlier device is no use to this one.
		m_stagingTexture.reset();
		m_captureSize = { 0, 0 };
		const HWND window = BrixEngine::GetWindow()->getHandle();

		ComPtr<IDXGIDevice1> dxgiDevice;
		if (FAILED(m_device->QueryInterface(__uuidof(IDXGIDevice1), dxgiDevice.putVoid())))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"DXGI の作成に失敗しました。");
			return false;
		}
		ComPtr<IDXGIAdapter> adapter;
		if (FAILED(dxgiDevice->GetAdapter(adapter.put())))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"DXGI アダプターの取得に失敗しました。");
			return false;
		}
		if (DXGI_ADAPTER_DESC adapterDesc; SUCCEEDED(adapter->GetDesc(&adapterDesc)))
		{
			Logger::Write(LogLevel::Info, String(L"使用するグラフィックスアダプター: ") + adapterDesc.Description);
		}
		if (!readDisplayModes(adapter.get()))
		{
			return false;
		}
		ComPtr<IDXGIFactory> factory;
		// The factory is taken from the device's own adapter, so the swap chain comes from the
		// factory that made that adapter, as DXGI expects.
		if (FAILED(adapter->GetParent(__uuidof(IDXGIFactory), factory.putVoid())))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"DXGI ファクトリーの取得に失敗しました。");
			return false;
		}

		m_desc = {};
		m_desc.BufferDesc.Width = static_cast<UINT>(size.x);
		m_desc.BufferDesc.Height = static_cast<UINT>(size.y);
		// A 0/1 refresh rate leaves the choice of rate to DXGI.
		m_desc.BufferDesc.RefreshRate = { 0, 1 };
		m_desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
		m_desc.BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
		m_desc.BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
		m_desc.SampleDesc = { 1, 0 };
		m_desc.BufferUsage = DXGI_USAGE_SHADER_INPUT | DXGI_USAGE_RENDER_TARGET_OUTPUT;
		m_desc.BufferCount = 1;
		m_desc.OutputWindow = window;
		// The chain is always created windowed; full screen is entered only after creation, below.
		m_desc.Windowed = TRUE;
		m_desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
		m_desc.Flags = SwapChainFlags;
		if (!windowed)
		{
			// With no mode of that size, or an empty list, the requested size set above stays and
			// the switch to full screen still happens.
			if (const Optional<DXGI_MODE_DESC> mode = detail::ChooseDisplayMode(m_displayModes, size))
			{
				m_desc.BufferDesc = *mode;
			}
		}

		m_swapChain.reset();
		if (FAILED(factory->CreateSwapChain(m_device, &m_desc, m_swapChain.put())))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"スワップチェーンの作成に失敗しました。");
			return false;
		}

		if (!windowed)
		{
			// In full screen, the cursor is confined to the requested size from the screen origin.
			const RECT clip = { 0, 0, size.x, size.y };
			::ClipCursor(&clip);
			m_swapChain->SetFullscreenState(TRUE, nullptr);
			DXGI_SWAP_CHAIN_DESC current = {};
			if (FAILED(m_swapChain->GetDesc(&current)))
			{
				Logger::WriteLiteral(LogLevel::Fail, L"failed : m_swapChain->GetDesc()");
				return false;
			}
			// After the switch, the buffers are resized to the requested size with their current
			// count and format. m_desc then takes the description read before that resize.
			if (FAILED(m_swapChain->ResizeBuffers(current.BufferCount, static_cast<UINT>(size.x), static_cast<UINT>(size.y), current.BufferDesc.Format, SwapChainFlags)))
			{
				Logger::WriteLiteral(LogLevel::Fail, L"failed : m_swapChain->ResizeBuffers()");
				return false;
			}
			m_desc = current;
		}

		// The association is made on the same factory that created the swap chain.
		if (FAILED(factory->MakeWindowAssociation(window, WindowAssociation)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"failed: MakeWindowAssociation");
			return false;
		}
		return true;
	}

	bool Core11SwapChain::present()
	{
		// The frame is read before Present: the discarding swap effect leaves the back buffer
		// undefined after it (zeros under Wine), and the picture is the same.
		const CaptureKeys keys{ PrintScreenKey.clicked(), ControlKey.pressed() };
		const bool captured = m_capture.step(keys, Window::Size(), [this](Image& image) { return captureScreen(image); });
		// m_syncInterval 1 waits for one vertical blank per Present.
		const HRESULT hr = m_swapChain->Present(m_syncInterval, 0);
		if (FAILED(hr))
		{
			Logger::WriteLiteral(LogLevel::Error, L"D3D11SwapChain::present() : m_swapChain->Present() Failed");
			return false;
		}
		// DXGI_STATUS_OCCLUDED is a success code, so FAILED lets it through and it is tested here.
		if (hr == DXGI_STATUS_OCCLUDED)
		{
			// Nothing is shown, and vertical sync no longer paces the loop.
			::Sleep(OccludedSleepMilliseconds);
		}
		// Returns whatever the capture step reported for this frame.
		return captured;
	}

	ID3D11Texture2D* Core11SwapChain::stagingForBackBuffer()
	{
		const D3D11RenderTarget* const targets = BrixEngine::GetGraphics()->getRenderTarget();
		ID3D11Texture2D* const backBuffer = targets ? targets->getBackBuffer().getTexture2D() : nullptr;
		if (!backBuffer)
		{
			return nullptr;
		}
		const Size size = targets->getSize();
		// The cached texture is kept while the render target's size is unchanged. For example,
		// after a change from 1280 x 720 to 1920 x 1080 it is released and made again at the new
		// size.
		if (m_stagingTexture && size == m_captureSize)
		{
			return backBuffer;
		}
		m_stagingTexture.reset();
		// A staging texture with CPU read access and no bind flags, one mip level and one sample,
		// in R8G8B8A8, so CopyResource can copy the back buffer into it whole.
		const D3D11_TEXTURE2D_DESC desc = TextureData11::MakeDesc(static_cast<uint32>(size.x), static_cast<uint32>(size.y), 1,
			DXGI_FORMAT_R8G8B8A8_UNORM, { 1, 0 }, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
		if (FAILED(m_device->CreateTexture2D(&desc, nullptr, m_stagingTexture.put())))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Core11SwapChain::captureScreen() : m_device->CreateTexture2D() failed.");
			return nullptr;
		}
		// The size is stored only on success; after a failure the texture is null and the next
		// call tries again.
		m_captureSize = size;
		return backBuffer;
	}

	bool Core11SwapChain::captureScreen(Image& image)
	{
		ID3D11Texture2D* const backBuffer = stagingForBackBuffer();
		if (!backBuffer)
		{
			return false;
		}
		// Counted before the copy, so read-backs whose Map then fails are counted too.
		++m_readBacks;
		m_context->CopyResource(m_stagingTexture.get(), backBuffer);
		image.resize(m_captureSize.x, m_captureSize.y);
		// Mapped and unmapped within the frame: a texture left mapped across presents holds
		// the driver's command stream on it.
		D3D11_MAPPED_SUBRESOURCE mapped = {};
		// Mapping for read waits until the GPU has finished the copy above.
		if (FAILED(m_context->Map(m_stagingTexture.get(), 0, D3D11_MAP_READ, 0, &mapped)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Core11SwapChain::captureScreen() : m_context->Map) failed.");
			return false;
		}
		// Rows are copied using RowPitch, since mapped rows may be wider than the image's rows.
		detail::CopyMappedRows(static_cast<const uint8*>(mapped.pData), mapped.RowPitch, image);
		m_context->Unmap(m_stagingTexture.get(), 0);
		return true;
	}

	bool Core11SwapChain::resizeTarget(const Size& size)
	{
		// m_desc takes the new size before the calls, so getSize reports it from here on.
		m_desc.BufferDesc.Width = static_cast<UINT>(size.x);
		m_desc.BufferDesc.Height = static_cast<UINT>(size.y);
		// ResizeTarget changes the window or mode first, then ResizeBuffers matches the buffers to
		// it, keeping their count and format.
		if (FAILED(m_swapChain->ResizeTarget(&m_desc.BufferDesc)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Core11SwapChain::resizeTarget() : m_swapChain->ResizeTarget() failed.");
			return false;
		}
		if (FAILED(m_swapChain->ResizeBuffers(m_desc.BufferCount, m_desc.BufferDesc.Width, m_desc.BufferDesc.Height, m_desc.BufferDesc.Format, SwapChainFlags)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Core11SwapChain::resizeTarget() : m_swapChain->ResizeBuffers() failed.");
			return false;
		}
		return true;
	}

	namespace detail
	{
		bool ReadDisplayModeList(const ModeListQuery& query, Array<DXGI_MODE_DESC>& modes)
		{
			// Another program may change the modes between the count and the list.
			constexpr int32 Attempts = 4;
			for (int32 attempt = 0; attempt < Attempts; ++attempt)
			{
				// Each attempt counts again, so a list that grew since the last count gets a fresh
				// size.
				UINT count = 0;
				if (FAILED(query(count, nullptr)))
				{
					break;
				}
				modes.resize(count);
				// A count of zero is a success with an empty list and skips the second query.
				const HRESULT hr = (count == 0) ? S_OK : query(count, modes.data());
				if (SUCCEEDED(hr))
				{
					// The second query may write fewer modes than were counted, so the list is cut
					// to what came back.
					modes.resize(count);
					return true;
				}
				// DXGI_ERROR_MORE_DATA means the list outgrew the count; any other error ends the
				// attempts. After four attempts, or on a failed count, the list is cleared and
				// false returned.
				if (hr != DXGI_ERROR_MORE_DATA)
				{
					break;
				}
			}
			modes.clear();
			return false;
		}

		Optional<DXGI_MODE_DESC> ChooseDisplayMode(const Array<DXGI_MODE_DESC>& modes, const Size& size)
		{
			Optional<DXGI_MODE_DESC> best;
			double bestScore = 9999.9;
			for (const DXGI_MODE_DESC& mode : modes)
			{
				if (mode.Width != static_cast<UINT>(size.x) || mode.Height != static_cast<UINT>(size.y))
				{
					continue;
				}
				const double rate = static_cast<double>(mode.RefreshRate.Numerator) / mode.RefreshRate.Denominator;
				// Scaling only breaks near ties: stretched adds nothing, unspecified 0.0001 and
				// any other 0.0002. For example, 60 Hz centred scores 0.0002 and beats 59.94 Hz
				// stretched at 0.06.
				const double penalty = (mode.Scaling == DXGI_MODE_SCALING_STRETCHED) ? 0.0
					: (mode.Scaling == DXGI_MODE_SCALING_UNSPECIFIED) ? 0.0001 : 0.0002;
				const double score = std::abs(60.0 - rate) + penalty;
				// Strict < keeps the first of equal scores.
				if (score < bestScore)
				{
					bestScore = score;
					best = mode;
				}
			}
			return best;
		}
	}
}
