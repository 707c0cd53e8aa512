// Stand-in until the MF component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixMF
	{
	public:
		virtual ~IBrixMF() = default;

		virtual bool init() = 0;
	};

	class CMF final : public IBrixMF
	{
	public:
		bool init() override { return true; }
	};
}
