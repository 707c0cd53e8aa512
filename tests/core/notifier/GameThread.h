#pragma once
#include <atomic>
#include <thread>
#include <windows.h>
#include "engine/core/engine/Application.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx::test
{
	// Runs a request on a second thread, as the game thread would, while this thread
	// plays the UI loop: pumps its messages and serves the notifier until the request returns.
	template <class Request>
	auto AskFromGameThread(Request request)
	{
		decltype(request()) result{};
		std::atomic<bool> done{ false };
		std::thread game([&] {
			result = request();
			done = true;
		});
		while (!done)
		{
			detail::processNotifierRequests();
			DrainMessages();
			::Sleep(1);
		}
		game.join();
		return result;
	}
}
