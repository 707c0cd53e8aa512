// Stand-in until the Internet component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixInternet
	{
	public:
		virtual ~IBrixInternet() = default;
	};

	class CInternet final : public IBrixInternet
	{
	public:
		CInternet() = default;
	};
}
