#include "engine/graphics3d/primitive/CPrimitive.h"
#include "engine/graphics3d/mesh/MeshData.h"

namespace brx
{
	namespace
	{
		constexpr uint32 RoundSegments = 63;

		constexpr uint32 SphereQuality = 24;
	}

	CPrimitive::CPrimitive() = default;

	CPrimitive::~CPrimitive() = default;

	bool CPrimitive::init()
	{
		const MeshData shapes[Count] = {
			MeshData::Rectangle(1.0, Vec2(1, 1), Vec2(0, 0), ShapeFacing::Up),
			MeshData::Box(1.0, false),
			MeshData::Sphere(1.0, SphereQuality, false),
			MeshData::Disc(1.0, ShapeFacing::Up, RoundSegments),
			MeshData::Cylinder(1.0, 1.0, RoundSegments),
			MeshData::Cone(1.0, 1.0, RoundSegments),
			MeshData::FrontRectangle(1.0, Vec2(1, 1), Vec2(0, 0)),
		};
		// A refused mesh keeps id 0 and draws as the null cube; start-up goes on.
		for (uint32 i = 0; i < Count; ++i)
		{
			m_meshes[i] = Mesh(shapes[i]);
		}
		return true;
	}

	const Mesh& CPrimitive::getMesh(const uint32 index)
	{
		// An unchecked index would read past the seven handles.
		return index < Count ? m_meshes[index] : m_null;
	}
}
