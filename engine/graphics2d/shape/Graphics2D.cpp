/*
 * Thin 2D helpers that act on the current 2D renderer when detail::Renderer2D returns one, and do
 * nothing otherwise. Transformer2D pairs a transform push in its constructor with a pop in its
 * destructor. RenderState2D reads the renderer's whole state and writes it back, and NineSlice
 * builds indexed vertices for a stretched image.
 */
#include "engine/graphics2d/shape/Graphics2D.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/input/Input.h"
#include "engine/graphics2d/renderer2d/CD3D11Renderer2D.h"

namespace brx
{
	namespace Graphics2D
	{
		void PushTransform(const Mat3x2& transform)
		{
			if (IBrixRenderer2D* const renderer = detail::Renderer2D())
			{
				renderer->pushTransform(transform);
			}
		}

		void PopTransform()
		{
			if (IBrixRenderer2D* const renderer = detail::Renderer2D())
			{
				renderer->popTransform();
			}
		}

		void SetDepth(const uint16 depth)
		{
			if (IBrixRenderer2D* const renderer = detail::Renderer2D())
			{
				renderer->setDepth(depth);
			}
		}
	}

	// With cursorToo, the mouse transform stack is pushed as well, but only while the engine
	// exists.
	Transformer2D::Transformer2D(const Mat3x2& transform, const bool cursorToo)
		: m_cursorToo(cursorToo)
	{
		Graphics2D::PushTransform(transform);
		if (m_cursorToo && BrixEngine::Exists())
		{
			Mouse::PushTransform(transform);
		}
	}

	// Uses the flag saved at construction, so the mouse stack is popped exactly when it was
	// pushed.
	Transformer2D::~Transformer2D()
	{
		Graphics2D::PopTransform();
		if (m_cursorToo && BrixEngine::Exists())
		{
			Mouse::PopTransform();
		}
	}

	// Builds two presets once, on first use; any index above 1 falls back to preset 0.
	RenderState2D RenderState2D::Preset(const uint32 index)
	{
		static const std::array<RenderState2D, 2> presets = [] {
			std::array<RenderState2D, 2> table;
			for (uint32 i = 0; i < 2; ++i)
			{
				RenderState2D& s = table[i];
				s.blend = BlendState::FromUInt32(0x22082629);
				// The presets differ in rasterizer value and depth-stencil preset; preset 1 also
				// gives the first four pixel samplers a different sampler value.
				s.rasterizer = RasterizerState::FromUInt64(i == 0 ? 7 : 15);
				s.depthStencil = DepthStencilState::FromPreset(i);
				s.vsSamplers.fill(SamplerState::FromUInt64(0x10150111));
				s.psSamplers.fill(SamplerState::FromUInt64(0x10150111));
				if (i == 1)
				{
					for (uint32 slot = 0; slot < 4; ++slot)
					{
						s.psSamplers[slot] = SamplerState::FromUInt64(0x10550111);
					}
				}
			}
			return table;
		}();
		return presets[index < 2 ? index : 0];
	}

	// Returns the default state when there is no renderer. Sampler stage 0 fills vsSamplers and
	// stage 1 fills psSamplers.
	RenderState2D RenderState2D::capture()
	{
		RenderState2D state;
		if (IBrixRenderer2D* const r = detail::Renderer2D())
		{
			state.transform = r->getTransform();
			state.blend = r->getBlendState();
			state.rasterizer = r->getRasterizerState();
			state.depthStencil = r->getDepthStencilState();
			state.scissor = r->getScissorRect();
			state.vsSamplers = r->getSamplerStates(0);
			state.psSamplers = r->getSamplerStates(1);
			state.stencilValue = r->getStencilValue();
			state.depth = r->getDepth();
		}
		return state;
	}

	// Writes every captured field back, setting all eight sampler slots of each stage one at a
	// time; depth is set last.
	void RenderState2D::apply() const
	{
		IBrixRenderer2D* const r = detail::Renderer2D();
		if (!r)
		{
			return;
		}
		r->setTransform(transform);
		r->setBlendState(blend);
		r->setRasterizerState(rasterizer);
		r->setDepthStencilState(depthStencil);
		r->setScissorRect(scissor);
		r->setStencilValue(stencilValue);
		for (uint32 slot = 0; slot < 8; ++slot)
		{
			r->setSamplerState(0, slot, vsSamplers[slot]);
		}
		for (uint32 slot = 0; slot < 8; ++slot)
		{
			r->setSamplerState(1, slot, psSamplers[slot]);
		}
		r->setDepth(depth);
	}

	namespace detail
	{
		// Builds a 4x4 grid of vertices from four x, y, u and v cuts, then two triangles for each
		// of the nine cells. Vertex k sits at column k % 4 and row k / 4; for example k = 6 takes
		// x[2], y[1], u[2] and v[1].
		VertexList2D NineSlice(const float (&x)[4], const float (&y)[4], const float (&u)[4], const float (&v)[4], const Color& color)
		{
			VertexList2D list;
			list.vertices.resize(16);
			for (uint32 k = 0; k < 16; ++k)
			{
				list.vertices[k] = { { x[k % 4], y[k / 4] }, { u[k % 4], v[k / 4] }, color };
			}
			// Nine cells times six indices gives 54.
			list.indices.reserve(54);
			for (uint32 row = 0; row < 3; ++row)
			{
				for (uint32 column = 0; column < 3; ++column)
				{
					// Top-left vertex of the cell; for example row 1, column 2 gives i = 6 and the
					// triangles 6, 7, 10 and 10, 7, 11.
					const uint32 i = row * 4 + column;
					list.indices.insert(list.indices.end(), { i, i + 1, i + 4, i + 4, i + 1, i + 5 });
				}
			}
			return list;
		}
	}

	void VertexList2D::draw(const Texture& texture) const
	{
		// Draws nothing when there is no renderer.
		if (IBrixRenderer2D* const renderer = detail::Renderer2D())
		{
			renderer->drawVertices(Optional<Texture>(texture), *this, none, none);
		}
	}
}
