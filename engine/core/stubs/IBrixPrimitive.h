// Stand-in until the Primitive component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixPrimitive
	{
	public:
		virtual ~IBrixPrimitive() = default;

		virtual bool init() = 0;
	};

	class CPrimitive final : public IBrixPrimitive
	{
	public:
		bool init() override { return true; }
	};
}
