/*
 * Declares the D3D11 forward renderer, an IForwardRenderer whose state setters pass straight to a
 * ForwardCommandList. Its add calls also fill an InstanceStream and a LineStream, and flush
 * replays the whole frame. It keeps CPU copies of the two shader constant blocks, four host-side
 * lights, cached camera matrices and the draw count of the last flush. These are exposed read-only
 * for tests and statistics.
 */
#pragma once
#include <d3d11.h>
#include "engine/graphics2d/inputlayout/InputLayout.h"
#include "engine/graphics3d/forward/ForwardCommandList.h"
#include "engine/graphics3d/forward/IForwardRenderer.h"
#include "engine/graphics3d/stream/InstanceStream.h"
#include "engine/graphics3d/stream/LineStream.h"

namespace brx
{
	// flush and the add calls use the context, layouts, streams and constant buffers that init
	// sets up.
	class CD3D11ForwardRenderer final : public IForwardRenderer
	{
	public:
		// vscbMesh0 and pscbMesh0 of the forward shaders.
		struct VSConstants
		{
			// The layout follows the shader block: 64 bytes of matrix, 16 of ambient and four
			// 48-byte lights make the asserted 272 bytes.
			Mat4x4 viewProjection;

			Float4 ambientColor;

			ShaderLight lights[ForwardCommandList::LightSlots];
		};

		// The 12-byte camera position and 4-byte fog type fill the first 16-byte row, then fog
		// parameters and fog colour take one row each, for 48 bytes.
		struct alignas(16) PSConstants
		{
			float cameraPosition[3] = {};

			uint32 fogType = 0;

			Float4 fogParam;

			Float4 fogColor;
		};

		static_assert(sizeof(VSConstants) == 272 && sizeof(PSConstants) == 48);

		CD3D11ForwardRenderer();

		~CD3D11ForwardRenderer() override;

		bool init() override;

		bool isEmpty() override;

		void flush() override;

		void clear() override;

		void addMesh(const Mesh& mesh, uint32 startIndex, uint32 indexCount, const Optional<Texture>& texture, const Mat4x4& world, const ColorF& color) override;

		void addLine(const Vec3& begin, const Vec3& end, const Color colors[2]) override;

		void addBillboards(const Mesh& mesh, const Array<Billboard>& billboards, uint32 first, uint32 count, const Optional<Texture>& texture) override;

		// These setters and getters pass through to the command list, which records each setter's
		// value for flush to replay.
		void setBlendState(const BlendState& state) override { m_commands.setBlendState(state); }

		BlendState getBlendState() override { return m_commands.getBlendState(); }

		void setRasterizerState(const RasterizerState& state) override { m_commands.setRasterizerState(state); }

		RasterizerState getRasterizerState() override { return m_commands.getRasterizerState(); }

		void setDepthStencilState(const DepthStencilState& state) override { m_commands.setDepthStencilState(state); }

		DepthStencilState getDepthStencilState() override { return m_commands.getDepthStencilState(); }

		void setStencilValue(uint8 value) override { m_commands.setStencilValue(value); }

		uint8 getStencilValue() override { return m_commands.getStencilValue(); }

		void setSamplerState(uint32 stage, uint32 slot, const SamplerState& state) override { m_commands.setSamplerState(stage, slot, state); }

		const SamplerState* getSamplerStates(uint32 stage) override { return m_commands.getSamplerStates(stage); }

		void setScissorRect(const Rect& rect) override { m_commands.setScissorRect(rect); }

		Rect getScissorRect() override { return m_commands.getScissorRect(); }

		void setTexture(uint32 stage, uint32 slot, const Texture& texture) override { m_commands.setTexture(stage, slot, texture); }

		bool beginVS(const VertexShader& shader) override { return m_commands.beginVS(shader); }

		void endVS() override { m_commands.endVS(); }

		bool beginPS(const PixelShader& shader) override { return m_commands.beginPS(shader); }

		void endPS() override { m_commands.endPS(); }

		void setConstants(uint32 stage, uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, uint32 rowCount) override
		{
			m_commands.setConstants(stage, slot, buffer, rows, rowCount);
		}

		// Also sets the viewport to the full scene and refreshes the cached matrices.
		void resize(const Size& sceneSize) override;

		void setCamera(const Camera& camera) override;

		// The last camera added this frame, or the one carried over by the last reset.
		const Camera& getCamera() override { return m_commands.lastCamera(); }

		void setViewport(const Rect& viewport) override { m_commands.setViewport(viewport); }

		Rect getViewport() override { return m_commands.getViewport(); }

		// Index 0 is the view-projection and 1 its inverse, both from the last setCamera or
		// resize.
		const std::array<Mat4x4, 2>& getMatrices() override { return m_matrices; }

		void setFog(const Fog& fog) override { m_commands.addFog(fog); }

		const Fog& getFog() override { return m_commands.lastFog(); }

		void setAmbientColor(const ColorF& color) override;

		ColorF getAmbientColor() override;

		void setLight(uint32 index, const Light& light) override;

		Light& getLight(uint32 index) override;

		// For tests and the frame statistics.
		[[nodiscard]] const ForwardCommandList& getCommandList() const noexcept { return m_commands; }

		[[nodiscard]] InstanceStream& getInstanceStream() noexcept { return m_instances; }

		[[nodiscard]] LineStream& getLineStream() noexcept { return m_lines; }

		[[nodiscard]] const VSConstants& getVSConstants() const noexcept { return m_vsCopy; }

		[[nodiscard]] const PSConstants& getPSConstants() const noexcept { return m_psCopy; }

		// Draw calls of the last flush.
		[[nodiscard]] int32 lastDrawCount() const noexcept { return m_lastDrawCount; }

	private:
		// Set in init from the shader device and context.
		ID3D11Device* m_device = nullptr;

		ID3D11DeviceContext* m_context = nullptr;

		InputLayout m_meshLayout;

		InputLayout m_lineLayout;

		// Holds the frame's records and every state value last set; it is reset at the end of each
		// flush.
		ForwardCommandList m_commands;

		InstanceStream m_instances;

		LineStream m_lines;

		ConstantBufferBase m_vsConstants;

		ConstantBufferBase m_psConstants;

		// CPU copies of the constant blocks, filled field by field during replay and uploaded
		// whole.
		VSConstants m_vsCopy;

		PSConstants m_psCopy;

		std::array<Mat4x4, 2> m_matrices;

		// Host copies returned by getLight; writes to them do not reach the command list.
		Light m_lightSlots[ForwardCommandList::LightSlots];

		// What an index past the four slots reads and writes.
		Light m_outOfRangeLight;

		// Used for the cached matrices until the first resize.
		double m_aspect = 4.0 / 3.0;

		int32 m_lastDrawCount = 0;

		[[nodiscard]] Size sceneSize() const;

		void resetFrame();

		void updateMatrices();

		void recordTexture(const Optional<Texture>& texture);
	};
}
