#pragma once
#include <gtest/gtest.h>
#include <optional>
#include <d3d11.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/inputlayout/IBrixInputLayout.h"
#include "engine/graphics2d/shader/IBrixShader.h"
#include "engine/graphics2d/shader/ShaderDevice.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/LogCapture.h"

namespace brx::test
{
	// An engine whose shader and input-layout components are initialised on a device of
	// their own, without a window or swap chain. Tests that use it skip without a display.
	class ShaderTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			if (!HasDisplay())
			{
				GTEST_SKIP() << "needs an X display";
			}
			ASSERT_TRUE(m_device.init());
			detail::ShaderDeviceOverride = &m_device;
			m_engine.emplace(false);
			ASSERT_TRUE(shader()->init());
			ASSERT_TRUE(inputLayout()->init());
		}

		void TearDown() override
		{
			m_engine.reset();
			detail::ShaderDeviceOverride = nullptr;
		}

		[[nodiscard]] static IBrixShader* shader() { return BrixEngine::GetShader(); }

		[[nodiscard]] static IBrixInputLayout* inputLayout() { return BrixEngine::GetInputLayout(); }

		[[nodiscard]] ID3D11Device* device() const { return m_device.getDevice(); }

		[[nodiscard]] ID3D11DeviceContext* context() const { return m_device.getContext(); }

		// Declared first: the engine goes before its device.
		D3D11Device m_device;

		LogCapture m_log;

		std::optional<TestEngine> m_engine;
	};
}
