/*
 * Keeps the seven meshes built at init, and an empty mesh answered for any other number.
 */
#pragma once
#include <array>
#include "engine/graphics3d/primitive/IBrixPrimitive.h"

namespace brx
{
	class CPrimitive final : public IBrixPrimitive
	{
	public:
		CPrimitive();

		~CPrimitive() override;

		bool init() override;

		const Mesh& getMesh(uint32 index) override;

	private:
		std::array<Mesh, Count> m_meshes;

		Mesh m_null;
	};
}
