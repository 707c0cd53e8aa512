/*
 * Declares the abstract 2D renderer that engine code draws through, and the four-corner quad it
 * takes. Every member but the destructor is pure virtual, and the class holds no data, so all
 * state lives in an implementation. Each render state has a setter and a getter that reads it
 * back, which lets a caller save a state, change it and then restore it. Shapes use float
 * coordinates with either one colour or one colour per corner or vertex. CD3D11Renderer2D passes
 * the state calls on to its command list.
 */
#pragma once
#include <array>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/FloatRect.h"
#include "engine/core/geometry/Mat3x2.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/geometry/Triangle.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Optional.h"
#include "engine/core/types/Types.h"
#include "engine/graphics2d/renderer2d/Vertex2D.h"
#include "engine/graphics2d/renderstate/RenderState.h"
#include "engine/graphics2d/shader/ConstantBuffer.h"
#include "engine/graphics2d/shader/Shader.h"
#include "engine/graphics2d/texture/Texture.h"

namespace brx
{
	// Corners p0..p3: top-left, top-right, bottom-right, bottom-left for a turned rectangle.
	struct FloatQuad
	{
		// Four free corners rather than an axis-aligned box, so a quad can be turned or skewed.
		Float2 p[4];
	};

	// The batched 2D renderer. Drawing only records; the graphics component flushes once per frame.
	class IBrixRenderer2D
	{
	public:
		// Virtual, so a renderer deleted through this interface runs its implementation's
		// destructor.
		virtual ~IBrixRenderer2D() = default;

		virtual bool init() = 0;

		// CD3D11Renderer2D always answers false.
		[[nodiscard]] virtual bool canSkip() = 0;

		virtual void flush() = 0;

		virtual void discard() = 0;

		// CD3D11Renderer2D keeps the transforms below in its own members, not in its command list.
		virtual void pushTransform(const Mat3x2& transform) = 0;

		virtual void popTransform() = 0;

		virtual void setTransform(const Mat3x2& transform) = 0;

		[[nodiscard]] virtual Mat3x2 getTransform() = 0;

		// Depth is 16-bit, and CD3D11Renderer2D stores it in the command list.
		virtual void setDepth(uint16 depth) = 0;

		[[nodiscard]] virtual uint16 getDepth() = 0;

		[[nodiscard]] virtual float getMaxScale() = 0;

		virtual void setBlendState(const BlendState& state) = 0;

		[[nodiscard]] virtual BlendState getBlendState() = 0;

		virtual void setRasterizerState(const RasterizerState& state) = 0;

		[[nodiscard]] virtual RasterizerState getRasterizerState() = 0;

		virtual void setDepthStencilState(const DepthStencilState& state) = 0;

		[[nodiscard]] virtual DepthStencilState getDepthStencilState() = 0;

		virtual void setStencilValue(uint8 value) = 0;

		[[nodiscard]] virtual uint8 getStencilValue() = 0;

		virtual void setSamplerState(uint32 stage, uint32 slot, const SamplerState& state) = 0;

		// Returns eight states per stage, so only slots 0 to 7 can be read back.
		[[nodiscard]] virtual std::array<SamplerState, 8> getSamplerStates(uint32 stage) = 0;

		virtual void setScissorRect(const Rect& rect) = 0;

		[[nodiscard]] virtual Rect getScissorRect() = 0;

		virtual void setTexture(uint32 stage, uint32 slot, const Texture& texture) = 0;

		virtual void setRenderTarget(const RenderTexture& target) = 0;

		[[nodiscard]] virtual RenderTexture getRenderTarget() = 0;

		// Returns whether the shader was taken; CD3D11Renderer2D returns the command list's
		// answer.
		virtual bool setCustomVS(const VertexShader& shader) = 0;

		virtual void resetCustomVS() = 0;

		// The overload without a texture binds none, and CD3D11Renderer2D passes that on as a null
		// pointer.
		virtual bool drawQuadsCustomVS(uint32 count, const Texture& texture) = 0;

		virtual bool drawQuadsCustomVS(uint32 count) = 0;

		virtual bool setCustomPS(const PixelShader& shader) = 0;

		virtual void resetCustomPS() = 0;

