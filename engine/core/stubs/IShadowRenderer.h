// Stand-in until the ShadowRenderer component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IShadowRenderer
	{
	public:
		virtual ~IShadowRenderer() = default;
	};

	class CD3D11ShadowRenderer final : public IShadowRenderer
	{
	public:
		CD3D11ShadowRenderer() = default;
	};
}
