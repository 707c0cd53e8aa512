#pragma once
#include <array>
#include "engine/core/geometry/Float4.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/types/Array.h"
#include "engine/graphics2d/renderstate/RenderState.h"
#include "engine/graphics2d/shader/ConstantBuffer.h"
#include "engine/graphics2d/shader/Shader.h"
#include "engine/graphics2d/texture/Texture.h"
#include "engine/graphics3d/camera/Camera.h"
#include "engine/graphics3d/mesh/Mesh.h"
#include "engine/graphics3d/stream/Renderer3DCommand.h"

namespace brx
{
	enum class DeferredCommandKind : int32
	{
		None = 0,
		UploadInstances = 1,
		Camera = 2,
		Mesh = 3,
		Draw = 4,
		Blend = 5,
		Rasterizer = 6,
		DepthStencil = 7,
		StencilValue = 8,
		Scissor = 9,
		VSSampler = 10,
		PSSampler = 11,
		VSTexture = 12,
		PSTexture = 13,
		VSMode = 14,
		PSMode = 15,
		CustomVS = 16,
		CustomPS = 17,
		Constants = 18,
	};

	// The G-buffer list and the shadow-map list differ only in their pixel-shader modes and depth test.
	enum class DeferredVariant
	{
		GBuffer,
		Shadow,
	};

	namespace DeferredShaderMode
	{
		inline constexpr int32 Engine = 0;

		// The vertex stage's custom and unset values, for both variants.
		inline constexpr int32 CustomVS = 1;
		inline constexpr int32 UnsetVS = 2;

		// G-buffer pixel modes: 0 untextured, 1 textured.
		inline constexpr int32 Textured = 1;

		[[nodiscard]] constexpr int32 CustomPS(const DeferredVariant variant) noexcept
		{
			return variant == DeferredVariant::GBuffer ? 2 : 1;
		}

		[[nodiscard]] constexpr int32 UnsetPS(const DeferredVariant variant) noexcept
		{
			return variant == DeferredVariant::GBuffer ? 3 : 2;
		}
	}

	// What one of the deferred-style renderers is asked to draw in a frame, with the render
	// state in force, and references to every resource a record names until the next reset.
	class DeferredCommandList : public Renderer3DCommandList
	{
	public:
		static constexpr uint32 SlotCount = 8;

		static constexpr uint32 MaxConstantRows = 4096;

		explicit DeferredCommandList(DeferredVariant variant);

		// Starts a frame with the opening records; states and the last camera carry over.
		void reset();

		void setBlendState(const BlendState& state);

		void setRasterizerState(const RasterizerState& state);

		void setDepthStencilState(const DepthStencilState& state);

		void setStencilValue(uint8 value);

		void setScissorRect(const Rect& rect);

		// Stage 0 vertex, 1 pixel; other stages and slots above 7 are ignored.
		void setSamplerState(uint32 stage, uint32 slot, const SamplerState& state);

		void setTexture(uint32 stage, uint32 slot, const Texture& texture);

		void bindMesh(const Mesh& mesh);

		// Merges with the draw before when nothing was recorded in between and the range is the same.
		void pushDraw(uint32 startIndex, uint32 indexCount, int32 vsMode, int32 psMode);

		// False, recording nothing, while a custom shader of that stage is active.
		bool beginVS(const VertexShader& shader);

		void endVS();

		bool beginPS(const PixelShader& shader);

		void endPS();

		void addConstants(uint32 stage, uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, uint32 rowCount);

		void addCamera(const Camera& camera);

		[[nodiscard]] DeferredVariant variant() const noexcept { return m_variant; }

		[[nodiscard]] BlendState getBlendState() const noexcept { return m_blend; }

		[[nodiscard]] RasterizerState getRasterizerState() const noexcept { return m_rasterizer; }

		[[nodiscard]] DepthStencilState getDepthStencilState() const noexcept { return m_depthStencil; }

		[[nodiscard]] uint8 getStencilValue() const noexcept { return m_stencilValue; }

		[[nodiscard]] Rect getScissorRect() const noexcept { return m_scissor; }

		[[nodiscard]] const SamplerState* getSamplerStates(const uint32 stage) const noexcept
		{
			return stage == 0 ? m_vsSamplers.data() : m_psSamplers.data();
		}

		[[nodiscard]] const Camera& lastCamera() const noexcept { return m_cameras.back(); }

		[[nodiscard]] const Array<Camera>& cameras() const noexcept { return m_cameras; }

		[[nodiscard]] int32 getVSMode() const noexcept { return m_vsMode; }

		[[nodiscard]] int32 getPSMode() const noexcept { return m_psMode; }

		[[nodiscard]] const Array<Float4>& constantRows() const noexcept { return m_constantRows; }

		[[nodiscard]] const Array<ConstantBufferBase>& constantBuffers() const noexcept { return m_keptConstantBuffers; }

		[[nodiscard]] size_t keptTextureCount() const noexcept { return m_keptTextures.size(); }

	private:
		DeferredVariant m_variant;

		BlendState m_blend = BlendState::FromUInt32(0x22082628);

		RasterizerState m_rasterizer = RasterizerState::FromUInt64(0x0F);

		DepthStencilState m_depthStencil = DepthStencilState::FromPreset(1);

		uint8 m_stencilValue = 0;

		Rect m_scissor;

		std::array<SamplerState, SlotCount> m_vsSamplers;

		std::array<SamplerState, SlotCount> m_psSamplers;

		std::array<uint32, SlotCount> m_vsTextureIds = {};

		std::array<uint32, SlotCount> m_psTextureIds = {};

		int32 m_vsMode = DeferredShaderMode::UnsetVS;

		int32 m_psMode;

		uint32 m_meshId = 0;

		Array<Camera> m_cameras;

		Array<Texture> m_keptTextures;

		Array<Mesh> m_keptMeshes;

		Array<VertexShader> m_keptVertexShaders;

		Array<PixelShader> m_keptPixelShaders;

		Array<Float4> m_constantRows;

		Array<ConstantBufferBase> m_keptConstantBuffers;

		void push(DeferredCommandKind kind, uint32 p0 = 0, uint32 p1 = 0, uint32 p2 = 0, uint32 p3 = 0)
		{
			Renderer3DCommandList::push(static_cast<int32>(kind), p0, p1, p2, p3);
		}

		void pushSampler(uint32 stage, uint32 slot);
	};
}
