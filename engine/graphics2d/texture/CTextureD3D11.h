/*
 * Declares the Direct3D 11 texture component. Each creation builds a TextureData11 record and
 * keeps it in a handle manager under a uint32 id. Every later query, view getter, clear, bind,
 * resize and fill finds its record again through that id. The device and context pointers start
 * null and are shared by the methods. The private helpers wrap the manager: record looks an id up,
 * store adds a record, and replace puts one under an id that already exists. Records reach the
 * manager by move, not by copy.
 */
#pragma once
#include <memory>
#include "engine/core/handle/HandleManager.h"
#include "engine/graphics2d/texture/IBrixTexture.h"
#include "engine/graphics2d/texture/TextureData11.h"

namespace brx
{
	class CTextureD3D11 final : public IBrixTexture
	{
	public:
		CTextureD3D11();

		~CTextureD3D11() override;

		bool init() override;

		uint32 createBackBuffer() override;

		uint32 createRenderTexture(const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc) override;

		uint32 createDepthStencil(const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc) override;

		// Three formats are needed because one texture is viewed two ways: as a depth target while
		// the shadow is drawn and as a shader input when it is sampled. Each view may need its own
		// format of the same texture.
		uint32 createShadowDepth(const Size& size, DXGI_FORMAT textureFormat, DXGI_FORMAT depthViewFormat, DXGI_FORMAT shaderViewFormat) override;

		uint32 createFromData(uint32 width, uint32 height, const void* data, size_t dataSize, uint32 rowPitch, DXGI_FORMAT format) override;

		uint32 createFromMipImages(const Array<Image>& images, TextureDesc desc) override;

		uint32 createFromImage(const Image& image, TextureDesc desc) override;

		uint32 createDynamic(uint32 width, uint32 height, const void* data, size_t dataSize, uint32 rowPitch, DXGI_FORMAT format) override;

		void release(uint32 id) override;

		Size getSize(uint32 id) override;

		bool hasMipmaps(uint32 id) override;

		DXGI_FORMAT getFormat(uint32 id) override;

		void clearRenderTarget(uint32 id, const ColorF& color) override;

		void clearDepthStencil(uint32 id, const Optional<float>& depth, const Optional<uint8>& stencil) override;

		void releaseResources(uint32 id) override;

		bool recreateBackBuffer(uint32 id) override;

		bool resizeRenderTexture(uint32 id, const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc) override;

		bool resizeDepthStencil(uint32 id, const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc) override;

		bool resizeShadowDepth(uint32 id, const Size& size, DXGI_FORMAT textureFormat, DXGI_FORMAT depthViewFormat, DXGI_FORMAT shaderViewFormat) override;

		ID3D11Texture2D* getTexture2D(uint32 id) override;

		ID3D11RenderTargetView* getRTV(uint32 id) override;

		ID3D11DepthStencilView* getDSV(uint32 id) override;

		ID3D11ShaderResourceView* getSRV(uint32 id) override;

		// Returns the address of the stored view pointer, the shape that Direct3D 11 binding calls
		// expect for an array of views.
		ID3D11ShaderResourceView* const* getSRVAddress(uint32 id) override;

		void bindPS(uint32 slot, uint32 id) override;

		void bindVS(uint32 slot, uint32 id) override;

		bool fill(uint32 id, const void* data, size_t dataSize, uint32 rowBytes, DXGI_FORMAT format, bool wait) override;

		bool fillColor(uint32 id, const void* texel, uint32 texelBytes, bool wait) override;

		bool fillRegion(uint32 id, const void* data, size_t dataSize, uint32 texelBytes, uint32 rowPitch, const Rect& rect, bool wait) override;

		bool fillRegionColor(uint32 id, const void* texel, uint32 texelBytes, const Rect& rect, bool wait) override;

		bool mapFont(const Texture& texture, const Rect& region, const uint8* glyph, uint32 glyphPitch, uint32 glyphFormat) override;

		bool mapOutlineFont(const Texture& texture, const Rect& region, const Image& image) override;

		bool saveDDS(uint32 id, const String& path) override;

	private:
		ID3D11Device* m_device = nullptr;

		ID3D11DeviceContext* m_context = nullptr;

		// Holds each texture's record as a shared TextureData11 under its id; the wide string goes
		// to the manager's constructor.
		HandleManager<TextureData11> m_textures{ L"Texture" };

		// An id without a record answers with the null texture's.
		[[nodiscard]] std::shared_ptr<TextureData11> record(uint32 id) const;

		// Moves the record into the manager and hands back the id it is given.
		uint32 store(TextureData11&& data);

		// Swaps a new record in for an id that already exists, so holders of the id need not
		// change; the bool reports the outcome.
		bool replace(uint32 id, TextureData11&& data);

		// Maps the staging twin for writing; null when the record has none or the map is refused.
		void* mapStaging(const TextureData11& data, bool wait, UINT& rowPitch);

		void copyRegion(const TextureData11& data, const Rect& region);
	};

	namespace detail
	{
		// The part of a rectangle inside a width x height texture; empty when nothing of it is inside.
		[[nodiscard]] Optional<Rect> ClipRegion(const Rect& rect, int32 width, int32 height) noexcept;
	}
}
