// Stand-in until the Texture component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixTexture
	{
	public:
		virtual ~IBrixTexture() = default;

		virtual bool init() = 0;

		virtual void release(uint32 id) = 0;
	};

	class CTextureD3D11 final : public IBrixTexture
	{
	public:
		bool init() override { return true; }

		void release(uint32) override {}
	};
}
