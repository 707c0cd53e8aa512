// Stand-in until the Font component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixFont
	{
	public:
		virtual ~IBrixFont() = default;

		virtual bool init() = 0;

		virtual void release(uint32 id) = 0;
	};

	class CFont final : public IBrixFont
	{
	public:
		bool init() override { return true; }

		void release(uint32) override {}
	};
}
