/*
 * Keeps the engine's D3D11 textures in a table of shared TextureData11 records keyed by a uint32
 * id, and answers queries, clears, binds and uploads by id. init must run first: it takes the
 * device and context and stores a 16 x 16 yellow record as the table's null data. record returns
 * the entry for id 0 whenever an id is not found, so a bad id reads that record instead of
 * failing. Each create call builds a record through a TextureData11 factory, and store keeps it
 * only when it is initialised, returning 0 otherwise. Uploads write the record's staging texture
 * through mapStaging, unmap it, then copy the written area into the GPU texture.
 */
#include "engine/graphics2d/texture/CTextureD3D11.h"
#include <cstring>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/FrameTexture.h"
#include "engine/graphics2d/shader/ShaderDevice.h"
#include "engine/graphics2d/swapchain/Core11SwapChain.h"
#include "engine/graphics2d/texture/Texture.h"

namespace brx
{
	namespace
	{
		// Colour and side of the fallback texture made in init.
		constexpr Color NullTextureColor = Color(255, 255, 0, 255);

		constexpr int32 NullTextureSide = 16;
	}

	CTextureD3D11::CTextureD3D11() = default;

	CTextureD3D11::~CTextureD3D11()
	{
		m_textures.clear();
	}

	bool CTextureD3D11::init()
	{
		// Every create call below checks m_device, while clears, binds and uploads use m_context
		// directly and so expect init to have run.
		m_device = detail::ShaderDevice();
		m_context = detail::ShaderContext();
		if (m_device)
		{
			auto data = std::make_shared<TextureData11>(
				TextureData11::FromImage(m_device, Image(NullTextureSide, NullTextureSide, NullTextureColor), TextureDesc::Unmipped));
			// Only an initialised record becomes the null data; otherwise init logs and returns
			// false.
			if (data->initialised)
			{
				m_textures.setNullData(std::move(data));
				return true;
			}
		}
		Logger::WriteLiteral(LogLevel::Fail, L"CTextureD3D11: Null Texture(Yellow) の作成に失敗しました。");
		return false;
	}

	// The lookup order is the id itself, then id 0, then one shared empty record, so the result is
	// never null and callers dereference it at once.
	std::shared_ptr<TextureData11> CTextureD3D11::record(const uint32 id) const
	{
		if (auto data = m_textures.get(id))
		{
			return data;
		}
		if (auto data = m_textures.get(0))
		{
			return data;
		}
		// Before init: an empty record answers every query.
		static const auto empty = std::make_shared<TextureData11>();
		return empty;
	}

