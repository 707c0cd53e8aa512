// Stand-in until the Model component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixModel
	{
	public:
		virtual ~IBrixModel() = default;

		virtual bool init() = 0;
	};

	class CModel final : public IBrixModel
	{
	public:
		bool init() override { return true; }
	};
}
