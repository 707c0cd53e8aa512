#pragma once
#include <array>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Float4.h"
#include "engine/core/geometry/Mat4x4.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/types/Optional.h"
#include "engine/graphics2d/renderstate/RenderState.h"
#include "engine/graphics2d/shader/ConstantBuffer.h"
#include "engine/graphics2d/shader/Shader.h"
#include "engine/graphics2d/texture/Texture.h"
#include "engine/graphics3d/camera/Camera.h"
#include "engine/graphics3d/light/Light.h"
#include "engine/graphics3d/mesh/Mesh.h"

namespace brx
{
	// Opaque meshes drawn through the G-buffer, lit per pixel by up to 128 lights plus ambient,
	// fogged, darkened by the shadow map and composed into the 3D scene target. Every call only
	// records; the frame composition runs flush, accumulateLights and finalize (or clear) once per frame.
	class IDeferredRenderer
	{
	public:
		static constexpr uint32 LightCount = 128;

		virtual ~IDeferredRenderer() = default;

		virtual bool init() = 0;

		// No instance recorded this frame.
		[[nodiscard]] virtual bool isEmpty() = 0;

		// The geometry pass into the G-buffer; then a fresh frame.
		virtual void flush() = 0;

		// Drops the frame's records without drawing.
		virtual void clear() = 0;

		// The lighting pass; the shadow map is read only when shadowMapDrawn.
		virtual void accumulateLights(bool shadowMapDrawn) = 0;

		// Colour times light, then fog, into the 3D scene target.
		virtual void finalize() = 0;

		// indexCount is cut to the mesh's end; a start at or past it draws nothing.
		virtual void addMesh(const Mesh& mesh, uint32 startIndex, uint32 indexCount, const Optional<Texture>& texture, const Mat4x4& world, const ColorF& color) = 0;

		virtual void setBlendState(const BlendState& state) = 0;

		[[nodiscard]] virtual BlendState getBlendState() = 0;

		virtual void setRasterizerState(const RasterizerState& state) = 0;

		[[nodiscard]] virtual RasterizerState getRasterizerState() = 0;

		virtual void setDepthStencilState(const DepthStencilState& state) = 0;

		[[nodiscard]] virtual DepthStencilState getDepthStencilState() = 0;

		virtual void setStencilValue(uint8 value) = 0;

		[[nodiscard]] virtual uint8 getStencilValue() = 0;

		// Stage 0 vertex, 1 pixel; other stages and slots above 7 are ignored.
		virtual void setSamplerState(uint32 stage, uint32 slot, const SamplerState& state) = 0;

		// The stage's eight samplers: stage 0 vertex, any other value pixel.
		[[nodiscard]] virtual const SamplerState* getSamplerStates(uint32 stage) = 0;

		virtual void setScissorRect(const Rect& rect) = 0;

		[[nodiscard]] virtual Rect getScissorRect() = 0;

		virtual void setTexture(uint32 stage, uint32 slot, const Texture& texture) = 0;

		virtual bool beginVS(const VertexShader& shader) = 0;

		virtual void endVS() = 0;

		virtual bool beginPS(const PixelShader& shader) = 0;

		virtual void endPS() = 0;

		// rows must be 16-byte aligned and rowCount x 16 the buffer's size.
		virtual void setConstants(uint32 stage, uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, uint32 rowCount) = 0;

		// Recomputes getMatrices for the new scene size; drawing keeps the window's aspect ratio.
		virtual void resize(const Size& sceneSize) = 0;

		// Applies to the meshes recorded after it; the last one carries over to the next frame.
		virtual void setCamera(const Camera& camera) = 0;

		[[nodiscard]] virtual const Camera& getCamera() = 0;

		// The current camera's view-projection matrix, then its inverse.
		[[nodiscard]] virtual const std::array<Mat4x4, 2>& getMatrices() = 0;

		virtual void setFog(const Fog& fog) = 0;

		[[nodiscard]] virtual const Fog& getFog() = 0;

		virtual void setAmbientColor(const ColorF& color) = 0;

		[[nodiscard]] virtual const ColorF& getAmbientColor() = 0;

		// Slots 0 to 127; others are ignored.
		virtual void setLight(uint32 index, const Light& light) = 0;

		// Slots past 127 read as a switched-off light.
		[[nodiscard]] virtual const Light& getLight(uint32 index) = 0;

		// 0 plain copy, 1 the short edge search, other values the long one.
		virtual void setAntiAliasing(int32 mode) = 0;

		[[nodiscard]] virtual int32 getAntiAliasing() = 0;

		// Must match the shadow renderer's, which draws the map this one reads.
		virtual void setShadowLight(const ShadowLight& light) = 0;
	};
}
