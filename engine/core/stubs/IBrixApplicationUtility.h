// Stand-in until the ApplicationUtility component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixApplicationUtility
	{
	public:
		virtual ~IBrixApplicationUtility() = default;

		virtual void draw() = 0;

		virtual void clearPrint() = 0;
	};

	class CApplicationUtility final : public IBrixApplicationUtility
	{
	public:
		void draw() override {}

		void clearPrint() override {}
	};
}
