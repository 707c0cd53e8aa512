#pragma once
#include <array>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Float4.h"
#include "engine/core/geometry/Mat4x4.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Vec3.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Optional.h"
#include "engine/graphics2d/renderstate/RenderState.h"
#include "engine/graphics2d/shader/ConstantBuffer.h"
#include "engine/graphics2d/shader/Shader.h"
#include "engine/graphics2d/texture/Texture.h"
#include "engine/graphics3d/camera/Camera.h"
#include "engine/graphics3d/forward/Billboard.h"
#include "engine/graphics3d/light/Light.h"
#include "engine/graphics3d/mesh/Mesh.h"

namespace brx
{
	// Lit, optionally textured meshes, billboards and coloured lines drawn straight into the
	// 3D scene target with four lights, an ambient colour and fog. Every call only records;
	// the frame composition flushes (or clears) once per frame.
	class IForwardRenderer
	{
	public:
		virtual ~IForwardRenderer() = default;

		virtual bool init() = 0;

		// No instance and no line vertex recorded this frame.
		[[nodiscard]] virtual bool isEmpty() = 0;

		// Replays the frame's records into the 3D scene target, then starts the next frame.
		virtual void flush() = 0;

		// Drops the frame's records without drawing.
		virtual void clear() = 0;

		// indexCount is cut to the mesh's end; a start at or past it draws nothing.
		virtual void addMesh(const Mesh& mesh, uint32 startIndex, uint32 indexCount, const Optional<Texture>& texture, const Mat4x4& world, const ColorF& color) = 0;

		virtual void addLine(const Vec3& begin, const Vec3& end, const Color colors[2]) = 0;

		// The mesh's first six indices drawn once per billboard, facing the last camera.
		virtual void addBillboards(const Mesh& mesh, const Array<Billboard>& billboards, uint32 first, uint32 count, const Optional<Texture>& texture) = 0;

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

		virtual void resize(const Size& sceneSize) = 0;

		virtual void setCamera(const Camera& camera) = 0;

		[[nodiscard]] virtual const Camera& getCamera() = 0;

		virtual void setViewport(const Rect& viewport) = 0;

		[[nodiscard]] virtual Rect getViewport() = 0;

		// The last camera's view-projection and its inverse for the scene's aspect ratio.
		[[nodiscard]] virtual const std::array<Mat4x4, 2>& getMatrices() = 0;

		virtual void setFog(const Fog& fog) = 0;

		[[nodiscard]] virtual const Fog& getFog() = 0;

		// Display space.
		virtual void setAmbientColor(const ColorF& color) = 0;

		[[nodiscard]] virtual ColorF getAmbientColor() = 0;

		// Slots 0 to 3; any other index is ignored.
		virtual void setLight(uint32 index, const Light& light) = 0;

		// Slots 0 to 3; any other index reads a switched-off light that no slot shares.
		[[nodiscard]] virtual Light& getLight(uint32 index) = 0;
	};
}
