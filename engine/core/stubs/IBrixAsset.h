// Stand-in until the Asset component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixAsset
	{
	public:
		virtual ~IBrixAsset() = default;

		virtual bool update() = 0;
	};

	class CAsset final : public IBrixAsset
	{
	public:
		bool update() override { return true; }
	};
}