	uint32 CTextureD3D11::store(TextureData11&& data)
	{
		// A failed record is not kept, and 0 is returned, which record resolves to the fallback.
		if (!data.initialised)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CTextureD3D11: Texture の作成に失敗しました。");
			return 0;
		}
		return m_textures.add(std::make_shared<TextureData11>(std::move(data)));
	}

	bool CTextureD3D11::replace(const uint32 id, TextureData11&& data)
	{
		const auto target = m_textures.get(id);
		// Id 0 is never replaced, so the fallback stays. The target is overwritten before its
		// state is read, so the old record is gone even when the new one failed; the result tells
		// which.
		if (!target || id == 0)
		{
			return false;
		}
		*target = std::move(data);
		return target->initialised;
	}

	uint32 CTextureD3D11::createBackBuffer()
	{
		IBrixGraphics* const graphics = BrixEngine::Exists() ? BrixEngine::GetGraphics() : nullptr;
		Core11SwapChain* const swapChain = graphics ? graphics->getSwapChain() : nullptr;
		if (!m_device || !swapChain)
		{
			// Without a device or swap chain an empty record goes to store, which keeps it only if
			// it reports itself initialised.
			return store(TextureData11());
		}
		return store(TextureData11::BackBuffer(m_device, swapChain->getSwapChain()));
	}

	uint32 CTextureD3D11::createRenderTexture(const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
	{
		return m_device ? store(TextureData11::Render(m_device, size, format, sampleDesc)) : store(TextureData11());
	}

	uint32 CTextureD3D11::createDepthStencil(const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
	{
		return m_device ? store(TextureData11::DepthStencil(m_device, size, format, sampleDesc)) : store(TextureData11());
	}

	uint32 CTextureD3D11::createShadowDepth(const Size& size, const DXGI_FORMAT textureFormat, const DXGI_FORMAT depthViewFormat, const DXGI_FORMAT shaderViewFormat)
	{
		return m_device ? store(TextureData11::ShadowDepth(m_device, size, textureFormat, depthViewFormat, shaderViewFormat)) : store(TextureData11());
	}

	uint32 CTextureD3D11::createFromData(const uint32 width, const uint32 height, const void* data, const size_t dataSize, const uint32 rowPitch, const DXGI_FORMAT format)
	{
		// Null data is refused only when a size is given; null with size 0 is passed to the
		// factory.
		if (!data && dataSize != 0)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CTextureD3D11: 空の src から Texture を作成することはできません。");
			return 0;
		}
		return m_device ? store(TextureData11::FromData(m_device, width, height, data, dataSize, rowPitch, format)) : store(TextureData11());
	}

	uint32 CTextureD3D11::createFromMipImages(const Array<Image>& images, const TextureDesc desc)
	{
		if (images.empty())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CTextureD3D11: 空の Image から Texture を作成することはできません。");
			return 0;
		}
		return m_device ? store(TextureData11::FromMipImages(m_device, images, desc)) : store(TextureData11());
	}

	uint32 CTextureD3D11::createFromImage(const Image& image, const TextureDesc desc)
	{
		if (image.isEmpty())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CTextureD3D11: 空の Image から Texture を作成することはできません。");
			return 0;
		}
		return m_device ? store(TextureData11::FromImage(m_device, image, desc)) : store(TextureData11());
	}

	uint32 CTextureD3D11::createDynamic(const uint32 width, const uint32 height, const void* data, const size_t dataSize, const uint32 rowPitch, const DXGI_FORMAT format)
	{
		if (!data && dataSize != 0)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CTextureD3D11: 空の src から Texture を作成することはできません。");
			return 0;
		}
		return m_device ? store(TextureData11::Dynamic(m_device, width, height, data, dataSize, rowPitch, format)) : store(TextureData11());
	}

	void CTextureD3D11::release(const uint32 id)
	{
		// Id 0 is the fallback and is never erased. For other ids the profiler hears of a release
		// after erase, whether or not the id was in the table.
		if (id == 0)
		{
			return;
		}
		m_textures.erase(id);
		if (BrixEngine::Exists() && BrixEngine::GetProfiler())
		{
			BrixEngine::GetProfiler()->reportAssetRelease();
		}
	}

	Size CTextureD3D11::getSize(const uint32 id)
	{
		// An unknown id reports the fallback's size, 16 x 16 after init.
		const auto data = record(id);
		return Size(static_cast<int32>(data->desc.Width), static_cast<int32>(data->desc.Height));
	}

	bool CTextureD3D11::hasMipmaps(const uint32 id)
	{
		return record(id)->desc.MipLevels > 1;
	}

	DXGI_FORMAT CTextureD3D11::getFormat(const uint32 id)
	{
		return record(id)->desc.Format;
	}

	void CTextureD3D11::clearRenderTarget(const uint32 id, const ColorF& color)
	{
		const auto data = record(id);
		if (!data->renderTargetView)
		{
			return;
		}
		// For sRGB formats the colour goes through gamma(1 / 2.2) before the clear.
		const ColorF c = detail::IsSRGBFormat(data->desc.Format) ? color.gamma(0.45454545454545453) : color;
		const float rgba[4] = { static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a) };
		m_context->ClearRenderTargetView(data->renderTargetView.get(), rgba);
	}

	void CTextureD3D11::clearDepthStencil(const uint32 id, const Optional<float>& depth, const Optional<uint8>& stencil)
	{
		const auto data = record(id);
		// Each optional that is set adds its flag. For example, depth 1.0 without a stencil clears
		// only depth, and the stencil argument 0 is ignored; with neither set, nothing is cleared.
		const UINT flags = (depth ? UINT(D3D11_CLEAR_DEPTH) : 0u) | (stencil ? UINT(D3D11_CLEAR_STENCIL) : 0u);
		if (!data->depthStencilView || flags == 0)
		{
			return;
		}
		m_context->ClearDepthStencilView(data->depthStencilView.get(), flags, depth ? *depth : 0.0f, stencil ? *stencil : 0);
	}

	void CTextureD3D11::releaseResources(const uint32 id)
	{
		// The record is reset in place, so the id stays in the table and a later recreate or
		// resize can fill it again.
		if (const auto data = m_textures.get(id); data && id != 0)
		{
			*data = TextureData11();
		}
	}

	bool CTextureD3D11::recreateBackBuffer(const uint32 id)
	{
		IBrixGraphics* const graphics = BrixEngine::Exists() ? BrixEngine::GetGraphics() : nullptr;
		Core11SwapChain* const swapChain = graphics ? graphics->getSwapChain() : nullptr;
		// The short-circuit stops before BackBuffer is built when there is no device or swap
		// chain.
		return m_device && swapChain && replace(id, TextureData11::BackBuffer(m_device, swapChain->getSwapChain()));
	}

	bool CTextureD3D11::resizeRenderTexture(const uint32 id, const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
	{
		return m_device && replace(id, TextureData11::Render(m_device, size, format, sampleDesc));
	}

	bool CTextureD3D11::resizeDepthStencil(const uint32 id, const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
	{
		return m_device && replace(id, TextureData11::DepthStencil(m_device, size, format, sampleDesc));
	}

	bool CTextureD3D11::resizeShadowDepth(const uint32 id, const Size& size, const DXGI_FORMAT textureFormat, const DXGI_FORMAT depthViewFormat, const DXGI_FORMAT shaderViewFormat)
	{
		return m_device && replace(id, TextureData11::ShadowDepth(m_device, size, textureFormat, depthViewFormat, shaderViewFormat));
	}

	ID3D11Texture2D* CTextureD3D11::getTexture2D(const uint32 id)
	{
		return record(id)->texture.get();
	}

	ID3D11RenderTargetView* CTextureD3D11::getRTV(const uint32 id)
	{
		return record(id)->renderTargetView.get();
	}

	ID3D11DepthStencilView* CTextureD3D11::getDSV(const uint32 id)
	{
		return record(id)->depthStencilView.get();
	}

	ID3D11ShaderResourceView* CTextureD3D11::getSRV(const uint32 id)
	{
		return record(id)->shaderResourceView.get();
	}

	ID3D11ShaderResourceView* const* CTextureD3D11::getSRVAddress(const uint32 id)
	{
		// The record outlives this call through the table's own holder.
		return reinterpret_cast<ID3D11ShaderResourceView* const*>(&record(id)->shaderResourceView);
	}

	void CTextureD3D11::bindPS(const uint32 slot, const uint32 id)
	{
		ID3D11ShaderResourceView* const view = getSRV(id);
		// An unknown id binds the fallback's view.
		m_context->PSSetShaderResources(slot, 1, &view);
	}

	void CTextureD3D11::bindVS(const uint32 slot, const uint32 id)
	{
		ID3D11ShaderResourceView* const view = getSRV(id);
		m_context->VSSetShaderResources(slot, 1, &view);
	}

	void* CTextureD3D11::mapStaging(const TextureData11& data, const bool wait, UINT& rowPitch)
	{
		if (!data.stagingTexture)
		{
			return nullptr;
		}
		D3D11_MAPPED_SUBRESOURCE mapped = {};
		// Without wait, D3D11_MAP_FLAG_DO_NOT_WAIT makes Map fail while the GPU still uses the
		// staging texture, and the caller gets null instead of a stall.
		if (FAILED(m_context->Map(data.stagingTexture.get(), 0, D3D11_MAP_WRITE, wait ? 0 : D3D11_MAP_FLAG_DO_NOT_WAIT, &mapped)))
		{
			return nullptr;
		}
		rowPitch = mapped.RowPitch;
		return mapped.pData;
	}

	void CTextureD3D11::copyRegion(const TextureData11& data, const Rect& region)
	{
		// D3D11 boxes exclude right and bottom. For example, region (4, 8, 16, 16) gives 4..20 by
		// 8..24, copied to the same place in the texture.
		const D3D11_BOX box = { static_cast<UINT>(region.x), static_cast<UINT>(region.y), 0,
			static_cast<UINT>(region.x + region.w), static_cast<UINT>(region.y + region.h), 1 };
		m_context->CopySubresourceRegion(data.texture.get(), 0, region.x, region.y, 0, data.stagingTexture.get(), 0, &box);
	}

	bool CTextureD3D11::fill(const uint32 id, const void* source, const size_t dataSize, const uint32 rowBytes, const DXGI_FORMAT format, const bool wait)
	{
		const auto data = record(id);
		const uint32 height = data->desc.Height;
		// The source must match the texture's format and hold rowBytes for every row. For example,
		// a 256 x 256 texture with rowBytes 1024 needs at least 262144 bytes.
		if (!data->stagingTexture || !source || format != data->desc.Format || dataSize < static_cast<size_t>(rowBytes) * height)
		{
			return false;
		}
		UINT rowPitch = 0;
		auto* const target = static_cast<uint8*>(mapStaging(*data, wait, rowPitch));
		if (!target)
		{
			return false;
		}
		// A mapped pitch below rowBytes cannot hold a source row, so the texture is unmapped and
		// the fill refused.
		if (rowPitch < rowBytes)
		{
			m_context->Unmap(data->stagingTexture.get(), 0);
			return false;
		}
		// Equal pitches allow one copy of the whole block; padded mapped rows need one copy per
		// row.
		if (rowPitch == rowBytes)
		{
			std::memcpy(target, source, static_cast<size_t>(rowPitch) * height);
		}
		else
		{
			for (uint32 y = 0; y < height; ++y)
			{
				std::memcpy(target + static_cast<size_t>(y) * rowPitch, static_cast<const uint8*>(source) + static_cast<size_t>(y) * rowBytes, rowBytes);
			}
		}
		m_context->Unmap(data->stagingTexture.get(), 0);
		// The whole staging texture is copied to the GPU texture.
		m_context->CopyResource(data->texture.get(), data->stagingTexture.get());
		return true;
	}

	bool CTextureD3D11::fillColor(const uint32 id, const void* texel, const uint32 texelBytes, const bool wait)
	{
		const auto data = record(id);
		const uint32 width = data->desc.Width;
		const uint32 height = data->desc.Height;
		UINT rowPitch = 0;
		auto* const target = static_cast<uint8*>(mapStaging(*data, wait, rowPitch));
		if (!target)
		{
			return false;
		}
		// Each mapped row must hold width texels of texelBytes. For example, width 64 with 4-byte
		// texels needs a pitch of at least 256.
		if (rowPitch < static_cast<UINT>(texelBytes) * width)
		{
			m_context->Unmap(data->stagingTexture.get(), 0);
			return false;
		}
		for (uint32 y = 0; y < height; ++y)
		{
			uint8* p = target + static_cast<size_t>(y) * rowPitch;
			for (uint32 x = 0; x < width; ++x, p += texelBytes)
			{
				std::memcpy(p, texel, texelBytes);
			}
		}
		m_context->Unmap(data->stagingTexture.get(), 0);
		m_context->CopyResource(data->texture.get(), data->stagingTexture.get());
		return true;
	}

	bool CTextureD3D11::fillRegion(const uint32 id, const void* source, const size_t dataSize, const uint32 texelBytes, const uint32 rowPitch, const Rect& rect, const bool wait)
	{
		const auto data = record(id);
		if (!data->stagingTexture || !source)
		{
			return false;
		}
		const int32 width = static_cast<int32>(data->desc.Width);
		const int32 height = static_cast<int32>(data->desc.Height);
		// A rectangle starting past the right or bottom edge changes nothing and counts as
		// success.
		if (rect.x > width || rect.y > height)
		{
			return true;
		}
		// The source must be laid out as the whole texture: rowPitch / texelBytes equals the width
		// and dataSize / rowPitch the height. For example, 64 x 32 with 4-byte texels needs
		// rowPitch 256 and 8192 bytes.
		if (texelBytes == 0 || rowPitch == 0 || rowPitch / texelBytes != data->desc.Width || dataSize / rowPitch != data->desc.Height)
		{
			return false;
		}
		const Optional<Rect> region = detail::ClipRegion(rect, width, height);
		if (!region)
		{
			return true;
		}
		UINT mappedPitch = 0;
		auto* const target = static_cast<uint8*>(mapStaging(*data, wait, mappedPitch));
		if (!target)
		{
			return false;
		}
		const size_t rowBytes = static_cast<size_t>(texelBytes) * region->w;
		for (int32 i = 0; i < region->h; ++i)
		{
			// Source and target are read at the same x and y, so the clipped region comes from the
			// matching place in the full-size source.
			const size_t y = static_cast<size_t>(region->y + i);
			std::memcpy(target + y * mappedPitch + static_cast<size_t>(region->x) * texelBytes,
				static_cast<const uint8*>(source) + y * rowPitch + static_cast<size_t>(region->x) * texelBytes, rowBytes);
		}
		m_context->Unmap(data->stagingTexture.get(), 0);
		// Only the clipped region is copied to the GPU texture.
		copyRegion(*data, *region);
		return true;
	}

	bool CTextureD3D11::fillRegionColor(const uint32 id, const void* texel, const uint32 texelBytes, const Rect& rect, const bool wait)
	{
		const auto data = record(id);
		if (!data->stagingTexture)
		{
			return false;
		}
		const int32 width = static_cast<int32>(data->desc.Width);
		const int32 height = static_cast<int32>(data->desc.Height);
		if (rect.x > width || rect.y > height)
		{
			return true;
		}
		const Optional<Rect> region = detail::ClipRegion(rect, width, height);
		if (!region)
		{
			return true;
		}
		UINT mappedPitch = 0;
		auto* const target = static_cast<uint8*>(mapStaging(*data, wait, mappedPitch));
		if (!target)
		{
			return false;
		}
		// texelBytes * width must fit the mapped pitch, as in fillColor.
		if (mappedPitch < static_cast<UINT>(texelBytes) * data->desc.Width)
		{
			m_context->Unmap(data->stagingTexture.get(), 0);
			return false;
		}
		for (int32 i = 0; i < region->h; ++i)
		{
			uint8* p = target + static_cast<size_t>(region->y + i) * mappedPitch + static_cast<size_t>(region->x) * texelBytes;
			for (int32 j = 0; j < region->w; ++j, p += texelBytes)
			{
				std::memcpy(p, texel, texelBytes);
			}
		}
		m_context->Unmap(data->stagingTexture.get(), 0);
		copyRegion(*data, *region);
		return true;
	}

	bool CTextureD3D11::mapFont(const Texture& texture, const Rect& region, const uint8* glyph, const uint32 glyphPitch, const uint32 glyphFormat)
	{
		const auto data = record(texture.id());
		if (data->desc.Usage != D3D11_USAGE_DEFAULT)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"failed: CTextureD3D11::mapFont() Texture usage が Dyanmic ではありません。");
			return false;
		}
		if (data->desc.Format != DXGI_FORMAT_A8_UNORM)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"failed: CTextureD3D11::mapFont() TextureFormat が A8_Unorm ではありません。");
			return false;
		}
		UINT rowPitch = 0;
		// mapStaging is asked to wait, so this blocks until the staging texture is free.
		auto* const target = static_cast<uint8*>(mapStaging(*data, true, rowPitch));
		if (!target)
		{
			return false;
		}
		const uint32 levels = glyphFormat == 5 ? 16 : glyphFormat == 4 ? 4 : 64;
		for (int32 row = 0; row < region.h; ++row)
		{
			// The region is used as given, without clipping; each row starts at region.x, one byte
			// per texel in the A8 texture.
			uint8* out = target + static_cast<size_t>(region.y + row) * rowPitch + region.x;
			const uint8* in = glyph + static_cast<size_t>(row) * glyphPitch;
			for (int32 j = 0; j < region.w; ++j)
			{
				// With format 1, texel j is bit 7 - j % 8 of byte j / 8 and becomes 255 or 0.
				// Other formats scale a byte by 255 / levels, capped at 255; for example, with
				// levels 64 a value of 32 gives 127 and 64 gives 255.
				out[j] = glyphFormat == 1
					? ((in[j / 8] >> (7 - j % 8)) & 1 ? 255 : 0)
					: static_cast<uint8>(std::min<uint32>(255, in[j] * 255u / levels));
			}
		}
		m_context->Unmap(data->stagingTexture.get(), 0);
		copyRegion(*data, region);
		return true;
	}

	bool CTextureD3D11::mapOutlineFont(const Texture& texture, const Rect& region, const Image& image)
	{
		const auto data = record(texture.id());
		if (data->desc.Usage != D3D11_USAGE_DEFAULT)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"failed: CTextureD3D11::mapOutlineFont() Texture usage が Dynamic ではありません。");
			return false;
		}
		if (data->desc.Format != DXGI_FORMAT_R8G8B8A8_UNORM)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"failed: CTextureD3D11::mapOutlineFont() TextureFormat が R8G8B8A8_Unorm ではありません。");
			return false;
		}
		UINT rowPitch = 0;
		auto* const target = static_cast<uint8*>(mapStaging(*data, true, rowPitch));
		if (!target)
		{
			return false;
		}
		for (int32 i = 0; i < region.h; ++i)
		{
			// Four bytes per R8G8B8A8 texel; each region row of region.w texels is taken from
			// image row i.
			std::memcpy(target + static_cast<size_t>(region.y + i) * rowPitch + static_cast<size_t>(region.x) * 4,
				image.data() + static_cast<size_t>(i) * image.width(), static_cast<size_t>(region.w) * 4);
		}
		m_context->Unmap(data->stagingTexture.get(), 0);
		copyRegion(*data, region);
		return true;
	}

	bool CTextureD3D11::saveDDS(const uint32 id, const String& path)
	{
		// Without a device nothing is saved and false is returned.
		return m_device && record(id)->saveDDS(m_device, m_context, path);
	}

	namespace detail
	{
		Optional<Rect> ClipRegion(const Rect& rect, const int32 width, const int32 height) noexcept
		{
			// x and y are clamped to 0 and the far edges to the texture size. For example, rect
			// (-5, 10, 20, 100) on 64 x 64 gives (0, 10, 15, 54).
			const int32 x = std::max(0, rect.x);
			const int32 y = std::max(0, rect.y);
			const int32 w = std::min(width, rect.x + rect.w) - x;
			const int32 h = std::min(height, rect.y + rect.h) - y;
			// Both sides must be positive: a rectangle wholly above and left of the texture
			// gives two negative sides whose product would pass a sign test.
			if (w <= 0 || h <= 0)
			{
				return none;
			}
			return Rect(x, y, w, h);
		}
	}
}
