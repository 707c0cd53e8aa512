#pragma once
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class Texture;

	// The vertex of every 2D shader: position in pixels, texture coordinates, colour.
	struct Vertex2D
	{
		Float2 pos;

		Float2 tex;

		Color color;
	};

	static_assert(sizeof(Vertex2D) == 20);

	// Caller-made geometry: a triangle list whose indices count from the first vertex.
	struct VertexList2D
	{
		Array<Vertex2D> vertices;

		Array<uint32> indices;

		// All indices, every vertex keeping its own colour and uv.
		void draw(const Texture& texture) const;
	};
}
