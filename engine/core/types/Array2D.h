/*
 * Fixed-size grid in one contiguous Array, row-major: element (x, y) sits at y * width + x, so
 * with width 4 the point (1, 2) is index 9.
 */
#pragma once
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// Elements in rows from the top.
	template <class Type>
	class Array2D
	{
	public:
		Array2D() = default;

		// Width is widened to size_t before multiplying, so 70000 x 70000 does not wrap in 32
		// bits.
		Array2D(const uint32 width, const uint32 height, const Type& value = Type())
			: m_data(static_cast<size_t>(width) * height, value), m_width(width), m_height(height) {}

		[[nodiscard]] uint32 width() const noexcept { return m_width; }

		[[nodiscard]] uint32 height() const noexcept { return m_height; }

		[[nodiscard]] bool isEmpty() const noexcept { return m_data.empty(); }

		[[nodiscard]] size_t size() const noexcept { return m_data.size(); }

		[[nodiscard]] Type* data() noexcept { return m_data.data(); }

		[[nodiscard]] const Type* data() const noexcept { return m_data.data(); }

		// No bounds check: x must be below width and y below height.
		[[nodiscard]] Type& operator()(const uint32 x, const uint32 y) noexcept { return m_data[static_cast<size_t>(y) * m_width + x]; }

		[[nodiscard]] const Type& operator()(const uint32 x, const uint32 y) const noexcept { return m_data[static_cast<size_t>(y) * m_width + x]; }

		// Every element becomes the value.
		void resize(const uint32 width, const uint32 height, const Type& value = Type())
		{
			// assign drops the old contents, so resizing never keeps any element in place.
			m_data.assign(static_cast<size_t>(width) * height, value);
			m_width = width;
			m_height = height;
		}

		void clear()
		{
			resize(0, 0);
		}

	private:
		Array<Type> m_data;

		uint32 m_width = 0;

		uint32 m_height = 0;
	};
}
