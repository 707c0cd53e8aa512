/*
 * Records shadow casters through one DeferredPass built in its Shadow variant, so the shadow
 * renderer records the same way the deferred renderer does. Every state setter and getter, the
 * shader begin/end pairs and setConstants pass straight to that pass's command list. init, isEmpty
 * and clear go to the pass itself. The shadow light is stored by setShadowLight, and the accessors
 * below let callers read the recorded commands, the instances and the light.
 */
#pragma once
#include "engine/graphics3d/deferred/DeferredPass.h"
#include "engine/graphics3d/shadow/IShadowRenderer.h"

namespace brx
{
	class CD3D11ShadowRenderer final : public IShadowRenderer
	{
	public:
		CD3D11ShadowRenderer();

		~CD3D11ShadowRenderer() override;

		// Succeeds only if the pass's own init succeeds; the renderer has no other setup here.
		bool init() override { return m_pass.init(); }

		bool isEmpty() override { return m_pass.isEmpty(); }

		void flush() override;

		// Resets the pass, which drops both its command records and its instances without drawing.
		void clear() override { m_pass.reset(); }

		void addMesh(const Mesh& mesh, uint32 startIndex, uint32 indexCount, const Optional<Texture>& texture, const Mat4x4& world) override;

		void setBlendState(const BlendState& state) override { m_pass.commands().setBlendState(state); }

		BlendState getBlendState() override { return m_pass.commands().getBlendState(); }

		void setRasterizerState(const RasterizerState& state) override { m_pass.commands().setRasterizerState(state); }

		RasterizerState getRasterizerState() override { return m_pass.commands().getRasterizerState(); }

		void setDepthStencilState(const DepthStencilState& state) override { m_pass.commands().setDepthStencilState(state); }

		DepthStencilState getDepthStencilState() override { return m_pass.commands().getDepthStencilState(); }

		void setStencilValue(uint8 value) override { m_pass.commands().setStencilValue(value); }

		uint8 getStencilValue() override { return m_pass.commands().getStencilValue(); }

		void setSamplerState(uint32 stage, uint32 slot, const SamplerState& state) override { m_pass.commands().setSamplerState(stage, slot, state); }

		const SamplerState* getSamplerStates(uint32 stage) override { return m_pass.commands().getSamplerStates(stage); }

		void setScissorRect(const Rect& rect) override { m_pass.commands().setScissorRect(rect); }

		Rect getScissorRect() override { return m_pass.commands().getScissorRect(); }

		void setTexture(uint32 stage, uint32 slot, const Texture& texture) override { m_pass.commands().setTexture(stage, slot, texture); }

		bool beginVS(const VertexShader& shader) override { return m_pass.commands().beginVS(shader); }

		void endVS() override { m_pass.commands().endVS(); }

		bool beginPS(const PixelShader& shader) override { return m_pass.commands().beginPS(shader); }

		void endPS() override { m_pass.commands().endPS(); }

		// Recorded under the command list's addConstants name, so the rows go in with the rest of
		// the frame's records in order.
		void setConstants(uint32 stage, uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, uint32 rowCount) override
		{
			m_pass.commands().addConstants(stage, slot, buffer, rows, rowCount);
		}

		// Left empty on purpose: the shadow map keeps its own size whatever the scene's size is.
		void resize(const Size&) override {}

		// Stores a copy, so later changes to the caller's light do not reach this renderer until
		// it is set again.
		void setShadowLight(const ShadowLight& light) override { m_shadowLight = light; }

		// For tests and the benchmark.
		[[nodiscard]] const DeferredCommandList& getCommandList() const noexcept { return m_pass.commands(); }

		// Non-const so tests can reserve instances or swap its GPU buffers directly.
		[[nodiscard]] InstanceStream& getInstanceStream() noexcept { return m_pass.instances(); }

		[[nodiscard]] const ShadowLight& getShadowLight() const noexcept { return m_shadowLight; }

	private:
		// Fixed to the Shadow variant at construction, and the renderer never changes it.
		DeferredPass m_pass{ DeferredVariant::Shadow };

		ConstantBufferBase m_meshVS;

		ConstantBufferBase m_lightPosition;

		Mat4x4 m_meshVSCopy;

		Float4 m_lightPositionCopy;

		ShadowLight m_shadowLight;
	};
}
