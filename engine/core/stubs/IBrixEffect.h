// Stand-in until the Effect component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixEffect
	{
	public:
		virtual ~IBrixEffect() = default;

		virtual bool init() = 0;

		virtual void release(uint32 id) = 0;
	};

	class CEffect final : public IBrixEffect
	{
	public:
		bool init() override { return true; }

		void release(uint32) override {}
	};
}
