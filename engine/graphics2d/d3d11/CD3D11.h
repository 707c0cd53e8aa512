/*
 * Declares the Direct3D 11 implementation of IBrixGraphics. It owns the device, swap chain, render
 * target and pipeline state objects and hands out raw pointers to them. Those pointers are null
 * until init creates each object and are valid only while this object lives.
 */
#pragma once
#include <memory>
#include "engine/graphics2d/d3d11/IBrixGraphics.h"

namespace brx
{
	class CD3D11 final : public IBrixGraphics
	{
	public:
		CD3D11();

		~CD3D11() override;

		bool init() override;

		D3D11Device* getDevice() override { return m_device.get(); }

		DXGI_SAMPLE_DESC getMSAA() override;

		Core11SwapChain* getSwapChain() override { return m_swapChain.get(); }

		D3D11RenderTarget* getRenderTarget() override { return m_renderTarget.get(); }

		D3D11BlendState* getBlendState() override { return m_blendState.get(); }

		D3D11RasterizerState* getRasterizerState() override { return m_rasterizerState.get(); }

		D3D11DepthStencilState* getDepthStencilState() override { return m_depthStencilState.get(); }

		D3D11SamplerState* getSamplerState() override { return m_samplerState.get(); }

		bool present() override;

		void clear() override;

		bool resizeBuffers(const Size& size) override;

		bool render() override;

		bool render2D() override;

	private:
		// Destroyed in reverse order: the caches and targets go before the swap chain, the device last.
		std::unique_ptr<D3D11Device> m_device;

		// Null before init; getMSAA then reports one sample.
		std::unique_ptr<DXGI_SAMPLE_DESC> m_msaa;

		std::unique_ptr<Core11SwapChain> m_swapChain;

		std::unique_ptr<D3D11RenderTarget> m_renderTarget;

		std::unique_ptr<D3D11BlendState> m_blendState;

		std::unique_ptr<D3D11RasterizerState> m_rasterizerState;

		std::unique_ptr<D3D11DepthStencilState> m_depthStencilState;

		std::unique_ptr<D3D11SamplerState> m_samplerState;

		// Called at the end of init, once the device, swap chain, textures and states exist.
		bool initComponents();
	};
}
