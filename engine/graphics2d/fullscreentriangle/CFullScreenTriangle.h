#pragma once
#include <array>
#include <d3d11.h>
#include "engine/core/types/Optional.h"
#include "engine/graphics2d/fullscreentriangle/IBrixFullScreenTriangle.h"
#include "engine/graphics2d/inputlayout/InputLayout.h"
#include "engine/graphics2d/shader/ConstantBuffer.h"

namespace brx
{
	class D3D11RenderTarget;

	class CFullScreenTriangle final : public IBrixFullScreenTriangle
	{
	public:
		CFullScreenTriangle();

		bool init() override;

		void copySceneToBackBuffer() override;

		void copySceneToPostEffect() override;

		void applyPostEffect() override;

		void copySceneToForward() override;

		void drawLightPass() override;

		void drawCompose() override;

		void copyForwardToScene() override;

	private:
		ID3D11DeviceContext* m_context = nullptr;

		// Empty: the vertex shader makes the triangle from the vertex index alone.
		InputLayout m_inputLayout;

		ConstantBufferBase m_constants;

		alignas(16) std::array<float, 4> m_constantData = {};

		// Opaque blending, no culling, no depth: the common state of every pass.
		void setCommonStates();

		void setEngineShaders(const Optional<uint32>& pixelShader, bool setVertexShader);

		void drawTriangle();

		// Copies of a possibly multisampled scene: the engine shader for 1, 2 or 4 samples.
		void copyScene(void (D3D11RenderTarget::*bindTargets)(), uint32 firstPixelShader);

		// The light and composition passes sample point-exact only at full render scale.
		void setDeferredSamplers();
	};

	namespace detail
	{
		// firstShader for one sample, the next two for 2 and 4; none for other counts.
		[[nodiscard]] Optional<uint32> ResolvePixelShader(uint32 firstShader, uint32 sampleCount) noexcept;

		// Engine pixel shader of the 3D result's copy for an anti-aliasing mode.
		[[nodiscard]] uint32 ForwardCopyPixelShader(int32 antialiasing) noexcept;
	}
}
