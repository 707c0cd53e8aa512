#pragma once
#include <atomic>
#include <thread>
#include "engine/core/splash/IBrixSplash.h"

namespace brx
{
	class CSplash final : public IBrixSplash
	{
	public:
		CSplash() = default;

		~CSplash() override;

		void show() override;

		void close(int32 unused) override;

	private:
		std::thread m_thread;

		std::atomic<bool> m_stop{ false };

		static void threadMain(std::atomic<bool>& stop);
	};
}
