// Stand-in until the Renderer2D component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixRenderer2D
	{
	public:
		virtual ~IBrixRenderer2D() = default;
	};

	class CD3D11Renderer2D final : public IBrixRenderer2D
	{
	public:
		CD3D11Renderer2D() = default;
	};
}
