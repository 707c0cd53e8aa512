#pragma once
#include <gtest/gtest.h>
#include <optional>
#include "tests/core/engine/EngineFixture.h"

namespace brx::test
{
	// A whole started engine with its window and Direct3D device; skips without an X display.
	class StartedEngine : public testing::Test
	{
	protected:
		void SetUp() override
		{
			if (!HasDisplay())
			{
				GTEST_SKIP() << "needs an X display";
			}
			m_engine.emplace();
			ASSERT_TRUE(m_engine->started());
		}

		void TearDown() override
		{
			m_engine.reset();
		}

		std::optional<TestEngine> m_engine;
	};
}
