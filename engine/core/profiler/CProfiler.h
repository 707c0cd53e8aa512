#pragma once
#include <array>
#include <atomic>
#include <functional>
#include "engine/core/profiler/IBrixProfiler.h"

namespace brx
{
	class CProfiler final : public IBrixProfiler
	{
	public:
		// Milliseconds since some fixed moment, wrapping at 32 bits.
		using Clock = std::function<uint32()>;

		CProfiler();

		// Tests stand in a clock of their choosing.
		explicit CProfiler(Clock clock);

		bool init() override;

		void tickFPS() override;

		void beginFrameStatistics() override;

		[[nodiscard]] int32 getFPS() override;

		void reportAssetCreation() override;

		void reportAssetRelease() override;

		bool checkAssetChurn() override;

		[[nodiscard]] const FrameStatistics& getStatistics() override;

		void addDeferredDrawCalls(int32 count) override;

		void addForwardDrawCalls(int32 count) override;

		void add2DDrawCalls(int32 count) override;

		void addFullScreenPasses(int32 count) override;

		void setWarningEnabled(bool enabled) noexcept { m_warningEnabled = enabled; }

		static constexpr int32 ChurnFrames = 30;

	private:
		int32 m_frameCounter = 1;

		int32 m_fps = 0;

		uint32 m_windowStart = 0;

		std::atomic<bool> m_warningEnabled{ true };

		// Index 0 is the current frame; atomic because handles are dropped on any thread.
		std::array<std::atomic<int32>, ChurnFrames> m_creations{};

		std::array<std::atomic<int32>, ChurnFrames> m_releases{};

		FrameStatistics m_previous;

		FrameStatistics m_current;

		Clock m_clock;
	};
}
