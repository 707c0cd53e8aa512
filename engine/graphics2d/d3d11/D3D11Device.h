#pragma once
#include <functional>
#include <d3d11.h>
#include <dxgi.h>
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/graphics2d/d3d11/ComPtr.h"

namespace brx
{
	// d3d11.dll, the device and its immediate context.
	class D3D11Device
	{
	public:
		D3D11Device() = default;

		D3D11Device(const D3D11Device&) = delete;

		D3D11Device& operator=(const D3D11Device&) = delete;

		bool init();

		// Has the driver set up the memory that dynamic buffers live in now, on its own thread,
		// rather than in the first frame's first map.
		void prepareDynamicBuffers();

		[[nodiscard]] ID3D11Device* getDevice() const noexcept { return m_device.get(); }

		[[nodiscard]] ID3D11DeviceContext* getContext() const noexcept { return m_context.get(); }

		[[nodiscard]] D3D_FEATURE_LEVEL getFeatureLevel() const noexcept { return m_featureLevel; }

		// True only for a device made on the default hardware adapter or on a named
		// adapter of a known GPU vendor; the MSAA probe trusts no other.
		[[nodiscard]] bool hasHardwareAdapter() const noexcept { return m_hasHardwareAdapter; }

	private:
		HMODULE m_module = nullptr;

		// Declared before the context so that the context goes first.
		ComPtr<ID3D11Device> m_device;

		ComPtr<ID3D11DeviceContext> m_context;

		D3D_FEATURE_LEVEL m_featureLevel = D3D_FEATURE_LEVEL_11_0;

		bool m_hasHardwareAdapter = false;

		bool tryCreate(PFN_D3D11_CREATE_DEVICE create, IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, UINT secondFlags);
	};

	struct D3D11Adapter
	{
		ComPtr<IDXGIAdapter1> adapter;

		DXGI_ADAPTER_DESC desc = {};

		// Place in the factory's enumeration; adapter 0 is the system's default.
		uint32 index = 0;
	};

	namespace detail
	{
		[[nodiscard]] const wchar_t* FeatureLevelName(D3D_FEATURE_LEVEL level) noexcept;

		bool enumerateAdapters(Array<D3D11Adapter>& adapters);

		// Largest dedicated video memory first; ties keep their enumeration order.
		void SortAdapters(Array<D3D11Adapter>& adapters);

		// The result of CheckMultisampleQualityLevels for a format and a sample count.
		using QualityLevelQuery = std::function<HRESULT(DXGI_FORMAT format, uint32 sampleCount, uint32& levels)>;

		[[nodiscard]] DXGI_SAMPLE_DESC ChooseSampleDesc(const QualityLevelQuery& query, bool hasHardwareAdapter);

		[[nodiscard]] DXGI_SAMPLE_DESC probeMSAA(const D3D11Device& device);
	}
}
