/*
 * Applies blend, rasterizer, depth-stencil and sampler states to the engine device's immediate
 * context, through per-type caches that turn a packed key into a Direct3D state object on first
 * use. Each init takes the device and context from the engine's graphics device and must run
 * before any set, since the context pointer is used unchecked. Each set skips the call when the
 * key equals the last one applied, and records the key only after an object was found or made, so
 * a failed creation leaves the previous state bound and the next call tries again.
 */
#include "engine/graphics2d/renderstate/D3D11RenderStates.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"

namespace brx
{
	namespace
	{
		// init fills every sampler slot with this key, so the first key set on any slot reaches
		// Direct3D unless it equals this value.
		const SamplerState InvalidSampler = SamplerState::FromUInt64(0x10000000);

		// The engine's graphics object and its device must exist when any init runs; both pointers
		// are dereferenced without a check.
		[[nodiscard]] D3D11Device& GraphicsDevice()
		{
			return *BrixEngine::GetGraphics()->getDevice();
		}
	}

	namespace detail
	{
		// StateCache::findOrCreate picks among these four overloads by the key type; each expands
		// the key into a description and asks the device for the object.
		HRESULT CreateStateObject(ID3D11Device* device, const BlendState& key, ID3D11BlendState** state)
		{
			const D3D11_BLEND_DESC desc = MakeBlendDesc(key);
			return device->CreateBlendState(&desc, state);
		}

		HRESULT CreateStateObject(ID3D11Device* device, const RasterizerState& key, ID3D11RasterizerState** state)
		{
			const D3D11_RASTERIZER_DESC desc = MakeRasterizerDesc(key);
			return device->CreateRasterizerState(&desc, state);
		}

		HRESULT CreateStateObject(ID3D11Device* device, const DepthStencilState& key, ID3D11DepthStencilState** state)
		{
			const D3D11_DEPTH_STENCIL_DESC desc = MakeDepthStencilDesc(key);
			return device->CreateDepthStencilState(&desc, state);
		}

		HRESULT CreateStateObject(ID3D11Device* device, const SamplerState& key, ID3D11SamplerState** state)
		{
			const D3D11_SAMPLER_DESC desc = MakeSamplerDesc(key);
			return device->CreateSamplerState(&desc, state);
		}
	}

	void D3D11BlendState::init()
	{
		attach(GraphicsDevice().getDevice(), GraphicsDevice().getContext());
	}

	void D3D11BlendState::set(const BlendState& key)
	{
		if (key == m_current)
		{
			return;
		}
		if (ID3D11BlendState* state = findOrCreate(key))
		{
			// The blend factor and sample mask are not part of the key, so every bind passes zeros
			// and a full mask; a key whose operands use the blend factor blends with zero.
			const float factor[4] = {};
			m_context->OMSetBlendState(state, factor, 0xFFFFFFFF);
			m_current = key;
		}
	}

	void D3D11RasterizerState::init()
	{
		attach(GraphicsDevice().getDevice(), GraphicsDevice().getContext());
	}

	void D3D11RasterizerState::set(const RasterizerState& key)
	{
		if (key == m_current)
		{
			return;
		}
		if (ID3D11RasterizerState* state = findOrCreate(key))
		{
			m_context->RSSetState(state);
			m_current = key;
		}
	}

	// Converts x, y, width, height into left, top, right, bottom: a rect at (10, 20) of size 30x40
	// becomes (10, 20, 40, 60). It only clips while the bound rasterizer key has scissorEnable
	// set.
	void D3D11RasterizerState::setScissorRect(const Rect& rect)
	{
		const D3D11_RECT scissor = { rect.x, rect.y, rect.x + rect.w, rect.y + rect.h };
		m_context->RSSetScissorRects(1, &scissor);
	}

	void D3D11DepthStencilState::init()
	{
		attach(GraphicsDevice().getDevice(), GraphicsDevice().getContext());
	}

	void D3D11DepthStencilState::set(const DepthStencilState& key)
	{
		if (key == m_current)
		{
			return;
		}
		if (ID3D11DepthStencilState* state = findOrCreate(key))
		{
			m_context->OMSetDepthStencilState(state, m_stencilValue);
			m_current = key;
			// Until one key has been applied there is no object to re-bind, so setStencilValue
			// only stores its value.
			m_keySet = true;
		}
	}

	// Direct3D 11 takes the stencil reference only together with the depth-stencil object, so a
	// new value means binding the current object again; before the first set the value waits and
	// that set sends it.
	void D3D11DepthStencilState::setStencilValue(const uint8 value)
	{
		if (value == m_stencilValue)
		{
			return;
		}
		m_stencilValue = value;
		if (!m_keySet)
		{
			return;
		}
		if (ID3D11DepthStencilState* state = findOrCreate(m_current))
		{
			m_context->OMSetDepthStencilState(state, m_stencilValue);
		}
	}

	void D3D11SamplerState::init()
	{
		attach(GraphicsDevice().getDevice(), GraphicsDevice().getContext());
		m_currentVS.fill(InvalidSampler);
		m_currentPS.fill(InvalidSampler);
	}

	// Shared by setVS and setPS: current is the remembered key for that stage and slot, updated
	// only when an object was obtained; setSamplers is the context member that binds it.
	void D3D11SamplerState::set(SamplerState& current, const uint32 slot, const SamplerState& key, const SetSamplers setSamplers)
	{
		if (key == current)
		{
			return;
		}
		if (ID3D11SamplerState* state = findOrCreate(key))
		{
			(m_context->*setSamplers)(slot, 1, &state);
			current = key;
		}
	}

	// slot must be below SlotCount; std::array's operator[] does not check it.
	void D3D11SamplerState::setVS(const uint32 slot, const SamplerState& key)
	{
		set(m_currentVS[slot], slot, key, &ID3D11DeviceContext::VSSetSamplers);
	}

	void D3D11SamplerState::setPS(const uint32 slot, const SamplerState& key)
	{
		set(m_currentPS[slot], slot, key, &ID3D11DeviceContext::PSSetSamplers);
	}
}
