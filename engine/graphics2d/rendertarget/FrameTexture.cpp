/*
 * Wraps one entry of the texture component that BrixEngine exposes, named by the id in m_texture.
 * The first create call builds the entry. Later calls ask the component to rebuild it in place
 * under the same id, so handles taken earlier still name it. Every query and clear goes through
 * Component(), and answers null, an all-zero description or does nothing when the engine does not
 * exist or no entry was made. The device, swap chain and context parameters are not used here; the
 * component does the GPU work.
 */
#include "engine/graphics2d/rendertarget/FrameTexture.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/texture/IBrixTexture.h"

namespace brx
{
	namespace
	{
		// Null when BrixEngine does not exist, so every caller below checks it before use.
		[[nodiscard]] IBrixTexture* Component() noexcept
		{
			return BrixEngine::Exists() ? BrixEngine::GetTexture() : nullptr;
		}
	}

	bool FrameTexture::createRender(ID3D11Device*, const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
	{
		// First call: a new entry, with no id yet to rebuild under.
		if (m_texture.isEmpty())
		{
			m_texture = RenderTexture(size, format, sampleDesc);
			// Read back through getTexture2D, so a construction that produced no GPU texture
			// answers false.
			return !isEmpty();
		}
		// Later calls keep the id and rebuild the GPU objects at the new size and format; false
		// when the engine is gone or the component fails.
		IBrixTexture* const component = Component();
		return component && component->resizeRenderTexture(m_texture.id(), size, format, sampleDesc);
	}

	bool FrameTexture::createDepthStencil(ID3D11Device*, const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
	{
		if (m_texture.isEmpty())
		{
			m_texture = DepthStencilTexture(size, format, sampleDesc);
			return !isEmpty();
		}
		IBrixTexture* const component = Component();
		return component && component->resizeDepthStencil(m_texture.id(), size, format, sampleDesc);
	}

	bool FrameTexture::createShadow(ID3D11Device*, const Size& size, const DXGI_FORMAT textureFormat, const DXGI_FORMAT depthViewFormat, const DXGI_FORMAT shaderViewFormat)
	{
		if (m_texture.isEmpty())
		{
			m_texture = ShadowTexture(size, textureFormat, depthViewFormat, shaderViewFormat);
			return !isEmpty();
		}
		IBrixTexture* const component = Component();
		return component && component->resizeShadowDepth(m_texture.id(), size, textureFormat, depthViewFormat, shaderViewFormat);
	}

	bool FrameTexture::createBackBuffer(ID3D11Device*, IDXGISwapChain*)
	{
		if (m_texture.isEmpty())
		{
			// Takes the buffer from the engine's swap chain; the swapChain argument is not
			// consulted.
			m_texture = SwapChainTexture::FromSwapChain();
			return !isEmpty();
		}
		IBrixTexture* const component = Component();
		// Paired with release(): the references are dropped before the swap chain resizes, and
		// this rebuilds them afterwards under the same id.
		return component && component->recreateBackBuffer(m_texture.id());
	}

	void FrameTexture::release() noexcept
	{
		// The id stays in m_texture, so the next create call takes the rebuild path instead of
		// making a new entry.
		if (IBrixTexture* const component = Component(); component && !m_texture.isEmpty())
		{
			component->releaseResources(m_texture.id());
		}
	}

	D3D11_TEXTURE2D_DESC FrameTexture::describe() const noexcept
	{
		// Zeroed, so an empty texture reports width and height 0, DXGI_FORMAT_UNKNOWN and a sample
		// count of 0.
		D3D11_TEXTURE2D_DESC desc = {};
		if (ID3D11Texture2D* const texture = getTexture2D())
		{
			texture->GetDesc(&desc);
		}
		return desc;
	}

	Size FrameTexture::getSize() const noexcept
	{
		const D3D11_TEXTURE2D_DESC desc = describe();
		return Size(static_cast<int32>(desc.Width), static_cast<int32>(desc.Height));
	}

	// Id 0 would answer with the null texture's objects: a frame texture not made has none.
	ID3D11Texture2D* FrameTexture::getTexture2D() const noexcept
	{
		IBrixTexture* const component = Component();
		return component && !m_texture.isEmpty() ? component->getTexture2D(m_texture.id()) : nullptr;
	}

	ID3D11RenderTargetView* FrameTexture::getRTV() const noexcept
	{
		IBrixTexture* const component = Component();
		return component && !m_texture.isEmpty() ? component->getRTV(m_texture.id()) : nullptr;
	}

	ID3D11DepthStencilView* FrameTexture::getDSV() const noexcept
	{
		IBrixTexture* const component = Component();
		return component && !m_texture.isEmpty() ? component->getDSV(m_texture.id()) : nullptr;
	}

	ID3D11ShaderResourceView* FrameTexture::getSRV() const noexcept
	{
		IBrixTexture* const component = Component();
		return component && !m_texture.isEmpty() ? component->getSRV(m_texture.id()) : nullptr;
	}

	void FrameTexture::clear(ID3D11DeviceContext*, const ColorF& color) const
	{
		if (IBrixTexture* const component = Component(); component && !m_texture.isEmpty())
		{
			// The colour is passed on unchanged; any conversion for an sRGB format happens in the
			// component.
			component->clearRenderTarget(m_texture.id(), color);
		}
	}

	void FrameTexture::clearDepthStencil(ID3D11DeviceContext*, const Optional<float>& depth, const Optional<uint8>& stencil) const
	{
		if (IBrixTexture* const component = Component(); component && !m_texture.isEmpty())
		{
			// Both Optionals pass through as given; what an empty one means is up to the
			// component.
			component->clearDepthStencil(m_texture.id(), depth, stencil);
		}
	}

	namespace detail
	{
		// True only for the seven listed cases; a typeless format such as
		// DXGI_FORMAT_R8G8B8A8_TYPELESS answers false even when it is viewed as sRGB.
		bool IsSRGBFormat(const DXGI_FORMAT format) noexcept
		{
			switch (format)
			{
			case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
			case DXGI_FORMAT_BC1_UNORM_SRGB:
			case DXGI_FORMAT_BC2_UNORM_SRGB:
			case DXGI_FORMAT_BC3_UNORM_SRGB:
			case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB:
			case DXGI_FORMAT_B8G8R8X8_UNORM_SRGB:
			case DXGI_FORMAT_BC7_UNORM_SRGB:
				return true;
			default:
				return false;
			}
		}
	}
}