		// data must be 16-byte aligned; rows of 16 bytes.
		virtual void setConstants(uint32 stage, uint32 slot, const ConstantBufferBase& buffer, const void* data, uint32 rows) = 0;

		// One colour per triangle corner; the next overload uses one colour for all three.
		virtual void drawTriangle(const Triangle& triangle, const Color& c0, const Color& c1, const Color& c2) = 0;

		virtual void drawTriangle(const Triangle& triangle, const Color& color) = 0;

		virtual void drawLine(const Float2& begin, const Float2& end, float thickness, const Color& beginColor, const Color& endColor) = 0;

		// Colours clockwise from top-left.
		virtual void drawRect(const FloatRect& rect, const Color& c0, const Color& c1, const Color& c2, const Color& c3) = 0;

		virtual void drawRect(const FloatRect& rect, const Color& color) = 0;

		virtual void drawRectFrame(const FloatRect& inner, float thickness, const Color& color) = 0;

		// quality 0 automatic, 2 always the texture, other values always triangles.
		virtual void drawCircle(const Float2& center, float radius, uint32 quality, const Color& color) = 0;

		virtual void drawCircleFrame(const Float2& center, float innerRadius, float thickness, const Color& color) = 0;

		virtual void drawCirclePie(const Float2& center, float radius, float startAngle, float angle, const Color& color) = 0;

		virtual void drawCircleArc(const Float2& center, float innerRadius, float startAngle, float angle, float thickness, const Color& color) = 0;

		virtual void drawEllipse(const Float2& center, float radiusX, float radiusY, const Color& color) = 0;

		virtual void drawEllipseFrame(const Float2& center, float innerRadiusX, float innerRadiusY, float thickness, const Color& color) = 0;

		virtual void drawQuad(const FloatQuad& quad, const Color& c0, const Color& c1, const Color& c2, const Color& c3) = 0;

		virtual void drawQuad(const FloatQuad& quad, const Color& color) = 0;

		// Takes a raw pointer and a count rather than an Array, so the caller must keep count
		// points readable for the call.
		virtual void drawLineString(const Vec2* points, uint32 count, const Optional<Float2>& offset, float thickness, const Color& color, bool closed) = 0;

		// The rotation comes as a ready-made sine and cosine rather than an angle, and offset here
		// is required, unlike the Optional offset of drawPolygon.
		virtual void drawPolygonTransformed(const Array<const Vec2*>& points, float sine, float cosine, const Float2& offset,
			const Array<uint32>& indices, const Color* colors, uint32 colorCount) = 0;

		virtual void drawPolygonTransformed(const Array<Vec2>& points, float sine, float cosine, const Float2& offset,
			const Array<uint32>& indices, const Color* colors, uint32 colorCount) = 0;

		// The overloads take the same points either as pointers to Vec2 or as Vec2 values. indices
		// pick points by position, and colors holds colorCount entries.
		virtual void drawPolygon(const Array<const Vec2*>& points, const Optional<Float2>& offset, const Array<uint32>& indices, const Color* colors, uint32 colorCount) = 0;

		virtual void drawPolygon(const Array<Vec2>& points, const Optional<Float2>& offset, const Array<uint32>& indices, const Color* colors, uint32 colorCount) = 0;

		virtual void drawTexturedQuad(const Texture& texture, const FloatQuad& quad, const FloatRect& uv, const Color& color) = 0;

		virtual void drawTexturedRect(const Texture& texture, const FloatRect& rect, const FloatRect& uv, const Color& color) = 0;

		// firstIndex and indexCount select a run of the list's indices; the shorter overload below
		// takes no range.
		virtual void drawVertices(const Optional<Texture>& texture, const VertexList2D& list, uint32 firstIndex, uint32 indexCount,
			const Optional<Float2>& offset, const Optional<Color>& color) = 0;

		virtual void drawVertices(const Optional<Texture>& texture, const VertexList2D& list, const Optional<Float2>& offset, const Optional<Color>& color) = 0;

		// Textures the renderer holds for other code to reuse; CD3D11Renderer2D returns copies of
		// its members.
		[[nodiscard]] virtual Texture getCircleTexture() = 0;

		[[nodiscard]] virtual Texture getBoxShadowTexture() = 0;
	};
}
