#pragma once
#include "engine/core/notifier/IBrixNotifier.h"

namespace brx
{
	// The state lives in three process-wide atomic words, so the object holds nothing.
	class CNotifier final : public IBrixNotifier
	{
	public:
		void post(int32 request) override;

		int32 getRequest() override;

		void complete(int32 result) override;

		Optional<int32> getResult() override;
	};

	namespace detail
	{
		// The requester's side: posts the kind and waits in 25 ms sleeps for the result.
		// Never call it on the UI thread, which would wait for itself.
		int32 PostAndWait(int32 request);
	}
}
