#pragma once
#include <memory>
#include <type_traits>
#include "engine/core/types/Types.h"

namespace brx
{
	// A seekable byte source. Sizes and positions are 64-bit throughout.
	// Positional reads move the position to pos first; look-aheads never move it.
	// A copy never passes the end: counts are cut to what is left from the start.
	//
	// Implementations that override read/lookahead should add
	// `using IReader::read; using IReader::lookahead;` to keep the typed helpers visible.
	class IReader
	{
	public:
		virtual ~IReader() = default;

		[[nodiscard]] virtual bool isOpened() const = 0;

		[[nodiscard]] virtual int64 size() const = 0;

		[[nodiscard]] virtual int64 getPos() const = 0;

		// Accepts 0 <= pos <= size(); otherwise false and the position stays.
		virtual bool setPos(int64 pos) = 0;

		// Returns the new position.
		virtual int64 skip(int64 offset) = 0;

		virtual int64 read(void* buffer, int64 pos, int64 size) = 0;

		virtual int64 read(void* buffer, int64 size) = 0;

		[[nodiscard]] virtual bool supportsLookahead() const = 0;

		virtual int64 lookahead(void* buffer, int64 pos, int64 size) const = 0;

		virtual int64 lookahead(void* buffer, int64 size) const = 0;

		// Reads one plain value; true only when all of its bytes were read.
		template <class Type>
			requires std::is_trivially_copyable_v<Type>
		bool read(Type& to)
		{
			return read(std::addressof(to), static_cast<int64>(sizeof(Type))) == static_cast<int64>(sizeof(Type));
		}

		template <class Type>
			requires std::is_trivially_copyable_v<Type>
		bool lookahead(Type& to) const
		{
			return lookahead(std::addressof(to), static_cast<int64>(sizeof(Type))) == static_cast<int64>(sizeof(Type));
		}
	};
}
