// Stand-in until the DeferredRenderer component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IDeferredRenderer
	{
	public:
		virtual ~IDeferredRenderer() = default;
	};

	class CD3D11DeferredRenderer final : public IDeferredRenderer
	{
	public:
		CD3D11DeferredRenderer() = default;
	};
}
