// Stand-in until the FullScreenTriangle component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixFullScreenTriangle
	{
	public:
		virtual ~IBrixFullScreenTriangle() = default;
	};

	class CFullScreenTriangle final : public IBrixFullScreenTriangle
	{
	public:
		CFullScreenTriangle() = default;
	};
}
