// Stand-in until the Shader component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixShader
	{
	public:
		virtual ~IBrixShader() = default;
	};

	class CD3D11Shader final : public IBrixShader
	{
	public:
		CD3D11Shader() = default;
	};
}
