#pragma once
#include <memory>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/RectF.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// A filled shape with its triangulation made once; copies share it.
	class Polygon
	{
	public:
		struct PolygonDetail
		{
			Array<Vec2> outer;

			Array<Array<Vec2>> holes;

			// Every outer point, then every hole point: what a triangle index refers to.
			Array<const Vec2*> points;

			Array<uint32> indices;

			RectF boundingRect;
		};

		Polygon();

		Polygon(const Vec2* outer, size_t count, const Array<Array<Vec2>>& holes, const Array<uint32>& indices, const RectF& boundingRect);

		[[nodiscard]] bool isEmpty() const noexcept { return m_detail->outer.empty(); }

		[[nodiscard]] const Array<Vec2>& outer() const noexcept { return m_detail->outer; }

		[[nodiscard]] const Array<uint32>& indices() const noexcept { return m_detail->indices; }

		[[nodiscard]] const RectF& boundingRect() const noexcept { return m_detail->boundingRect; }

		const Polygon& draw(const Color& color) const;

	private:
		std::shared_ptr<PolygonDetail> m_detail;
	};
}
