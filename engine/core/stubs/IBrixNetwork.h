// Stand-in until the Network component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixNetwork
	{
	public:
		virtual ~IBrixNetwork() = default;
	};

	class CNetwork final : public IBrixNetwork
	{
	public:
		CNetwork() = default;
	};
}
