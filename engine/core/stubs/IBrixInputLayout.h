// Stand-in until the InputLayout component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixInputLayout
	{
	public:
		virtual ~IBrixInputLayout() = default;
	};

	class CD3D11InputLayout final : public IBrixInputLayout
	{
	public:
		CD3D11InputLayout() = default;
	};
}
