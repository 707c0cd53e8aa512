/*
 * Loads d3d11.dll at run time, lists the DXGI adapters and makes the device and immediate context,
 * then chooses an MSAA sample count for that device. init tries three routes in turn: an adapter
 * named in the settings, then the adapter enumerated first (or the driver's default), then WARP.
 * Each route goes through tryCreate, which leaves m_device, m_context and m_featureLevel either
 * all set or the device and context empty. enumerateAdapters feeds init, and probeMSAA needs the
 * device that init made, because it queries that device through ChooseSampleDesc.
 */
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include <algorithm>
#include "engine/core/config/IBrixConfig.h"
#include "engine/core/format/Format.h"
#include "engine/core/logger/Logger.h"
#include "engine/data/ini/INIReader.h"

namespace brx
{
	namespace
	{
		// The levels the device may take, highest first. The count of 3 passed to the create
		// function must match this array's length.
		constexpr D3D_FEATURE_LEVEL FeatureLevels[] = { D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0 };

		constexpr UINT SDKVersion = 7;

		// D3D11_CREATE_DEVICE_SINGLETHREADED | D3D11_CREATE_DEVICE_PREVENT_INTERNAL_THREADING_OPTIMIZATIONS,
		// the second try on a named adapter: a device without driver threads.
		constexpr UINT FallbackFlags = 9;

		// Matches the adapter's PCI vendor id against a fixed set of three ids. A named adapter
		// outside this set still gets a device, but it is not marked as hardware.
		[[nodiscard]] bool IsKnownGPUVendor(const UINT vendorId) noexcept
		{
			return vendorId == 0x10DE || vendorId == 0x1002 || vendorId == 0x8086;
		}

		// Gives none when no config object exists or the key is absent, so every caller falls back
		// to its default.
		template <class Type>
		[[nodiscard]] Optional<Type> ReadSetting(const wchar_t* key)
		{
			if (IBrixConfig* config = detail::CurrentConfig())
			{
				return config->getINI().getOpt<Type>(key);
			}
			return none;
		}

		void LogDriverLine(const wchar_t* driver, const D3D_FEATURE_LEVEL level)
		{
			Logger::Write(LogLevel::Info, String(L"Direct3D 11 driver type: ") + driver
				+ L" (feature level: " + detail::FeatureLevelName(level) + L")");
		}
	}

	// Tries flags 0 first and then secondFlags. With secondFlags 0, both passes use the same
	// flags. On success the created device and context stay in the members; on failure both are
	// left empty.
	bool D3D11Device::tryCreate(const PFN_D3D11_CREATE_DEVICE create, IDXGIAdapter* adapter, const D3D_DRIVER_TYPE driverType, const UINT secondFlags)
	{
		for (const UINT flags : { 0u, secondFlags })
		{
			// Clears the previous attempt's objects, the context before the device, before each
			// new call writes into them.
			m_context.reset();
			m_device.reset();
			if (SUCCEEDED(create(adapter, driverType, nullptr, flags, FeatureLevels, 3, SDKVersion, m_device.put(), &m_featureLevel, m_context.put())))
			{
				return true;
			}
		}
		// A failed call can still have written a partial result, so both members are emptied
		// before returning false.
		m_context.reset();
		m_device.reset();
		return false;
	}

