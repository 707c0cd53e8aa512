#pragma once
#include <d3d11.h>
#include "engine/core/geometry/Point.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/data/image/Image.h"
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/texture/TextureDesc.h"

namespace brx
{
	// One texture of the texture component: the Direct3D objects and the descriptions
	// they were made with. A record whose making failed at some step keeps what it had
	// made and stays uninitialised. Records move, never copy.
	class TextureData11
	{
	public:
		TextureData11() = default;

		TextureData11(TextureData11&&) noexcept = default;

		TextureData11& operator=(TextureData11&&) noexcept = default;

		TextureData11(const TextureData11&) = delete;

		TextureData11& operator=(const TextureData11&) = delete;

		[[nodiscard]] static TextureData11 BackBuffer(ID3D11Device* device, IDXGISwapChain* swapChain);

		[[nodiscard]] static TextureData11 Render(ID3D11Device* device, const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc);

		[[nodiscard]] static TextureData11 DepthStencil(ID3D11Device* device, const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc);

		[[nodiscard]] static TextureData11 ShadowDepth(ID3D11Device* device, const Size& size, DXGI_FORMAT textureFormat, DXGI_FORMAT depthViewFormat, DXGI_FORMAT shaderViewFormat);

		// A default-usage texture that shaders read, with a CPU-writable staging twin.
		[[nodiscard]] static TextureData11 Dynamic(ID3D11Device* device, uint32 width, uint32 height, const void* data, size_t dataSize, uint32 rowPitch, DXGI_FORMAT format);

		[[nodiscard]] static TextureData11 FromData(ID3D11Device* device, uint32 width, uint32 height, const void* data, size_t dataSize, uint32 rowPitch, DXGI_FORMAT format);

		[[nodiscard]] static TextureData11 FromImage(ID3D11Device* device, const Image& image, TextureDesc desc);

		[[nodiscard]] static TextureData11 FromMipImages(ID3D11Device* device, const Array<Image>& images, TextureDesc desc);

		// A single 2D texture's description, as every record and staging copy is made.
		[[nodiscard]] static D3D11_TEXTURE2D_DESC MakeDesc(uint32 width, uint32 height, uint32 levels, DXGI_FORMAT format,
			const DXGI_SAMPLE_DESC& sampleDesc, D3D11_USAGE usage, UINT bindFlags, UINT cpuAccess = 0);

		// Levels down to the first side that reaches 1.
		[[nodiscard]] static uint32 mipLevelCount(uint32 width, uint32 height) noexcept;

		bool saveDDS(ID3D11Device* device, ID3D11DeviceContext* context, const String& path) const;

		// Declared in release order reversed: the views go before the textures.
		ComPtr<ID3D11Texture2D> texture;

		ComPtr<ID3D11Texture2D> stagingTexture;

		ComPtr<ID3D11RenderTargetView> renderTargetView;

		ComPtr<ID3D11DepthStencilView> depthStencilView;

		ComPtr<ID3D11ShaderResourceView> shaderResourceView;

		D3D11_TEXTURE2D_DESC desc = {};

		D3D11_RENDER_TARGET_VIEW_DESC rtvDesc = {};

		D3D11_DEPTH_STENCIL_VIEW_DESC dsvDesc = {};

		D3D11_SHADER_RESOURCE_VIEW_DESC srvDesc = {};

		bool initialised = false;

	private:
		bool createSRV(ID3D11Device* device);

		bool createImmutable(ID3D11Device* device, const Array<const Image*>& levels, TextureDesc textureDesc, const wchar_t* oneLevelFailure);
	};
}
