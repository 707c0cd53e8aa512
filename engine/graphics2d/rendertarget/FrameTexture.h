#pragma once
#include <d3d11.h>
#include <dxgi.h>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/types/Optional.h"
#include "engine/graphics2d/texture/Texture.h"

namespace brx
{
	// One texture of the frame's target set: an entry of the texture component, made
	// once and then recreated in place, so that its id (and every handle of it) stays
	// valid across resizes.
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

		// Drops the GPU objects and keeps the id; the swap chain can resize only when no
		// reference to its buffer remains.
		void release() noexcept;

		[[nodiscard]] bool isEmpty() const noexcept { return getTexture2D() == nullptr; }

		[[nodiscard]] Size getSize() const noexcept;

		[[nodiscard]] DXGI_FORMAT getFormat() const noexcept { return describe().Format; }

		[[nodiscard]] UINT getSampleCount() const noexcept { return describe().SampleDesc.Count; }

		[[nodiscard]] ID3D11Texture2D* getTexture2D() const noexcept;

		[[nodiscard]] ID3D11RenderTargetView* getRTV() const noexcept;

		[[nodiscard]] ID3D11DepthStencilView* getDSV() const noexcept;

		[[nodiscard]] ID3D11ShaderResourceView* getSRV() const noexcept;

		// The texture component's handle; id 0 before the texture is made.
		[[nodiscard]] const Texture& texture() const noexcept { return m_texture; }

		// sRGB targets take the colour linearised, so that it reads back as given.
		void clear(ID3D11DeviceContext* context, const ColorF& color) const;

		void clearDepthStencil(ID3D11DeviceContext* context, const Optional<float>& depth, const Optional<uint8>& stencil) const;

	private:
		Texture m_texture;

		[[nodiscard]] D3D11_TEXTURE2D_DESC describe() const noexcept;
	};

	namespace detail
	{
		[[nodiscard]] bool IsSRGBFormat(DXGI_FORMAT format) noexcept;
	}
}
