#pragma once
#include <d3d11.h>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Optional.h"
#include "engine/core/types/Types.h"
#include "engine/data/image/Image.h"
#include "engine/graphics2d/texture/TextureDesc.h"

namespace brx
{
	class Texture;

	// Owns every Direct3D 11 texture of the engine under ids; id 0 is the 16 x 16 yellow
	// null texture. Creations return 0 on failure, after logging why.
	class IBrixTexture
	{
	public:
		virtual ~IBrixTexture() = default;

		virtual bool init() = 0;

		virtual uint32 createBackBuffer() = 0;

		virtual uint32 createRenderTexture(const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc) = 0;

		virtual uint32 createDepthStencil(const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc) = 0;

		virtual uint32 createShadowDepth(const Size& size, DXGI_FORMAT textureFormat, DXGI_FORMAT depthViewFormat, DXGI_FORMAT shaderViewFormat) = 0;

		virtual uint32 createFromData(uint32 width, uint32 height, const void* data, size_t dataSize, uint32 rowPitch, DXGI_FORMAT format) = 0;

		virtual uint32 createFromMipImages(const Array<Image>& images, TextureDesc desc) = 0;

		virtual uint32 createFromImage(const Image& image, TextureDesc desc) = 0;

		virtual uint32 createDynamic(uint32 width, uint32 height, const void* data, size_t dataSize, uint32 rowPitch, DXGI_FORMAT format) = 0;

		virtual void release(uint32 id) = 0;

		[[nodiscard]] virtual Size getSize(uint32 id) = 0;

		[[nodiscard]] virtual bool hasMipmaps(uint32 id) = 0;

		[[nodiscard]] virtual DXGI_FORMAT getFormat(uint32 id) = 0;

		virtual void clearRenderTarget(uint32 id, const ColorF& color) = 0;

		virtual void clearDepthStencil(uint32 id, const Optional<float>& depth, const Optional<uint8>& stencil) = 0;

		virtual void releaseResources(uint32 id) = 0;

		virtual bool recreateBackBuffer(uint32 id) = 0;

		virtual bool resizeRenderTexture(uint32 id, const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc) = 0;

		virtual bool resizeDepthStencil(uint32 id, const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc) = 0;

		virtual bool resizeShadowDepth(uint32 id, const Size& size, DXGI_FORMAT textureFormat, DXGI_FORMAT depthViewFormat, DXGI_FORMAT shaderViewFormat) = 0;

		// The view getters add no reference; null when the kind has no such view.
		[[nodiscard]] virtual ID3D11Texture2D* getTexture2D(uint32 id) = 0;

		[[nodiscard]] virtual ID3D11RenderTargetView* getRTV(uint32 id) = 0;

		[[nodiscard]] virtual ID3D11DepthStencilView* getDSV(uint32 id) = 0;

		[[nodiscard]] virtual ID3D11ShaderResourceView* getSRV(uint32 id) = 0;

		[[nodiscard]] virtual ID3D11ShaderResourceView* const* getSRVAddress(uint32 id) = 0;

		virtual void bindPS(uint32 slot, uint32 id) = 0;

		virtual void bindVS(uint32 slot, uint32 id) = 0;

		// Dynamic textures only. wait = false gives up at once while the GPU still uses the texture.
		virtual bool fill(uint32 id, const void* data, size_t dataSize, uint32 rowBytes, DXGI_FORMAT format, bool wait) = 0;

		virtual bool fillColor(uint32 id, const void* texel, uint32 texelBytes, bool wait) = 0;

		virtual bool fillRegion(uint32 id, const void* data, size_t dataSize, uint32 texelBytes, uint32 rowPitch, const Rect& rect, bool wait) = 0;

		virtual bool fillRegionColor(uint32 id, const void* texel, uint32 texelBytes, const Rect& rect, bool wait) = 0;

		// Writes one glyph into an A8 atlas: glyphFormat 1 is one bit per pixel, other values grey levels.
		virtual bool mapFont(const Texture& texture, const Rect& region, const uint8* glyph, uint32 glyphPitch, uint32 glyphFormat) = 0;

		virtual bool mapOutlineFont(const Texture& texture, const Rect& region, const Image& image) = 0;

		virtual bool saveDDS(uint32 id, const String& path) = 0;
	};
}
