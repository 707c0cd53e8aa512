/*
 * Builds Direct3D 11 textures for the texture component and saves them as DDS. Each static factory
 * starts an empty record, fills desc through MakeDesc, creates the texture and then the views it
 * needs. It sets initialised only when the last step succeeds; on a failure it logs and returns
 * what it had made. The image factories gather one pointer per mip level and go through
 * createImmutable, which uploads every level and ends in createSRV. saveDDS reads the texture back
 * through a CPU-readable staging copy and hands the texels to a DDS encoder through EncodeGrid.
 */
#include "engine/graphics2d/texture/TextureData11.h"
#include <cstdio>
#include <cstring>
#include "engine/core/logger/Logger.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/image/dds/DDSCodec.h"

namespace brx
{
	namespace
	{
		void Fail(const wchar_t* message)
		{
			Logger::WriteLiteral(LogLevel::Fail, message);
		}

		void FailWithCode(const wchar_t* message, const HRESULT hr)
		{
			wchar_t code[16];
			// The code is written as lowercase hex without a prefix, so 0x1A becomes "1a". The 16
			// wide characters hold all 8 digits of a 32-bit value plus the terminator.
			std::swprintf(code, std::size(code), L"%lx", static_cast<unsigned long>(hr));
			Logger::Write(LogLevel::Fail, String(message) + code);
		}

		// Packs a mapped image into a dense grid of Texel and writes it to path through encode.
		// Texel must be exactly the size of one texel of the mapped format, or the rows are cut or
		// overrun.
		template <class Texel, class Encoder>
		bool EncodeGrid(const D3D11_MAPPED_SUBRESOURCE& mapped, const uint32 width, const uint32 height, const String& path, Encoder encode)
		{
			ddsIO::TexelGrid<Texel> grid;
			grid.width = width;
			grid.height = height;
			grid.texels.resize(static_cast<size_t>(width) * height);
			const size_t rowBytes = width * sizeof(Texel);
			const uint8* source = static_cast<const uint8*>(mapped.pData);
			// A driver may pad each row, so that RowPitch exceeds rowBytes. With width 100 and
			// 16-byte texels a row holds 1600 bytes; a RowPitch of 1664 would take the row-by-row
			// branch, which steps over the 64 padding bytes after each row.
			if (mapped.RowPitch == rowBytes)
			{
				std::memcpy(grid.texels.data(), source, rowBytes * height);
			}
			else
			{
				for (uint32 y = 0; y < height; ++y, source += mapped.RowPitch)
				{
					std::memcpy(grid.texels.data() + static_cast<size_t>(y) * width, source, rowBytes);
				}
			}
			BinaryWriter writer(path);
			return encode(grid, writer);
		}
	}

	// Halves both sides until either side reaches 1, counting each level. For 256x64 the steps are
	// 128x32, 64x16, 32x8, 16x4, 8x2 and 4x1, giving 7 levels; a side of 1 or 0 gives 1.
	uint32 TextureData11::mipLevelCount(uint32 width, uint32 height) noexcept
	{
		uint32 levels = 1;
		while (width > 1 && height > 1)
		{
			width = std::max(1u, width / 2);
			height = std::max(1u, height / 2);
			++levels;
		}
		return levels;
	}

	bool TextureData11::createSRV(ID3D11Device* device)
	{
		// Resetting srvDesc clears whatever an earlier view left in it and keeps MostDetailedMip
		// at 0. The view then spans all desc.MipLevels levels.
		srvDesc = {};
		srvDesc.Format = desc.Format;
		srvDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
		srvDesc.Texture2D.MipLevels = desc.MipLevels;
		if (FAILED(device->CreateShaderResourceView(texture.get(), &srvDesc, shaderResourceView.put())))
		{
			Fail(L"failed: CreateShaderResourceView");
			return false;
		}
		return true;
	}

