#pragma once
#include <unordered_map>
#include <d3d11.h>
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/renderstate/RenderState.h"

namespace brx::detail
{
	HRESULT CreateStateObject(ID3D11Device* device, const BlendState& key, ID3D11BlendState** state);

	HRESULT CreateStateObject(ID3D11Device* device, const RasterizerState& key, ID3D11RasterizerState** state);

	HRESULT CreateStateObject(ID3D11Device* device, const DepthStencilState& key, ID3D11DepthStencilState** state);

	HRESULT CreateStateObject(ID3D11Device* device, const SamplerState& key, ID3D11SamplerState** state);

	// Key -> Direct3D state object, made on first use. A limit of 0 lets the table grow
	// without end; otherwise a full table is emptied before the next insertion.
	template <class Key, class Object, size_t Limit>
	class StateCache
	{
	public:
		[[nodiscard]] size_t size() const noexcept { return m_objects.size(); }

	protected:
		ID3D11Device* m_device = nullptr;

		ID3D11DeviceContext* m_context = nullptr;

		void attach(ID3D11Device* device, ID3D11DeviceContext* context) noexcept
		{
			m_device = device;
			m_context = context;
		}

		// Null when Direct3D refuses the description; nothing is stored then.
		[[nodiscard]] Object* findOrCreate(const Key& key)
		{
			if (auto it = m_objects.find(key); it != m_objects.end())
			{
				return it->second.get();
			}
			ComPtr<Object> object;
			if (!m_device || FAILED(CreateStateObject(m_device, key, object.put())))
			{
				return nullptr;
			}
			if (Limit != 0 && m_objects.size() >= Limit)
			{
				// Objects still bound live on through the context's own references.
				m_objects = std::unordered_map<Key, ComPtr<Object>>(8);
			}
			return m_objects.emplace(key, std::move(object)).first->second.get();
		}

	private:
		std::unordered_map<Key, ComPtr<Object>> m_objects;
	};
}
