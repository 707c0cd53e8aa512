#include "engine/core/notifier/CNotifier.h"
#include <atomic>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"

namespace brx
{
	namespace
	{
		std::atomic<bool> g_pending{ false };

		std::atomic<int32> g_request{ 0 };

		std::atomic<int32> g_result{ 0 };
	}

	void CNotifier::post(const int32 request)
	{
		g_request = request;
		g_result = 0;
		// Set last, so the UI thread never sees a request without its kind.
		g_pending = true;
	}

	int32 CNotifier::getRequest()
	{
		return g_pending ? g_request.load() : 0;
	}

	void CNotifier::complete(const int32 result)
	{
		g_request = 0;
		g_result = result;
		// Set last, so the result is in place before the requester sees the request done.
		g_pending = false;
	}

	Optional<int32> CNotifier::getResult()
	{
		if (g_pending)
		{
			return none;
		}
		return g_result.load();
	}

	namespace detail
	{
		int32 PostAndWait(const int32 request)
		{
			IBrixNotifier* const notifier = BrixEngine::GetNotifier();
			notifier->post(request);
			Optional<int32> result = notifier->getResult();
			while (!result)
			{
				::Sleep(25);
				result = notifier->getResult();
			}
			return *result;
		}
	}
}
