// Stand-in until the ForwardRenderer component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"
#include "engine/core/geometry/Rect.h"

namespace brx
{
	class IForwardRenderer
	{
	public:
		virtual ~IForwardRenderer() = default;

		virtual void setViewport(const Rect& viewport) = 0;
	};

	class CD3D11ForwardRenderer final : public IForwardRenderer
	{
	public:
		void setViewport(const Rect&) override {}
	};
}
