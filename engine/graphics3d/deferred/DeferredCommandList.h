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
#include "engine/graphics3d/stream/StateCommandList.h"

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
	class DeferredCommandList : public StateCommandList<DeferredCommandKind>
	{
	public:
		static constexpr uint32 MaxConstantRows = 4096;

		explicit DeferredCommandList(DeferredVariant variant);

		// Starts a frame with the opening records; states and the last camera carry over.
		void reset();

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

		[[nodiscard]] const Camera& lastCamera() const noexcept { return m_cameras.back(); }

		[[nodiscard]] const Array<Camera>& cameras() const noexcept { return m_cameras; }

		[[nodiscard]] int32 getVSMode() const noexcept { return m_vsMode; }

		[[nodiscard]] int32 getPSMode() const noexcept { return m_psMode; }

		[[nodiscard]] const Array<Float4>& constantRows() const noexcept { return m_constantRows; }

		[[nodiscard]] const Array<ConstantBufferBase>& constantBuffers() const noexcept { return m_keptConstantBuffers; }

	private:
		DeferredVariant m_variant;

		int32 m_vsMode = DeferredShaderMode::UnsetVS;

		int32 m_psMode;

		Array<Camera> m_cameras;

		Array<VertexShader> m_keptVertexShaders;

		Array<PixelShader> m_keptPixelShaders;

		Array<Float4> m_constantRows;

		Array<ConstantBufferBase> m_keptConstantBuffers;
	};
}
