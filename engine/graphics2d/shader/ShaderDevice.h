#pragma once
#include <d3d11.h>

namespace brx
{
	class D3D11Device;

	namespace detail
	{
		// A device that tests stand in for the graphics component's; null otherwise.
		inline D3D11Device* ShaderDeviceOverride = nullptr;

		// The device and immediate context that shaders, input layouts and constant
		// buffers are made on: the stand-in when set, else the graphics component's.
		// Null before the graphics component has made its device.
		[[nodiscard]] ID3D11Device* ShaderDevice();

		[[nodiscard]] ID3D11DeviceContext* ShaderContext();
	}
}