	bool D3D11Device::init()
	{
		// The module handle is kept in m_module so that the create function pointer stays valid.
		m_module = ::LoadLibraryW(L"d3d11.dll");
		if (!m_module)
		{
			Logger::WriteLiteral(LogLevel::Error, L"d3d11.dll が見つかりませんでした。");
			return false;
		}
		Logger::WriteLiteral(LogLevel::Info, L"d3d11.dll をロードしました。");

		const auto create = reinterpret_cast<PFN_D3D11_CREATE_DEVICE>(reinterpret_cast<void*>(::GetProcAddress(m_module, "D3D11CreateDevice")));
		if (!create)
		{
			Logger::WriteLiteral(LogLevel::Error, L"D3D11CreateDevice が見つかりませんでした。");
			return false;
		}

		// Enumeration failure ends init. An empty list is not a failure: it only sends init past
		// the named-adapter route.
		Array<D3D11Adapter> adapters;
		if (!detail::enumerateAdapters(adapters))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"failed : adapterSelector.init()");
			return false;
		}

		ComPtr<IDXGIAdapter1> chosen;
		bool candidateHardware = false;
		// The setting indexes the list after SortAdapters has ordered it. Any index at or past the
		// list's size is ignored without a message.
		if (const Optional<uint32> index = ReadSetting<uint32>(L"D3D11.uAdapterIndex"); index && *index < adapters.size())
		{
			Logger::Write(LogLevel::Info, L"ユーザによって指定されたグラフィックスアダプター: [" + ToString(static_cast<uint64>(*index)) + L"]");
			chosen = adapters[*index].adapter;
			candidateHardware = IsKnownGPUVendor(adapters[*index].desc.VendorId);
		}

		// Only the exact string "WARP" skips both hardware routes. A missing key compares an empty
		// string and keeps them.
		const bool warp = (ReadSetting<String>(L"D3D11.eDriverType").value_or(String()) == L"WARP");
		bool created = false;
		if (chosen && !warp)
		{
			Logger::WriteLiteral(LogLevel::Info, L"グラフィックスデバイスを作成します。");
			// A non-null adapter requires D3D_DRIVER_TYPE_UNKNOWN. FallbackFlags gives this route
			// a second try without driver threads.
			if (tryCreate(create, chosen.get(), D3D_DRIVER_TYPE_UNKNOWN, FallbackFlags))
			{
				m_hasHardwareAdapter = candidateHardware;
				LogDriverLine(L"Hardware", m_featureLevel);
				created = true;
			}
		}
		// Runs when the named route failed or was not taken, unless WARP was asked for.
		if (!created && !warp)
		{
			Logger::WriteLiteral(LogLevel::Info, L"デフォルトのグラフィックスアダプターのグラフィックスデバイスを作成します。");
			// The default adapter from the factory already made: without one, the device
			// would make a factory of its own, which sets up the display driver once more.
			IDXGIAdapter* defaultAdapter = nullptr;
			// Looks for enumeration index 0, not for the first element, because the list is sorted
			// by video memory.
			for (const D3D11Adapter& entry : adapters)
			{
				if (entry.index == 0)
				{
					defaultAdapter = entry.adapter.get();
				}
			}
			// Without an enumerated adapter, a null adapter with D3D_DRIVER_TYPE_HARDWARE lets the
			// runtime choose its default adapter.
			if (defaultAdapter ? tryCreate(create, defaultAdapter, D3D_DRIVER_TYPE_UNKNOWN, 0)
				: tryCreate(create, nullptr, D3D_DRIVER_TYPE_HARDWARE, 0))
			{
				m_hasHardwareAdapter = true;
				LogDriverLine(L"Hardware", m_featureLevel);
				created = true;
			}
		}
		if (!created)
		{
			Logger::WriteLiteral(LogLevel::Info, L"D3D_DRIVER_TYPE_WARP デバイスの作成を試みます。");
			// The last route. m_hasHardwareAdapter stays false for a WARP device, so the MSAA
			// probe limits it to one sample.
			if (!tryCreate(create, nullptr, D3D_DRIVER_TYPE_WARP, 0))
			{
				Logger::WriteLiteral(LogLevel::Fail, L"D3D11 デバイスの作成に失敗しました。");
				return false;
			}
			LogDriverLine(L"WARP", m_featureLevel);
		}
		return true;
	}

	void D3D11Device::prepareDynamicBuffers()
	{
		// Some drivers (Wine's, measured: 30 to 60 ms) make the memory pool of dynamic buffers
		// when the first one is used; a map waits for that, a copy from one only queues it.
		D3D11_BUFFER_DESC desc = {};
		// 16 bytes is the smallest size a constant buffer may have.
		desc.ByteWidth = 16;
		desc.Usage = D3D11_USAGE_DYNAMIC;
		desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
		desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
		ComPtr<ID3D11Buffer> source;
		ComPtr<ID3D11Buffer> target;
		// Returns without a message when no device exists or a buffer cannot be made, so warming
		// is only an attempt.
		if (!m_device || FAILED(m_device->CreateBuffer(&desc, nullptr, source.put())))
		{
			return;
		}
		// The target has to be a default-usage buffer with no CPU access, because the copy goes
		// from the dynamic buffer into GPU-only memory.
		desc.Usage = D3D11_USAGE_DEFAULT;
		desc.CPUAccessFlags = 0;
		if (FAILED(m_device->CreateBuffer(&desc, nullptr, target.put())))
		{
			return;
		}
		m_context->CopyResource(target.get(), source.get());
		// Flush sends the queued copy to the driver now rather than at the first frame's submit.
		m_context->Flush();
	}

	namespace detail
	{
		const wchar_t* FeatureLevelName(const D3D_FEATURE_LEVEL level) noexcept
		{
			switch (level)
			{
			case D3D_FEATURE_LEVEL_11_0:
				return L"11_0";
			case D3D_FEATURE_LEVEL_10_1:
				return L"10_1";
			case D3D_FEATURE_LEVEL_10_0:
				return L"10_0";
			default:
				// Any level outside the FeatureLevels array is named "UNKNOWN".
				return L"UNKNOWN";
			}
		}

		void SortAdapters(Array<D3D11Adapter>& adapters)
		{
			// A stable sort keeps adapters with equal video memory in their enumeration order, so
			// the index field still tells them apart.
			std::stable_sort(adapters.begin(), adapters.end(), [](const D3D11Adapter& a, const D3D11Adapter& b)
				{
					return a.desc.DedicatedVideoMemory > b.desc.DedicatedVideoMemory;
				});
		}

		bool enumerateAdapters(Array<D3D11Adapter>& adapters)
		{
			// Each return below, early or not, frees this reference through moduleReference.
			const HMODULE dxgi = ::LoadLibraryW(L"dxgi.dll");
			if (!dxgi)
			{
				Logger::WriteLiteral(LogLevel::Fail, L"dxgi.dll のロードに失敗");
				return false;
			}
			// Declared before factory, so it is destroyed after the factory has been released.
			struct ModuleReference
			{
				HMODULE module;

				~ModuleReference() { ::FreeLibrary(module); }
			} const moduleReference{ dxgi };

			using CreateFactory = HRESULT(WINAPI*)(REFIID, void**);
			const auto createFactory = reinterpret_cast<CreateFactory>(reinterpret_cast<void*>(::GetProcAddress(dxgi, "CreateDXGIFactory1")));
			if (!createFactory)
			{
				Logger::WriteLiteral(LogLevel::Fail, L"CreateDXGIFactory1 のロードに失敗");
				return false;
			}

			ComPtr<IDXGIFactory1> factory;
			if (FAILED(createFactory(__uuidof(IDXGIFactory1), factory.putVoid())))
			{
				Logger::WriteLiteral(LogLevel::Fail, L"failed : CreateDXGIFactory1()");
				return false;
			}

			Logger::WriteLiteral(LogLevel::Info, L"グラフィックスアダプター:");
			// Stops only when EnumAdapters1 reports DXGI_ERROR_NOT_FOUND. Entries are appended to
			// whatever adapters already holds.
			for (UINT i = 0;; ++i)
			{
				D3D11Adapter entry;
				if (factory->EnumAdapters1(i, entry.adapter.put()) == DXGI_ERROR_NOT_FOUND)
				{
					break;
				}
				entry.adapter->GetDesc(&entry.desc);
				// Keeps the enumeration position, because the sort below reorders the list.
				entry.index = i;
				Logger::Write(LogLevel::Info, Format(L"[", i, L"] ", entry.desc.Description,
					L" (VRAM: ", FormatDataSize(static_cast<int64>(entry.desc.DedicatedVideoMemory)),
					L", System: ", FormatDataSize(static_cast<int64>(entry.desc.DedicatedSystemMemory)),
					L", Shared: ", FormatDataSize(static_cast<int64>(entry.desc.SharedSystemMemory)), L")"));
				adapters.push_back(std::move(entry));
			}
			// The sort covers the whole array, including any entries that were in it before this
			// call.
			SortAdapters(adapters);
			return true;
		}

		DXGI_SAMPLE_DESC ChooseSampleDesc(const QualityLevelQuery& query, const bool hasHardwareAdapter)
		{
			// A device without a named hardware adapter gets at most one sample.
			const uint32 limit = hasHardwareAdapter ? 4 : 1;
			DXGI_SAMPLE_DESC result = { 1, 0 };
			bool found = false;
			// Each count from 1 to 32 that both formats support and that is within limit
			// overwrites the result, so the largest such count wins. For example, on hardware
			// where 1, 2 and 4 pass, the result is 4.
			for (uint32 n = 1; n <= 32; ++n)
			{
				uint32 colorLevels = 0, depthLevels = 0;
				if (FAILED(query(DXGI_FORMAT_R8G8B8A8_UNORM, n, colorLevels))
					|| FAILED(query(DXGI_FORMAT_D24_UNORM_S8_UINT, n, depthLevels))
					|| depthLevels == 0 || n > limit)
				{
					continue;
				}
				result.Count = n;
				// Bounds the quality by the depth format's level count. For example, n = 2 with
				// depthLevels = 1 gives quality 0.
				result.Quality = std::min(n, depthLevels - 1);
				found = true;
			}
			// Three samples are too rare for the resolve shaders to handle.
			if (!found || result.Count == 3)
			{
				// If the best passing count is 3, for example when 4 fails, the result drops to
				// one sample, not to two.
				result = { 1, 0 };
			}
			return result;
		}

		DXGI_SAMPLE_DESC probeMSAA(const D3D11Device& device)
		{
			// Precondition: init has made the device. The lambda holds only the raw pointer, and
			// it is used only during this call.
			ID3D11Device* const d3d = device.getDevice();
			return ChooseSampleDesc([d3d](const DXGI_FORMAT format, const uint32 count, uint32& levels)
				{
					UINT value = 0;
					const HRESULT hr = d3d->CheckMultisampleQualityLevels(format, count, &value);
					levels = value;
					return hr;
				}, device.hasHardwareAdapter());
		}
	}
}
