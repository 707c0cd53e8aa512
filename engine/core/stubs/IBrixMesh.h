// Stand-in until the Mesh component is built: the least that lets start-up, the frame, shutdown and the Mesh value run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	struct MeshData;

	class IBrixMesh
	{
	public:
		virtual ~IBrixMesh() = default;

		virtual bool init() = 0;

		// 0 when no mesh can be made.
		virtual uint32 create(const MeshData& data, bool dynamic) = 0;

		virtual void release(uint32 id) = 0;

		[[nodiscard]] virtual uint32 indexCount(uint32 id) = 0;
	};

	// Hands out only the null id, which has no indices, so there is never anything to release.
	class CMeshD3D11 final : public IBrixMesh
	{
	public:
		bool init() override { return true; }

		uint32 create(const MeshData&, bool) override { return 0; }

		void release(uint32) override {}

		uint32 indexCount(uint32) override { return 0; }
	};
}
