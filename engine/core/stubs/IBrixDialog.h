// Stand-in until the Dialog component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixDialog
	{
	public:
		virtual ~IBrixDialog() = default;

		virtual bool init() = 0;
	};

	class CDialog final : public IBrixDialog
	{
	public:
		bool init() override { return true; }
	};
}
