// Stand-in until the FileMonitor component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixFileMonitor
	{
	public:
		virtual ~IBrixFileMonitor() = default;

		virtual bool init() = 0;

		virtual void update() = 0;

		virtual void release(uint32 id) = 0;
	};

	class CFileMonitor final : public IBrixFileMonitor
	{
	public:
		bool init() override { return true; }

		void update() override {}

		void release(uint32) override {}
	};
}
