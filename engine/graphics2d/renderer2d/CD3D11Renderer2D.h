/*
 * Declares the Direct3D 11 renderer behind the 2D drawing interface. The state setters and getters
 * pass straight to a Renderer2DCommandList, so states are recorded in step with draws rather than
 * set on the device at once. The transform is the exception: it is kept in this class, with a
 * stack for push and pop. Shapes get vertex and index room through reserve, which hands the same
 * command list to Renderer2DBatch so the batch can tell it where a new segment starts. The
 * recorded commands and the batch are what flush replays and uploads.
 */
#pragma once
#include <d3d11.h>
#include "engine/graphics2d/inputlayout/InputLayout.h"
#include "engine/graphics2d/renderer2d/IBrixRenderer2D.h"
#include "engine/graphics2d/renderer2d/Renderer2DBatch.h"
#include "engine/graphics2d/renderer2d/Renderer2DCommandList.h"

namespace brx
{
	class CD3D11Renderer2D final : public IBrixRenderer2D
	{
	public:
		CD3D11Renderer2D();

		~CD3D11Renderer2D() override;

		bool init() override;

		// Returns false unconditionally, so this renderer never reports that its work may be
		// skipped.
		bool canSkip() override { return false; }

		void flush() override;

		void discard() override;

		void pushTransform(const Mat3x2& transform) override;

		void popTransform() override;

		void setTransform(const Mat3x2& transform) override;

		// Read from m_currentTransform rather than from the command list, unlike depth and the
		// render states below.
		Mat3x2 getTransform() override { return m_currentTransform; }

		void setDepth(uint16 depth) override { m_commands.setDepth(depth); }

		uint16 getDepth() override { return m_commands.getDepth(); }

		// Answered by the command list rather than worked out from m_currentTransform here.
		float getMaxScale() override { return m_commands.getMaxScale(); }

		void setBlendState(const BlendState& state) override { m_commands.setBlendState(state); }

		BlendState getBlendState() override { return m_commands.getBlendState(); }

		void setRasterizerState(const RasterizerState& state) override { m_commands.setRasterizerState(state); }

		RasterizerState getRasterizerState() override { return m_commands.getRasterizerState(); }

		void setDepthStencilState(const DepthStencilState& state) override { m_commands.setDepthStencilState(state); }

		DepthStencilState getDepthStencilState() override { return m_commands.getDepthStencilState(); }

		void setStencilValue(uint8 value) override { m_commands.setStencilValue(value); }

		uint8 getStencilValue() override { return m_commands.getStencilValue(); }

		void setSamplerState(uint32 stage, uint32 slot, const SamplerState& state) override { m_commands.setSamplerState(stage, slot, state); }

		// Copies out all eight slots of one stage at once, matching the fixed array size in the
		// interface.
		std::array<SamplerState, 8> getSamplerStates(uint32 stage) override { return m_commands.getSamplerStates(stage); }

		void setScissorRect(const Rect& rect) override { m_commands.setScissorRect(rect); }

		Rect getScissorRect() override { return m_commands.getScissorRect(); }

		void setTexture(uint32 stage, uint32 slot, const Texture& texture) override { m_commands.setTexture(stage, slot, texture); }

		void setRenderTarget(const RenderTexture& target) override { m_commands.setRenderTarget(target); }

		RenderTexture getRenderTarget() override { return m_commands.getRenderTarget(); }

		bool setCustomVS(const VertexShader& shader) override { return m_commands.setCustomVS(shader); }

		void resetCustomVS() override { m_commands.resetCustomVS(); }

		// The texture goes on as a pointer, and the overload without one passes nullptr, so the
		// command list tells the two cases apart by null.
		bool drawQuadsCustomVS(uint32 count, const Texture& texture) override { return m_commands.drawQuadsCustomVS(count, &texture); }

		bool drawQuadsCustomVS(uint32 count) override { return m_commands.drawQuadsCustomVS(count, nullptr); }

		bool setCustomPS(const PixelShader& shader) override { return m_commands.setCustomPS(shader); }

		void resetCustomPS() override { m_commands.resetCustomPS(); }

		// data is only passed on. The interface asks for it 16-byte aligned, with rows counting
		// 16-byte rows, so rows 2 covers 32 bytes.
		void setConstants(uint32 stage, uint32 slot, const ConstantBufferBase& buffer, const void* data, uint32 rows) override
		{
			m_commands.setConstants(stage, slot, buffer, data, rows);
		}

		void drawTriangle(const Triangle& triangle, const Color& c0, const Color& c1, const Color& c2) override;

		void drawTriangle(const Triangle& triangle, const Color& color) override;

		void drawLine(const Float2& begin, const Float2& end, float thickness, const Color& beginColor, const Color& endColor) override;

		void drawRect(const FloatRect& rect, const Color& c0, const Color& c1, const Color& c2, const Color& c3) override;

		void drawRect(const FloatRect& rect, const Color& color) override;

		void drawRectFrame(const FloatRect& inner, float thickness, const Color& color) override;

		void drawCircle(const Float2& center, float radius, uint32 quality, const Color& color) override;

		void drawCircleFrame(const Float2& center, float innerRadius, float thickness, const Color& color) override;

		void drawCirclePie(const Float2& center, float radius, float startAngle, float angle, const Color& color) override;

		void drawCircleArc(const Float2& center, float innerRadius, float startAngle, float angle, float thickness, const Color& color) override;

		void drawEllipse(const Float2& center, float radiusX, float radiusY, const Color& color) override;

