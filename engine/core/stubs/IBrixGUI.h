// Stand-in until the GUI component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixGUI
	{
	public:
		virtual ~IBrixGUI() = default;

		virtual bool init() = 0;

		virtual void update() = 0;

		virtual void draw() = 0;

		virtual void release(uint32 id) = 0;
	};

	class CGUI final : public IBrixGUI
	{
	public:
		bool init() override { return true; }

		void update() override {}

		void draw() override {}

		void release(uint32) override {}
	};
}
