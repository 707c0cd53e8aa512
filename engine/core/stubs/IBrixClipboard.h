// Stand-in until the Clipboard component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixClipboard
	{
	public:
		virtual ~IBrixClipboard() = default;

		virtual bool init() = 0;
	};

	class CClipboard final : public IBrixClipboard
	{
	public:
		bool init() override { return true; }
	};
}