		void drawEllipseFrame(const Float2& center, float innerRadiusX, float innerRadiusY, float thickness, const Color& color) override;

		void drawQuad(const FloatQuad& quad, const Color& c0, const Color& c1, const Color& c2, const Color& c3) override;

		void drawQuad(const FloatQuad& quad, const Color& color) override;

		void drawLineString(const Vec2* points, uint32 count, const Optional<Float2>& offset, float thickness, const Color& color, bool closed) override;

		void drawPolygonTransformed(const Array<const Vec2*>& points, float sine, float cosine, const Float2& offset,
			const Array<uint32>& indices, const Color* colors, uint32 colorCount) override;

		void drawPolygonTransformed(const Array<Vec2>& points, float sine, float cosine, const Float2& offset,
			const Array<uint32>& indices, const Color* colors, uint32 colorCount) override;

		void drawPolygon(const Array<const Vec2*>& points, const Optional<Float2>& offset, const Array<uint32>& indices, const Color* colors, uint32 colorCount) override;

		void drawPolygon(const Array<Vec2>& points, const Optional<Float2>& offset, const Array<uint32>& indices, const Color* colors, uint32 colorCount) override;

		void drawTexturedQuad(const Texture& texture, const FloatQuad& quad, const FloatRect& uv, const Color& color) override;

		void drawTexturedRect(const Texture& texture, const FloatRect& rect, const FloatRect& uv, const Color& color) override;

		void drawVertices(const Optional<Texture>& texture, const VertexList2D& list, uint32 firstIndex, uint32 indexCount,
			const Optional<Float2>& offset, const Optional<Color>& color) override;

		void drawVertices(const Optional<Texture>& texture, const VertexList2D& list, const Optional<Float2>& offset, const Optional<Color>& color) override;

		Texture getCircleTexture() override { return m_circleTexture; }

		Texture getBoxShadowTexture() override { return m_boxShadowTexture; }

		// What the flush will replay and upload; tests read them.
		[[nodiscard]] const Renderer2DCommandList& getCommandList() const noexcept { return m_commands; }

		// Unlike getCommandList, this hands out a writable reference, so a test can act on the
		// batch, for example through failNextMapForTest.
		[[nodiscard]] Renderer2DBatch& getBatch() noexcept { return m_batch; }

	private:
		// Held as plain pointers that start at null, unlike the batch's buffers, which are held in
		// ComPtr.
		ID3D11Device* m_device = nullptr;

		ID3D11DeviceContext* m_context = nullptr;

		InputLayout m_spriteLayout;

		InputLayout m_emptyLayout;

		// getCircleTexture and getBoxShadowTexture return copies of these Texture objects.
		Texture m_circleTexture;

		Texture m_boxShadowTexture;

		Renderer2DBatch m_batch;

		Renderer2DCommandList m_commands;

		// Goes with m_vsConstantsCopy below, whose layout is the sprite vertex shader's two float4
		// rows.
		ConstantBufferBase m_vsConstants;

		// The two float4 rows of the sprite vertex shader's transform.
		struct alignas(16) SpriteConstants
		{
			// alignas(16) on the struct meets the 16-byte alignment the interface asks of constant
			// data, and the two rows make 32 bytes, exactly two 16-byte rows.
			float row0[4];

			float row1[4];
		} m_vsConstantsCopy = {};

		Array<Mat3x2> m_transformStack;

		// What getTransform returns. It is held here rather than in m_commands, unlike depth and
		// the render states.
		Mat3x2 m_currentTransform;

		// The id of the back buffer, which stands for the screen as a render target.
		uint32 m_screenId = 0;

		// The pixel mode of the last texture drawn, so that its format is asked once per change.
		uint32 m_formatCacheId = ~0u;

		// Pairs with m_formatCacheId. The ~0u start means the first texture misses the cache
		// unless its id happens to be ~0u.
		Renderer2DPSMode m_formatCacheMode = Renderer2DPSMode::Texture;

		// Working arrays kept as members, so their storage can carry over from one call to the
		// next instead of being allocated each time.
		Array<Float2> m_cleanedPoints;

		Array<Float2> m_joinPoints;

		// On false, the batch has changed nothing and out is left unwritten, so the caller has no
		// room to write into. On true, baseVertex is the number of vertices already in the current
		// segment: with 100 there, a shape's local index 2 must be written as 102.
		[[nodiscard]] bool reserve(uint32 vertexCount, uint32 indexCount, Renderer2DReservation& out)
		{
			return m_batch.reserve(vertexCount, indexCount, m_commands, out);
		}

		// Binds the texture to pixel slot 0 and gives the mode its format draws with.
		[[nodiscard]] Renderer2DPSMode useTexture(const Texture& texture);

		// One vertex per point, moved by transform, and the given triangle indices.
		template <class Points, class Transform>
		void drawPoints(const Points& points, const Array<uint32>& indices, const Color* colors, uint32 colorCount, Transform transform);

		void resetFrame();

		void uploadConstants(const Mat3x2& transform, float projX, float projY, uint16 depth);
	};

	namespace detail
	{
		// Segment counts of circular shapes for a radius already scaled to pixels.
		[[nodiscard]] uint32 SteppedSegmentCount(float scaledRadius) noexcept;

		[[nodiscard]] uint32 PlainSegmentCount(float scaledRadius) noexcept;

		[[nodiscard]] uint32 ArcSegmentCount(float scaledRadius, float angle) noexcept;

		// The 2D renderer of the running engine; null without one.
		[[nodiscard]] IBrixRenderer2D* Renderer2D() noexcept;
	}
}
