// Stand-in until the MessageBox component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixMessageBox
	{
	public:
		virtual ~IBrixMessageBox() = default;
	};

	class CMessageBox final : public IBrixMessageBox
	{
	public:
		CMessageBox() = default;
	};
}
