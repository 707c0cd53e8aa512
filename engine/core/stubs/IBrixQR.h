// Stand-in until the QR component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixQR
	{
	public:
		virtual ~IBrixQR() = default;
	};

	class CQR final : public IBrixQR
	{
	public:
		CQR() = default;
	};
}
