#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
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
		// Guards m_thread and m_settingUp: close may run on the game and the UI thread at once.
		std::mutex m_mutex;

		std::condition_variable m_setUp;

		std::thread m_thread;

		// Set while the splash thread makes its window and first drawing.
		bool m_settingUp = false;

		std::atomic<bool> m_stop{ false };

		void threadMain();

		void finishSetUp();
	};
}
