#pragma once
#include <memory>
#include "engine/core/types/Types.h"

namespace brx
{
	template <class Kind>
	class BrixHandle;

	struct MeshData;

	// A GPU mesh of the mesh component. Copies share one mesh, which goes when the last copy goes.
	// Id 0 is the component's null mesh, shown for every mesh that could not be made.
	class Mesh
	{
	public:
		struct Handle;

		// The null mesh; nothing is created.
		Mesh();

		// With unchanging GPU buffers.
		explicit Mesh(const MeshData& data);

		Mesh(const Mesh&) = default;

		Mesh& operator=(const Mesh&) = default;

		virtual ~Mesh();

		[[nodiscard]] uint32 id() const noexcept;

		// The number of 32-bit indices.
		[[nodiscard]] uint32 indexCount() const;

	private:
		std::shared_ptr<BrixHandle<Handle>> m_handle;
	};
}