	// ArraySize is fixed at 1, and MiscFlags stays zero from the reset.
	D3D11_TEXTURE2D_DESC TextureData11::MakeDesc(const uint32 width, const uint32 height, const uint32 levels, const DXGI_FORMAT format,
		const DXGI_SAMPLE_DESC& sampleDesc, const D3D11_USAGE usage, const UINT bindFlags, const UINT cpuAccess)
	{
		D3D11_TEXTURE2D_DESC desc = {};
		desc.Width = width;
		desc.Height = height;
		desc.MipLevels = levels;
		desc.ArraySize = 1;
		desc.Format = format;
		desc.SampleDesc = sampleDesc;
		desc.Usage = usage;
		desc.BindFlags = bindFlags;
		desc.CPUAccessFlags = cpuAccess;
		return desc;
	}

	TextureData11 TextureData11::BackBuffer(ID3D11Device* device, IDXGISwapChain* swapChain)
	{
		TextureData11 data;
		if (FAILED(swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), data.texture.putVoid())))
		{
			Fail(L"スワップチェーンからのバックバッファ取得に失敗しました。");
			return data;
		}
		// The back buffer's description is read back from the swap chain, not built.
		data.texture->GetDesc(&data.desc);
		// Null view descriptions let Direct3D derive both views from the texture itself. srvDesc
		// is then read back from the created view so the record still holds it.
		if (FAILED(device->CreateRenderTargetView(data.texture.get(), nullptr, data.renderTargetView.put())))
		{
			Fail(L"レンダリングターゲットビューの作成に失敗しました。");
			return data;
		}
		if (FAILED(device->CreateShaderResourceView(data.texture.get(), nullptr, data.shaderResourceView.put())))
		{
			Fail(L"シェーダリソースビューの作成に失敗しました。");
			return data;
		}
		data.shaderResourceView->GetDesc(&data.srvDesc);
		data.initialised = true;
		return data;
	}

	TextureData11 TextureData11::Render(ID3D11Device* device, const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
	{
		TextureData11 data;
		data.desc = MakeDesc(size.x, size.y, 1, format, sampleDesc, D3D11_USAGE_DEFAULT, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE);
		if (FAILED(device->CreateTexture2D(&data.desc, nullptr, data.texture.put())))
		{
			Fail(L"レンダーテクスチャの作成に失敗しました。");
			return data;
		}
		// Any sample count other than 1 selects the multisampled dimension for both views.
		const bool multisampled = sampleDesc.Count != 1;
		data.rtvDesc.Format = format;
		data.rtvDesc.ViewDimension = multisampled ? D3D11_RTV_DIMENSION_TEXTURE2DMS : D3D11_RTV_DIMENSION_TEXTURE2D;
		if (FAILED(device->CreateRenderTargetView(data.texture.get(), &data.rtvDesc, data.renderTargetView.put())))
		{
			Fail(L"レンダリングターゲットビューの作成に失敗しました。");
			return data;
		}
		data.srvDesc.Format = format;
		data.srvDesc.ViewDimension = multisampled ? D3D11_SRV_DIMENSION_TEXTURE2DMS : D3D11_SRV_DIMENSION_TEXTURE2D;
		data.srvDesc.Texture2D.MipLevels = 1;
		if (FAILED(device->CreateShaderResourceView(data.texture.get(), &data.srvDesc, data.shaderResourceView.put())))
		{
			Fail(L"failed: CreateShaderResourceView");
			return data;
		}
		data.initialised = true;
		return data;
	}

	TextureData11 TextureData11::DepthStencil(ID3D11Device* device, const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
	{
		TextureData11 data;
		data.desc = MakeDesc(size.x, size.y, 1, format, sampleDesc, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL);
		if (FAILED(device->CreateTexture2D(&data.desc, nullptr, data.texture.put())))
		{
			Fail(L"深度ステンシルテクスチャの作成に失敗しました。");
			return data;
		}
		data.dsvDesc.Format = format;
		// Counts 0 and 1 both get the plain single-sampled view.
		data.dsvDesc.ViewDimension = sampleDesc.Count < 2 ? D3D11_DSV_DIMENSION_TEXTURE2D : D3D11_DSV_DIMENSION_TEXTURE2DMS;
		if (FAILED(device->CreateDepthStencilView(data.texture.get(), &data.dsvDesc, data.depthStencilView.put())))
		{
			Fail(L"深度ステンシルビューの作成に失敗しました。");
			return data;
		}
		data.initialised = true;
		return data;
	}

	TextureData11 TextureData11::ShadowDepth(ID3D11Device* device, const Size& size, const DXGI_FORMAT textureFormat,
		const DXGI_FORMAT depthViewFormat, const DXGI_FORMAT shaderViewFormat)
	{
		TextureData11 data;
		// The one texture is bound both as depth-stencil and as shader input, so each view takes
		// its own format from the caller. The texture is always single-sampled.
		data.desc = MakeDesc(size.x, size.y, 1, textureFormat, { 1, 0 }, D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE);
		if (FAILED(device->CreateTexture2D(&data.desc, nullptr, data.texture.put())))
		{
			Fail(L"深度ステンシルテクスチャの作成に失敗しました。");
			return data;
		}
		data.dsvDesc.Format = depthViewFormat;
		data.dsvDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
		if (FAILED(device->CreateDepthStencilView(data.texture.get(), &data.dsvDesc, data.depthStencilView.put())))
		{
			Fail(L"深度ステンシルビューの作成に失敗しました。");
			return data;
		}
		data.srvDesc.Format = shaderViewFormat;
		data.srvDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
		data.srvDesc.Texture2D.MipLevels = 1;
		if (FAILED(device->CreateShaderResourceView(data.texture.get(), &data.srvDesc, data.shaderResourceView.put())))
		{
			Fail(L"failed: CreateShaderResourceView");
			return data;
		}
		data.initialised = true;
		return data;
	}

	TextureData11 TextureData11::Dynamic(ID3D11Device* device, const uint32 width, const uint32 height, const void* data, const size_t dataSize,
		const uint32 rowPitch, const DXGI_FORMAT format)
	{
		TextureData11 record;
		// When data is given it must cover height × rowPitch bytes, or nothing is created; height
		// 4 with rowPitch 256 needs at least 1024 bytes. Null data skips the check, and both
		// textures are created without initial contents.
		if (data && dataSize < static_cast<size_t>(height) * rowPitch)
		{
			return record;
		}
		const D3D11_SUBRESOURCE_DATA initial = { data, rowPitch, 0 };
		record.desc = MakeDesc(width, height, 1, format, { 1, 0 }, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE);
		// The init-statement keeps hr in scope so that it can be logged.
		if (const HRESULT hr = device->CreateTexture2D(&record.desc, data ? &initial : nullptr, record.texture.put()); FAILED(hr))
		{
			FailWithCode(L"fail: CreateTexture2D D3D11_USAGE_DEFAULT. Error code: ", hr);
			return record;
		}
		// The staging twin has the same size and format but no bind flags and CPU write access. It
		// gets the same initial data, so both start equal.
		const D3D11_TEXTURE2D_DESC stagingDesc = MakeDesc(width, height, 1, format, { 1, 0 }, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_WRITE);
		if (const HRESULT hr = device->CreateTexture2D(&stagingDesc, data ? &initial : nullptr, record.stagingTexture.put()); FAILED(hr))
		{
			FailWithCode(L"fail: CreateTexture2D D3D11_USAGE_STAGING. Error code: ", hr);
			return record;
		}
		// initialised follows only the view's creation, because both textures already exist at
		// this point.
		record.initialised = record.createSRV(device);
		return record;
	}

	TextureData11 TextureData11::FromData(ID3D11Device* device, const uint32 width, const uint32 height, const void* data, const size_t dataSize,
		const uint32 rowPitch, const DXGI_FORMAT format)
	{
		TextureData11 record;
		// The size rule is the same as in Dynamic. Immutable usage fixes the contents at creation,
		// so data here is the texture's only content.
		if (data && dataSize < static_cast<size_t>(height) * rowPitch)
		{
			return record;
		}
		const D3D11_SUBRESOURCE_DATA initial = { data, rowPitch, 0 };
		record.desc = MakeDesc(width, height, 1, format, { 1, 0 }, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE);
		if (FAILED(device->CreateTexture2D(&record.desc, data ? &initial : nullptr, record.texture.put())))
		{
			Fail(L"failed: CreateTexture2D");
			return record;
		}
		record.initialised = record.createSRV(device);
		return record;
	}

	bool TextureData11::createImmutable(ID3D11Device* device, const Array<const Image*>& levels, const TextureDesc textureDesc, const wchar_t* oneLevelFailure)
	{
		// One subresource per level, with each row pitch taken from that image's stride. The slice
		// pitch stays 0 because the texture is 2D.
		Array<D3D11_SUBRESOURCE_DATA> initial(levels.size());
		for (size_t i = 0; i < levels.size(); ++i)
		{
			initial[i] = { levels[i]->data(), levels[i]->stride(), 0 };
		}
		const DXGI_FORMAT format = detail::IsSRGBDesc(textureDesc) ? DXGI_FORMAT_R8G8B8A8_UNORM_SRGB : DXGI_FORMAT_R8G8B8A8_UNORM;
		// levels[0] must exist: it sets the top size, and the pointer count sets MipLevels. The
		// format is RGBA8, in the sRGB or the linear variant as textureDesc asks.
		desc = MakeDesc(levels[0]->width(), levels[0]->height(), static_cast<uint32>(levels.size()), format, { 1, 0 }, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE);
		if (FAILED(device->CreateTexture2D(&desc, initial.data(), texture.put())))
		{
			Fail(levels.size() == 1 ? oneLevelFailure : L"failed: mipped CreateTexture2D");
			return false;
		}
		return createSRV(device);
	}

	TextureData11 TextureData11::FromImage(ID3D11Device* device, const Image& image, const TextureDesc textureDesc)
	{
		TextureData11 record;
		const uint32 levelCount = detail::IsMippedDesc(textureDesc) ? mipLevelCount(image.width(), image.height()) : 1;
		Array<Image> lower;
		// Reserving every lower level up front keeps push_back from reallocating. A reallocation
		// would leave the pointers already stored in levels dangling.
		lower.reserve(levelCount - 1);
		Array<const Image*> levels = { &image };
		for (uint32 i = 1; i < levelCount; ++i)
		{
			// Each level is made by halving the level before it, not the original image.
			lower.push_back(detail::downsampleHalf(*levels.back()));
			levels.push_back(&lower.back());
		}
		record.initialised = record.createImmutable(device, levels, textureDesc, L"failed: CreateTexture2D");
		return record;
	}

	TextureData11 TextureData11::FromMipImages(ID3D11Device* device, const Array<Image>& images, const TextureDesc textureDesc)
	{
		TextureData11 record;
		if (images.empty())
		{
			return record;
		}
		const uint32 width = images[0].width();
		const uint32 height = images[0].height();
		// Extra images are ignored, and fewer images than a full chain give a shorter chain. A
		// 256x256 desc with 3 images makes 3 levels.
		const uint32 levelCount = detail::IsMippedDesc(textureDesc)
			? std::min(static_cast<uint32>(images.size()), mipLevelCount(width, height)) : 1;
		Array<const Image*> levels;
		for (uint32 i = 0; i < levelCount; ++i)
		{
			// Each level must have the size Direct3D expects of it, or the upload would read past the image.
			const Image& image = images[i];
			// Level i must measure the top size shifted right by i, but never less than 1. A width
			// of 100 expects 50, 25 and then 12 at levels 1, 2 and 3.
			if (image.isEmpty() || static_cast<uint32>(image.width()) != std::max(1u, width >> i)
				|| static_cast<uint32>(image.height()) != std::max(1u, height >> i))
			{
				return record;
			}
			levels.push_back(&image);
		}
		record.initialised = record.createImmutable(device, levels, textureDesc, L"fail: CreateTexture2D");
		return record;
	}

	bool TextureData11::saveDDS(ID3D11Device* device, ID3D11DeviceContext* context, const String& path) const
	{
		// A missing texture or an empty path returns false without logging anything.
		if (!texture || path.empty())
		{
			return false;
		}
		const DXGI_FORMAT format = desc.Format;
		switch (format)
		{
		case DXGI_FORMAT_R32G32B32A32_FLOAT:
		case DXGI_FORMAT_R16G16B16A16_FLOAT:
		case DXGI_FORMAT_R32G32_FLOAT:
		case DXGI_FORMAT_R8G8B8A8_UNORM:
		case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
		case DXGI_FORMAT_R16G16_FLOAT:
		case DXGI_FORMAT_R32_FLOAT:
		case DXGI_FORMAT_R16_FLOAT:
			break;
		default:
			Fail(L"TextureData11::saveDDS() : 保存に対応していないフォーマットです。");
			return false;
		}
		// Only a single-level, single-sample texture can be copied whole into the staging copy.
		if (desc.MipLevels != 1 || desc.SampleDesc.Count != 1)
		{
			Fail(L"TextureData11::saveDDS() : 保存に対応していないフォーマットです。");
			return false;
		}
		// The staging copy matches the source's size and format, which CopyResource requires, and
		// it can be read by the CPU.
		const D3D11_TEXTURE2D_DESC stagingDesc = MakeDesc(desc.Width, desc.Height, 1, format, { 1, 0 }, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ);
		ComPtr<ID3D11Texture2D> staging;
		if (FAILED(device->CreateTexture2D(&stagingDesc, nullptr, staging.put())))
		{
			Fail(L"TextureData11::saveDDS() : device->CreateTexture2D() failed.");
			return false;
		}
		context->CopyResource(staging.get(), texture.get());
		D3D11_MAPPED_SUBRESOURCE mapped = {};
		if (FAILED(context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped)))
		{
			Fail(L"TextureData11::saveDDS() : context->Map) failed.");
			return false;
		}
		const uint32 w = desc.Width;
		const uint32 h = desc.Height;
		bool result = false;
		using ddsIO::Half;
		switch (format)
		{
		case DXGI_FORMAT_R32G32B32A32_FLOAT:
			result = EncodeGrid<std::array<float, 4>>(mapped, w, h, path, [](const auto& g, IWriter& wr) { return ddsIO::EncodeRGBA32F(g, wr); });
			break;
		case DXGI_FORMAT_R16G16B16A16_FLOAT:
			result = EncodeGrid<std::array<Half, 4>>(mapped, w, h, path, [](const auto& g, IWriter& wr) { return ddsIO::EncodeRGBA16F(g, wr); });
			break;
		case DXGI_FORMAT_R32G32_FLOAT:
			result = EncodeGrid<std::array<float, 2>>(mapped, w, h, path, [](const auto& g, IWriter& wr) { return ddsIO::EncodeRG32F(g, wr); });
			break;
		case DXGI_FORMAT_R16G16_FLOAT:
			result = EncodeGrid<std::array<Half, 2>>(mapped, w, h, path, [](const auto& g, IWriter& wr) { return ddsIO::EncodeRG16F(g, wr); });
			break;
		case DXGI_FORMAT_R32_FLOAT:
			result = EncodeGrid<float>(mapped, w, h, path, [](const auto& g, IWriter& wr) { return ddsIO::EncodeR32F(g, wr); });
			break;
		case DXGI_FORMAT_R16_FLOAT:
			result = EncodeGrid<Half>(mapped, w, h, path, [](const auto& g, IWriter& wr) { return ddsIO::EncodeR16F(g, wr); });
			break;
		// Only the two RGBA8 formats reach here. Their rows are copied 4 bytes per pixel into an
		// Image, leaving out any row padding.
		default:
		{
			Image image(static_cast<int32>(w), static_cast<int32>(h));
			const uint8* source = static_cast<const uint8*>(mapped.pData);
			for (uint32 y = 0; y < h; ++y, source += mapped.RowPitch)
			{
				std::memcpy(image[y], source, static_cast<size_t>(w) * 4);
			}
			result = image.saveDDS(path, static_cast<DDSFormat>(0));
			break;
		}
		}
		// Once Map has succeeded, the unmap runs whatever the encoding result was.
		context->Unmap(staging.get(), 0);
		return result;
	}
}
