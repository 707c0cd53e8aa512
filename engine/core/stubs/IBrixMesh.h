// Stand-in until the Mesh component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixMesh
	{
	public:
		virtual ~IBrixMesh() = default;

		virtual bool init() = 0;

		virtual void release(uint32 id) = 0;
	};

	class CMeshD3D11 final : public IBrixMesh
	{
	public:
		bool init() override { return true; }

		void release(uint32) override {}
	};
}
