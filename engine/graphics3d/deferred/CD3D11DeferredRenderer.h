/*
 * Declares the D3D11 deferred renderer. IDeferredRenderer's render-state calls go straight into
 * the G-buffer DeferredPass command list. Fog, ambient, lights, the shadow light and the
 * anti-aliasing mode are kept in fields that the lighting and compose passes read. The nested
 * structs fix the byte layout of the lighting pass's constant blocks, and the extra accessors let
 * tests read the recorded commands, instances and packed constants.
 */
#pragma once
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics3d/deferred/DeferredPass.h"
#include "engine/graphics3d/deferred/IDeferredRenderer.h"

namespace brx
{
	class CD3D11DeferredRenderer final : public IDeferredRenderer
	{
	public:
		// vscbLightAccumulation.
		struct LightVSConstants
		{
			Mat4x4 viewMatrix;

			float tanHalfFOV = 0.0f;

			float viewAspect = 0.0f;

			// Pads the block to 80 bytes, a whole number of 16-byte rows.
			float unused[2] = {};
		};

		// One entry of g_lights.
		struct ShaderLight
		{
			// Holds the unit direction for directional entries and the position for point entries;
			// packLights always writes w as 0.
			Float4 position;

			Float4 diffuseColor;

			// Written only for point lights, from attenuation[0] to [2]; directional entries leave
			// it as it was.
			Float4 attenuation;
		};

		// pscbLightAccumulation.
		struct LightPSConstants
		{
			// Directional entries come first, then points; only the first numberOfLights entries
			// are written this frame.
			ShaderLight lights[LightCount];

			Float4 ambientColor;

			float cameraPosition[3] = {};

			uint32 numberOfDirectionalLights = 0;

			uint32 numberOfLights = 0;

			// Pads numberOfLights out to a full 16-byte row, so fogParam starts on a row boundary.
			uint32 unused[3] = {};

			Float4 fogParam;

			// Set to 1 only when the shadow map was drawn and the shadow light is enabled.
			uint32 hasShadowLight = 0;

			float shadowLightNormal[3] = {};

			Mat4x4 lightViewProjectionMatrix;

			float shadowTextureUVDelta[2] = {};

			uint32 tail[2] = {};
		};

		// Every group fills whole 16-byte rows: 128 x 48 + 5 x 16 + 64 + 16 = 6304, and 64 + 16 =
		// 80. Adding or reordering a field fails this assert instead of silently shifting the data
		// the shader reads.
		static_assert(sizeof(LightVSConstants) == 80 && sizeof(LightPSConstants) == 6304);

		CD3D11DeferredRenderer();

		~CD3D11DeferredRenderer() override;

		bool init() override;

		// Empty means no instance was reserved; records such as a camera or a state change alone
		// don't count.
		bool isEmpty() override { return m_pass.isEmpty(); }

		void flush() override;

		// Drops both the records and the instances; the last camera still carries over through the
		// list's reset.
		void clear() override { m_pass.reset(); }

		void accumulateLights(bool shadowMapDrawn) override;

		void finalize() override;

		void addMesh(const Mesh& mesh, uint32 startIndex, uint32 indexCount, const Optional<Texture>& texture, const Mat4x4& world, const ColorF& color) override;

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

		void setConstants(uint32 stage, uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, uint32 rowCount) override
		{
			m_pass.commands().addConstants(stage, slot, buffer, rows, rowCount);
		}

		void resize(const Size& sceneSize) override;

		void setCamera(const Camera& camera) override;

		// After a reset this is the camera carried over from the last frame, or a default Camera
		// before any setCamera.
		const Camera& getCamera() override { return m_pass.commands().lastCamera(); }

		const std::array<Mat4x4, 2>& getMatrices() override { return m_matrices; }

		void setFog(const Fog& fog) override { m_fog = fog; }

		const Fog& getFog() override { return m_fog; }

		void setAmbientColor(const ColorF& color) override { m_ambient = color; }

		const ColorF& getAmbientColor() override { return m_ambient; }

		void setLight(uint32 index, const Light& light) override;

		const Light& getLight(uint32 index) override;

		void setAntiAliasing(int32 mode) override { m_antiAliasing = mode; }

		int32 getAntiAliasing() override { return m_antiAliasing; }

		void setShadowLight(const ShadowLight& light) override { m_shadowLight = light; }

		// For tests and the benchmark.
		[[nodiscard]] const DeferredCommandList& getCommandList() const noexcept { return m_pass.commands(); }

		[[nodiscard]] InstanceStream& getInstanceStream() noexcept { return m_pass.instances(); }

		[[nodiscard]] const LightPSConstants& getLightConstants() const noexcept { return *m_lightPS; }

		// Fills the lighting pass's pixel constants as accumulateLights does, without drawing.
		void packLights(bool shadowMapDrawn, const Size& shadowMapSize);

		// The engine pixel shader of the lighting pass for a fog type.
		[[nodiscard]] static uint32 LightPixelShader(int32 fogType) noexcept;

		// The view-projection matrix the geometry pass drew with last.
		[[nodiscard]] const Mat4x4& getDrawMatrix() const noexcept { return m_meshVSCopy; }

		// Draw calls of the last flush.
		[[nodiscard]] int32 lastDrawCount() const noexcept { return m_lastDrawCount; }

	private:
		// In the G-buffer variant the pixel modes are 0 untextured, 1 textured, 2 custom and 3
		// unset.
		DeferredPass m_pass{ DeferredVariant::GBuffer };

		// Holds one view-projection matrix, rewritten at each camera record during flush.
		ConstantBufferBase m_meshVS;

		ConstantBufferBase m_meshPS;

		ConstantBufferBase m_lightVSBuffer;

		ConstantBufferBase m_lightPSBuffer;

		ConstantBufferBase m_finalizeBuffer;

		// The light entries again, as a buffer view the lighting pass loops over.
		ComPtr<ID3D11Buffer> m_lightTable;

		ComPtr<ID3D11ShaderResourceView> m_lightTableView;

		// The last view-projection matrix uploaded during flush, which getDrawMatrix returns.
		Mat4x4 m_meshVSCopy;

		Float4 m_meshPSCopy;

		LightVSConstants m_lightVS;

		// Over 6 KB: kept off the object so the engine's component table stays small.
		std::unique_ptr<LightPSConstants> m_lightPS;

		Float4 m_finalizeCopy;

		// Index 0 is the view-projection matrix and index 1 its inverse; only setCamera and resize
		// recompute them.
		std::array<Mat4x4, 2> m_matrices;

		Fog m_fog;

		// The default ambient is a 0.1 grey, gamma adjusted when packed.
		ColorF m_ambient = ColorF(0.1, 0.1, 0.1, 1.0);

		std::array<Light, LightCount> m_lights;

		// What an index past the table reads.
		Light m_outOfRange;

		int32 m_antiAliasing = 1;

		ShadowLight m_shadowLight;

		int32 m_lastDrawCount = 0;

		void updateMatrices(double aspect);
	};
}
