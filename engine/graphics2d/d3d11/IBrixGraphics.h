#pragma once
#include <d3d11.h>
#include "engine/core/geometry/Point.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class D3D11Device;
	class Core11SwapChain;
	class D3D11RenderTarget;
	class D3D11BlendState;
	class D3D11RasterizerState;
	class D3D11DepthStencilState;
	class D3D11SamplerState;

	// The Direct3D 11 device, the swap chain, the frame's targets and the state caches.
	// The getters return null before init has made their object.
	class IBrixGraphics
	{
	public:
		virtual ~IBrixGraphics() = default;

		virtual bool init() = 0;

		[[nodiscard]] virtual D3D11Device* getDevice() = 0;

		[[nodiscard]] virtual DXGI_SAMPLE_DESC getMSAA() = 0;

		[[nodiscard]] virtual Core11SwapChain* getSwapChain() = 0;

		[[nodiscard]] virtual D3D11RenderTarget* getRenderTarget() = 0;

		[[nodiscard]] virtual D3D11BlendState* getBlendState() = 0;

		[[nodiscard]] virtual D3D11RasterizerState* getRasterizerState() = 0;

		[[nodiscard]] virtual D3D11DepthStencilState* getDepthStencilState() = 0;

		[[nodiscard]] virtual D3D11SamplerState* getSamplerState() = 0;

		// False ends the frame loop.
		virtual bool present() = 0;

		virtual void clear() = 0;

		virtual bool resizeBuffers(const Size& size) = 0;

		virtual bool render() = 0;

		virtual bool render2D() = 0;
	};
}
