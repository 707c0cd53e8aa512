#pragma once
#include <memory>
#include <type_traits>
#include "engine/core/types/Types.h"

namespace brx
{
	// A seekable byte sink. Size and position are 64-bit; a write count is a machine word.
	//
	// Implementations that override write should add `using IWriter::write;`
	// to keep the typed helper visible.
	class IWriter
	{
	public:
		virtual ~IWriter() = default;

		[[nodiscard]] virtual bool isOpened() const = 0;

		[[nodiscard]] virtual int64 size() const = 0;

		[[nodiscard]] virtual int64 getPos() const = 0;

		// Accepts 0 <= pos <= size(); otherwise false and the position stays.
		virtual bool setPos(int64 pos) = 0;

		// Returns the count accepted; 0 when nothing was written.
		virtual size_t write(const void* buffer, size_t size) = 0;

		// Writes one plain value; true only when all of its bytes were accepted.
		template <class Type>
			requires std::is_trivially_copyable_v<Type>
		bool write(const Type& value)
		{
			return write(std::addressof(value), sizeof(Type)) == sizeof(Type);
		}
	};
}
