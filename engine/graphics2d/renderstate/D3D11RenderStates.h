/*
 * Declares the four caches the renderer applies states through, each pairing a packed key type
 * with its Direct3D interface and a table limit and remembering the last key it applied. Callers
 * run init on each before any set, and re-binding happens only through these objects, so state
 * changed on the context by other code is not seen.
 */
#pragma once
#include <array>
#include "engine/core/geometry/Rect.h"
#include "engine/graphics2d/renderstate/StateCache.h"

namespace brx
{
	// Each cache sets a state on the immediate context only when its key changes. The keys
	// they start with name no valid state, so the first real key is always set.

	class D3D11BlendState : public detail::StateCache<BlendState, ID3D11BlendState, 0>
	{
	public:
		// The blend cache has a limit of 0, so its table is never emptied; the other three empty
		// theirs after 1024 entries.
		void init();

		void set(const BlendState& key);

	private:
		BlendState m_current = BlendState::FromUInt32(0x22082600);
	};

	class D3D11RasterizerState : public detail::StateCache<RasterizerState, ID3D11RasterizerState, 1024>
	{
	public:
		void init();

		void set(const RasterizerState& key);

		void setScissorRect(const Rect& rect);

	private:
		RasterizerState m_current = RasterizerState::FromUInt64(12);
	};

	class D3D11DepthStencilState : public detail::StateCache<DepthStencilState, ID3D11DepthStencilState, 1024>
	{
	public:
		void init();

		void set(const DepthStencilState& key);

		void setStencilValue(uint8 value);

	private:
		DepthStencilState m_current = DepthStencilState::FromUInt64(detail::MakeUInt64(0, 0x11811000));

		// Sent as the stencil reference with every depth-stencil bind.
		uint8 m_stencilValue = 0;

		// Becomes true on the first successful set and stays true.
		bool m_keySet = false;
	};

	class D3D11SamplerState : public detail::StateCache<SamplerState, ID3D11SamplerState, 1024>
	{
	public:
		static constexpr uint32 SlotCount = 8;

		void init();

		void setVS(uint32 slot, const SamplerState& key);

		void setPS(uint32 slot, const SamplerState& key);

	private:
		// One remembered key per vertex-shader sampler slot, indexed directly by slot number.
		std::array<SamplerState, SlotCount> m_currentVS;

		std::array<SamplerState, SlotCount> m_currentPS;

		using SetSamplers = void (STDMETHODCALLTYPE ID3D11DeviceContext::*)(UINT, UINT, ID3D11SamplerState* const*);

		void set(SamplerState& current, uint32 slot, const SamplerState& key, SetSamplers setSamplers);
	};
}
