/*
 * Resolves the device and context for shader resources: the test override when it is set, else the
 * engine's graphics component, with null at any missing step.
 */
#include "engine/graphics2d/shader/ShaderDevice.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"

namespace brx::detail
{
	namespace
	{
		[[nodiscard]] D3D11Device* CurrentDevice()
		{
			// The override takes precedence even while an engine exists.
			if (ShaderDeviceOverride)
			{
				return ShaderDeviceOverride;
			}
			if (!BrixEngine::Exists() || !BrixEngine::GetGraphics())
			{
				return nullptr;
			}
			return BrixEngine::GetGraphics()->getDevice();
		}
	}

	ID3D11Device* ShaderDevice()
	{
		const D3D11Device* device = CurrentDevice();
		return device ? device->getDevice() : nullptr;
	}

	ID3D11DeviceContext* ShaderContext()
	{
		const D3D11Device* device = CurrentDevice();
		return device ? device->getContext() : nullptr;
	}
}
