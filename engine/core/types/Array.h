#pragma once
#include <vector>

namespace brx
{
	// The engine's dynamic array: the standard vector under the engine's name.
	template <class Type, class Allocator = std::allocator<Type>>
	class Array : public std::vector<Type, Allocator>
	{
	public:
		using std::vector<Type, Allocator>::vector;

		Array() = default;

		Array(const std::vector<Type, Allocator>& other)
			: std::vector<Type, Allocator>(other) {}

		Array(std::vector<Type, Allocator>&& other) noexcept
			: std::vector<Type, Allocator>(std::move(other)) {}

		[[nodiscard]] bool isEmpty() const noexcept { return this->empty(); }
	};
}
