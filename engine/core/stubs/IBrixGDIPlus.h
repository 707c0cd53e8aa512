// Stand-in until the GDIPlus component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixGDIPlus
	{
	public:
		virtual ~IBrixGDIPlus() = default;

		virtual bool init() = 0;
	};

	class CGDIPlus final : public IBrixGDIPlus
	{
	public:
		bool init() override { return true; }
	};
}
