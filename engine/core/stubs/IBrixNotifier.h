// Stand-in until the Notifier component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixNotifier
	{
	public:
		virtual ~IBrixNotifier() = default;

		virtual int32 getRequest() = 0;

		virtual void complete(int32 result) = 0;
	};

	class CNotifier final : public IBrixNotifier
	{
	public:
		int32 getRequest() override { return 0; }

		void complete(int32) override {}
	};
}
