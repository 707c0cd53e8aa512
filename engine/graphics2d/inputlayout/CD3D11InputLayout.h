#pragma once
#include <d3d11.h>
#include "engine/core/handle/HandleManager.h"
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/inputlayout/IBrixInputLayout.h"

namespace brx
{
	class ByteArray;

	// One Direct3D input layout; the null record under id 0 holds none.
	class D3D11InputLayout
	{
	public:
		D3D11InputLayout() = default;

		D3D11InputLayout(ID3D11Device* device, const Array<InputElementDesc>& elements, const ByteArray& vertexShaderCode);

		[[nodiscard]] bool isOk() const noexcept { return m_ok; }

		void bind(ID3D11DeviceContext* context) const;

	private:
		ComPtr<ID3D11InputLayout> m_layout;

		bool m_ok = false;
	};

	class CD3D11InputLayout final : public IBrixInputLayout
	{
	public:
		CD3D11InputLayout();

		~CD3D11InputLayout() override;

		bool init() override;

		uint32 create(const Array<InputElementDesc>& elements, const VertexShader& vertexShader) override;

		void release(uint32 id) override;

		void bind(const InputLayout& layout) override;

	private:
		HandleManager<D3D11InputLayout> m_manager;

		// A copy keeps the bound layout alive while it is bound.
		InputLayout m_bound;
	};
}
