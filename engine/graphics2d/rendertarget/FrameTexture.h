#pragma once
#include <d3d11.h>
#include <dxgi.h>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/types/Optional.h"
#include "engine/graphics2d/d3d11/ComPtr.h"

namespace brx
{
	// One texture of the frame's target set with the views its kind needs. These live in
	// the render-target set until the texture component can hold them under ids.
	class FrameTexture
	{
	public:
		// Render target and shader input.
		bool createRender(ID3D11Device* device, const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc);

		bool createDepthStencil(ID3D11Device* device, const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc);

		// Depth target read back by the light pass: a typeless texture with two typed views.
		bool createShadow(ID3D11Device* device, const Size& size, DXGI_FORMAT textureFormat, DXGI_FORMAT depthViewFormat, DXGI_FORMAT shaderViewFormat);

		// Buffer 0 of the swap chain.
		bool createBackBuffer(ID3D11Device* device, IDXGISwapChain* swapChain);

		// Drops the texture and its views; the swap chain can resize only when no reference to its buffer remains.
		void release() noexcept;

		[[nodiscard]] bool isEmpty() const noexcept { return !m_texture; }

		[[nodiscard]] Size getSize() const noexcept { return Size(static_cast<int32>(m_desc.Width), static_cast<int32>(m_desc.Height)); }

		[[nodiscard]] DXGI_FORMAT getFormat() const noexcept { return m_desc.Format; }

		[[nodiscard]] UINT getSampleCount() const noexcept { return m_desc.SampleDesc.Count; }

		[[nodiscard]] ID3D11Texture2D* getTexture2D() const noexcept { return m_texture.get(); }

		[[nodiscard]] ID3D11RenderTargetView* getRTV() const noexcept { return m_rtv.get(); }

		[[nodiscard]] ID3D11DepthStencilView* getDSV() const noexcept { return m_dsv.get(); }

		[[nodiscard]] ID3D11ShaderResourceView* getSRV() const noexcept { return m_srv.get(); }

		// sRGB targets take the colour linearised, so that it reads back as given.
		void clear(ID3D11DeviceContext* context, const ColorF& color) const;

		void clearDepthStencil(ID3D11DeviceContext* context, const Optional<float>& depth, const Optional<uint8>& stencil) const;

	private:
		ComPtr<ID3D11Texture2D> m_texture;

		ComPtr<ID3D11RenderTargetView> m_rtv;

		ComPtr<ID3D11DepthStencilView> m_dsv;

		ComPtr<ID3D11ShaderResourceView> m_srv;

		D3D11_TEXTURE2D_DESC m_desc = {};

		// Logs, leaves the texture empty and returns false.
		bool fail();

		bool createTexture(ID3D11Device* device, const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc, UINT bindFlags);
	};

	namespace detail
	{
		[[nodiscard]] bool IsSRGBFormat(DXGI_FORMAT format) noexcept;
	}
}
