#include "engine/graphics3d/mesh/Mesh.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/handle/BrixHandle.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/graphics3d/mesh/IBrixMesh.h"
#include "engine/graphics3d/mesh/MeshData.h"

namespace brx
{
	struct Mesh::Handle
	{
		static IBrixMesh* Owner() { return BrixEngine::GetMesh(); }
	};

	Mesh::Mesh()
		: m_handle(BrixHandle<Handle>::Make(0))
	{
	}

	Mesh::Mesh(const MeshData& data)
		: m_handle(BrixHandle<Handle>::Make(BrixEngine::GetMesh()->create(data, false)))
	{
		// Counted also for id 0: a failed creation inside the frame loop is churn all the same.
		BrixEngine::GetProfiler()->reportAssetCreation();
	}

	Mesh::~Mesh() = default;

	uint32 Mesh::id() const noexcept
	{
		return m_handle->id();
	}

	uint32 Mesh::indexCount() const
	{
		return BrixEngine::GetMesh()->indexCount(id());
	}
}
