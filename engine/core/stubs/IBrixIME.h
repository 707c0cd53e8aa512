// Stand-in until the IME component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixIME
	{
	public:
		virtual ~IBrixIME() = default;

		virtual bool init() = 0;

		virtual void updateCompositionWindow() = 0;
	};

	class CIME final : public IBrixIME
	{
	public:
		bool init() override { return true; }

		void updateCompositionWindow() override {}
	};
}
