// Stand-in until the Dragdrop component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include <windows.h>
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixDragdrop
	{
	public:
		virtual ~IBrixDragdrop() = default;

		virtual bool init() = 0;

		virtual void onDropFiles(HDROP drop) = 0;
	};

	class CDragdrop final : public IBrixDragdrop
	{
	public:
		bool init() override { return true; }

		void onDropFiles(HDROP drop) override { ::DragFinish(drop); }
	};
}
