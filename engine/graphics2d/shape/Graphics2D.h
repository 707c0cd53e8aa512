#pragma once
#include <array>
#include "engine/core/geometry/Mat3x2.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/types/Types.h"
#include "engine/graphics2d/renderer2d/Vertex2D.h"
#include "engine/graphics2d/renderstate/RenderState.h"

namespace brx
{
	namespace Graphics2D
	{
		void PushTransform(const Mat3x2& transform);

		void PopTransform();

		void SetDepth(uint16 depth);
	}

	// Pushes a transform for its lifetime; drawing inside is in the transformed space.
	class Transformer2D
	{
	public:
		// cursorToo also pushes the transform onto the cursor's stack, so that the
		// mouse is read in the same space as the drawing.
		explicit Transformer2D(const Mat3x2& transform, bool cursorToo = false);

		~Transformer2D();

		Transformer2D(const Transformer2D&) = delete;

		Transformer2D& operator=(const Transformer2D&) = delete;

	private:
		bool m_cursorToo = false;
	};

	// The whole 2D renderer state, taken and given back around drawing that must not see
	// or change the game's states (the GUI overlay of the frame).
	struct RenderState2D
	{
		Mat3x2 transform;

		BlendState blend = BlendState::FromUInt32(0x21102628);

		RasterizerState rasterizer = RasterizerState::FromUInt64(0x0F);

		DepthStencilState depthStencil = DepthStencilState(DepthStencilState::DepthOff, StencilState::None);

		Rect scissor;

		std::array<SamplerState, 8> vsSamplers = {};

		std::array<SamplerState, 8> psSamplers = {};

		uint16 depth = 0;

		uint8 stencilValue = 0;

		// 0 the 2D defaults (used around the GUI), 1 the same for 3D-like drawing.
		[[nodiscard]] static RenderState2D Preset(uint32 index);

		[[nodiscard]] static RenderState2D capture();

		// The renderer records only what differs, so giving back an unchanged state costs nothing.
		void apply() const;
	};

	namespace detail
	{
		// 16 vertices on a 4 x 4 grid and the 54 indices of its nine quads.
		[[nodiscard]] VertexList2D NineSlice(const float (&x)[4], const float (&y)[4], const float (&u)[4], const float (&v)[4], const Color& color);
	}
}
