#include "engine/graphics2d/rendertarget/FrameTexture.h"
#include "engine/core/logger/Logger.h"

namespace brx
{
	bool FrameTexture::fail()
	{
		release();
		Logger::WriteLiteral(LogLevel::Fail, L"CTextureD3D11: Texture の作成に失敗しました。");
		return false;
	}

	bool FrameTexture::createTexture(ID3D11Device* device, const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc, const UINT bindFlags)
	{
		release();
		D3D11_TEXTURE2D_DESC desc = {};
		desc.Width = static_cast<UINT>(size.x);
		desc.Height = static_cast<UINT>(size.y);
		desc.MipLevels = 1;
		desc.ArraySize = 1;
		desc.Format = format;
		desc.SampleDesc = sampleDesc;
		desc.Usage = D3D11_USAGE_DEFAULT;
		desc.BindFlags = bindFlags;
		if (FAILED(device->CreateTexture2D(&desc, nullptr, m_texture.put())))
		{
			return false;
		}
		m_desc = desc;
		return true;
	}

	bool FrameTexture::createRender(ID3D11Device* device, const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
	{
		if (!createTexture(device, size, format, sampleDesc, D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE)
			|| FAILED(device->CreateRenderTargetView(m_texture.get(), nullptr, m_rtv.put()))
			|| FAILED(device->CreateShaderResourceView(m_texture.get(), nullptr, m_srv.put())))
		{
			return fail();
		}
		return true;
	}

	bool FrameTexture::createDepthStencil(ID3D11Device* device, const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
	{
		if (!createTexture(device, size, format, sampleDesc, D3D11_BIND_DEPTH_STENCIL)
			|| FAILED(device->CreateDepthStencilView(m_texture.get(), nullptr, m_dsv.put())))
		{
			return fail();
		}
		return true;
	}

	bool FrameTexture::createShadow(ID3D11Device* device, const Size& size, const DXGI_FORMAT textureFormat, const DXGI_FORMAT depthViewFormat, const DXGI_FORMAT shaderViewFormat)
	{
		D3D11_DEPTH_STENCIL_VIEW_DESC dsvDesc = {};
		dsvDesc.Format = depthViewFormat;
		dsvDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
		D3D11_SHADER_RESOURCE_VIEW_DESC srvDesc = {};
		srvDesc.Format = shaderViewFormat;
		srvDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
		srvDesc.Texture2D.MipLevels = 1;
		if (!createTexture(device, size, textureFormat, { 1, 0 }, D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE)
			|| FAILED(device->CreateDepthStencilView(m_texture.get(), &dsvDesc, m_dsv.put()))
			|| FAILED(device->CreateShaderResourceView(m_texture.get(), &srvDesc, m_srv.put())))
		{
			return fail();
		}
		return true;
	}

	bool FrameTexture::createBackBuffer(ID3D11Device* device, IDXGISwapChain* swapChain)
	{
		release();
		if (FAILED(swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), m_texture.putVoid())))
		{
			return fail();
		}
		m_texture->GetDesc(&m_desc);
		if (FAILED(device->CreateRenderTargetView(m_texture.get(), nullptr, m_rtv.put()))
			|| FAILED(device->CreateShaderResourceView(m_texture.get(), nullptr, m_srv.put())))
		{
			return fail();
		}
		return true;
	}

	void FrameTexture::release() noexcept
	{
		m_srv.reset();
		m_dsv.reset();
		m_rtv.reset();
		m_texture.reset();
		m_desc = {};
	}

	void FrameTexture::clear(ID3D11DeviceContext* context, const ColorF& color) const
	{
		if (!m_rtv)
		{
			return;
		}
		const ColorF c = detail::IsSRGBFormat(m_desc.Format) ? color.gamma(0.45454545454545453) : color;
		const float rgba[4] = { static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a) };
		context->ClearRenderTargetView(m_rtv.get(), rgba);
	}

	void FrameTexture::clearDepthStencil(ID3D11DeviceContext* context, const Optional<float>& depth, const Optional<uint8>& stencil) const
	{
		const UINT flags = (depth ? UINT(D3D11_CLEAR_DEPTH) : 0u) | (stencil ? UINT(D3D11_CLEAR_STENCIL) : 0u);
		if (!m_dsv || flags == 0)
		{
			return;
		}
		context->ClearDepthStencilView(m_dsv.get(), flags, depth ? *depth : 0.0f, stencil ? *stencil : 0);
	}

	namespace detail
	{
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
