#pragma once
#include "engine/core/geometry/Float4.h"
#include "engine/core/geometry/Mat4x4.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/types/Optional.h"
#include "engine/graphics2d/renderstate/RenderState.h"
#include "engine/graphics2d/shader/ConstantBuffer.h"
#include "engine/graphics2d/shader/Shader.h"
#include "engine/graphics2d/texture/Texture.h"
#include "engine/graphics3d/light/Light.h"
#include "engine/graphics3d/mesh/Mesh.h"

namespace brx
{
	// The depth of shadow-casting meshes seen from the shadow light, drawn into the shadow map
	// that the deferred lighting pass reads. Records like the deferred renderer; drawn first each frame.
	class IShadowRenderer
	{
	public:
		virtual ~IShadowRenderer() = default;

		virtual bool init() = 0;

		// No caster recorded this frame.
		[[nodiscard]] virtual bool isEmpty() = 0;

		// Draws the casters into the shadow map; then a fresh frame.
		virtual void flush() = 0;

		// Drops the frame's records without drawing.
		virtual void clear() = 0;

		// The texture keeps the signature parallel to the deferred renderer's and is not used.
		virtual void addMesh(const Mesh& mesh, uint32 startIndex, uint32 indexCount, const Optional<Texture>& texture, const Mat4x4& world) = 0;

		virtual void setBlendState(const BlendState& state) = 0;

		[[nodiscard]] virtual BlendState getBlendState() = 0;

		virtual void setRasterizerState(const RasterizerState& state) = 0;

		[[nodiscard]] virtual RasterizerState getRasterizerState() = 0;

		virtual void setDepthStencilState(const DepthStencilState& state) = 0;

		[[nodiscard]] virtual DepthStencilState getDepthStencilState() = 0;

		virtual void setStencilValue(uint8 value) = 0;

		[[nodiscard]] virtual uint8 getStencilValue() = 0;

		virtual void setSamplerState(uint32 stage, uint32 slot, const SamplerState& state) = 0;

		[[nodiscard]] virtual const SamplerState* getSamplerStates(uint32 stage) = 0;

		virtual void setScissorRect(const Rect& rect) = 0;

		[[nodiscard]] virtual Rect getScissorRect() = 0;

		virtual void setTexture(uint32 stage, uint32 slot, const Texture& texture) = 0;

		virtual bool beginVS(const VertexShader& shader) = 0;

		virtual void endVS() = 0;

		virtual bool beginPS(const PixelShader& shader) = 0;

		virtual void endPS() = 0;

		virtual void setConstants(uint32 stage, uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, uint32 rowCount) = 0;

		// The shadow map's size does not follow the scene's.
		virtual void resize(const Size& sceneSize) = 0;

		// Must match the deferred renderer's, which looks the map up with it.
		virtual void setShadowLight(const ShadowLight& light) = 0;
	};
}
