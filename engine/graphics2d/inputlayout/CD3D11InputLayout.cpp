/*
 * Builds Direct3D input layouts from the engine's element descriptions and keeps them in a handle
 * table under numeric ids. Id 0 is the null record, set in init. create validates its input,
 * builds a D3D11InputLayout and stores it in the table. release erases an id and tells the
 * profiler. bind looks an id up and sets it on the input assembler, skipping the call when the
 * same id is already bound. m_bound holds a copy of the bound handle, which keeps that layout's id
 * alive until something else is bound.
 */
#include "engine/graphics2d/inputlayout/CD3D11InputLayout.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/graphics2d/shader/Shader.h"
#include "engine/graphics2d/shader/ShaderDevice.h"

namespace brx
{
	namespace
	{
		constexpr const wchar_t* CreationFailed = L"InputLayout の作成に失敗しました。";
	}

	D3D11InputLayout::D3D11InputLayout(ID3D11Device* device, const Array<InputElementDesc>& elements, const ByteArray& vertexShaderCode)
	{
		Array<D3D11_INPUT_ELEMENT_DESC> descs;
		descs.reserve(elements.size());
		for (const InputElementDesc& element : elements)
		{
			// semanticName.c_str() points into elements. It only has to stay valid until
			// CreateInputLayout returns within this constructor.
			descs.push_back({ element.semanticName.c_str(), element.semanticIndex, static_cast<DXGI_FORMAT>(element.format),
				element.inputSlot, element.alignedByteOffset, static_cast<D3D11_INPUT_CLASSIFICATION>(element.inputClassification),
				element.instanceDataStepRate });
		}
		// A missing device or empty shader code fails without calling Direct3D. The
		// default-constructed null record is never ok.
		m_ok = device && vertexShaderCode.size() > 0
			&& SUCCEEDED(device->CreateInputLayout(descs.data(), static_cast<UINT>(descs.size()), vertexShaderCode.data(),
				static_cast<SIZE_T>(vertexShaderCode.size()), m_layout.put()));
		if (!m_ok)
		{
			Logger::Write(LogLevel::Fail, CreationFailed);
		}
	}

	void D3D11InputLayout::bind(ID3D11DeviceContext* context) const
	{
		context->IASetInputLayout(m_layout.get());
	}

	CD3D11InputLayout::CD3D11InputLayout()
		: m_manager(L"InputLayout") {}

	CD3D11InputLayout::~CD3D11InputLayout()
	{
		// Replacing the bound handle first lets the last copy release its id through this
		// component while the table still exists.
		m_bound = InputLayout();
		m_manager.clear();
	}

	bool CD3D11InputLayout::init()
	{
		m_manager.setNullData(std::make_shared<D3D11InputLayout>());
		return true;
	}

	uint32 CD3D11InputLayout::create(const Array<InputElementDesc>& elements, const VertexShader& vertexShader)
	{
		// Both empty cases return id 0 before any Direct3D work.
		if (elements.empty())
		{
			Logger::Write(LogLevel::Fail, L"空の InputElementDesc から InputLayout を作成することはできません。");
			return 0;
		}
		if (vertexShader.isEmpty())
		{
			Logger::Write(LogLevel::Fail, L"空の VertexShader から InputLayout を作成することはできません。");
			return 0;
		}
		// The layout is checked against the vertex shader's binary, so the elements must match
		// that shader's input signature.
		auto layout = std::make_shared<D3D11InputLayout>(detail::ShaderDevice(), elements, vertexShader.binary());
		if (!layout->isOk())
		{
			Logger::Write(LogLevel::Fail, CreationFailed);
			return 0;
		}
		return m_manager.add(std::move(layout));
	}

	void CD3D11InputLayout::release(const uint32 id)
	{
		// Id 0 is the shared null record and is never erased.
		if (id == 0)
		{
			return;
		}
		m_manager.erase(id);
		// The profiler is reached only while the engine and its profiler exist, for example during
		// shutdown.
		if (BrixEngine::Exists() && BrixEngine::GetProfiler())
		{
			BrixEngine::GetProfiler()->reportAssetRelease();
		}
	}

	void CD3D11InputLayout::bind(const InputLayout& layout)
	{
		// Compares ids only, so an empty layout asked for twice also skips the call.
		if (layout == m_bound)
		{
			return;
		}
		ID3D11DeviceContext* const context = detail::ShaderContext();
		const auto record = m_manager.get(layout.id());
		// With no context, m_bound is left unchanged, so the next bind of this layout tries again.
		if (!context)
		{
			return;
		}
		// An id the table does not hold unbinds, as the null record does.
		if (record)
		{
			record->bind(context);
		}
		else
		{
			context->IASetInputLayout(nullptr);
		}
		m_bound = layout;
	}
}
