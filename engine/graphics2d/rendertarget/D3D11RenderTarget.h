#pragma once
#include <d3d11.h>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/graphics2d/rendertarget/FrameTexture.h"

namespace brx
{
	// The textures one frame is drawn into, and one binding per pass between them.
	class D3D11RenderTarget
	{
	public:
		D3D11RenderTarget() = default;

		D3D11RenderTarget(const D3D11RenderTarget&) = delete;

		D3D11RenderTarget& operator=(const D3D11RenderTarget&) = delete;

		~D3D11RenderTarget();

		bool init(const Size& size);

		// Also unbinds everything from the context: a bound view keeps the back buffer
		// referenced, and the swap chain refuses to resize a referenced buffer.
		void releaseTargets();

		bool resize(const Size& size);

		[[nodiscard]] Size getSize() const noexcept { return m_size; }

		void clear();

		void clearScene();

		void bindScene();

		void bindTarget(ID3D11RenderTargetView* rtv, const Size& size);

		void bindGBuffer();

		void bindLightPass();

		// The deferred renderer's light entries, bound with the lighting pass's inputs.
		void setLightTable(ID3D11ShaderResourceView* view) noexcept { m_lightTable = view; }

		void bindDeferredCompose();

		void bindForwardTarget();

		void bindShadowMap();

		void bindForwardToScene();

		void bindSceneToForward();

		void bindSceneToBackBuffer();

		void bindSceneToPostEffect();

		void bindPostEffectToBackBuffer();

		void setViewport(const Vec2& position, const Vec2& size);

		void restoreViewport();

		void setScaledViewport();

		[[nodiscard]] const FrameTexture& getBackBuffer() const noexcept { return m_backBuffer; }

		[[nodiscard]] const FrameTexture& getScene() const noexcept { return m_scene; }

		[[nodiscard]] const FrameTexture& getSceneDepth() const noexcept { return m_sceneDepth; }

		[[nodiscard]] const FrameTexture& getForwardTarget() const noexcept { return m_forwardTarget; }

		[[nodiscard]] const FrameTexture& getLightBuffer() const noexcept { return m_lightBuffer; }

		[[nodiscard]] const FrameTexture& getPostEffectSource() const noexcept { return m_postEffectSource; }

		[[nodiscard]] const ColorF& getBackground() const noexcept { return m_background; }

		[[nodiscard]] uint32 getScalePercent() const noexcept { return m_scalePercent; }

		[[nodiscard]] Size getShadowSize() const noexcept { return m_shadowSize; }

	private:
		ID3D11Device* m_device = nullptr;

		ID3D11DeviceContext* m_context = nullptr;

		FrameTexture m_backBuffer;

		FrameTexture m_scene;

		FrameTexture m_sceneDepth;

		FrameTexture m_gBufferColor;

		FrameTexture m_gBufferDepth;

		FrameTexture m_gBufferNormal;

		FrameTexture m_lightBuffer;

		FrameTexture m_forwardTarget;

		FrameTexture m_depth3D;

		FrameTexture m_shadowMap;

		ID3D11ShaderResourceView* m_lightTable = nullptr;

		FrameTexture m_postEffectSource;

		D3D11_VIEWPORT m_viewport = {};

		Size m_size;

		ColorF m_background = ColorF(11 / 255.0, 22 / 255.0, 33 / 255.0, 1.0);

		uint32 m_scalePercent = 100;

		Size m_shadowSize = Size(1024, 1024);

		bool createSizedTargets();

		void bind(std::initializer_list<ID3D11RenderTargetView*> targets, ID3D11DepthStencilView* depthStencil,
			std::initializer_list<ID3D11ShaderResourceView*> inputs, const Size& viewportSize);

		void unbindInputs();
	};

	namespace detail
	{
		// The light buffer's size: each side times the square root of the area percentage, at least 4.
		[[nodiscard]] Size ScaledSize(const Size& size, uint32 scalePercent) noexcept;
	}
}
