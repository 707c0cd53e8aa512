#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// What happened to a watched file since its change was last retrieved.
	enum class FileAction : int32
	{
		None = 0,

		// Deleted or moved away.
		Removed = 1,

		// Created, written, or moved to this name.
		Modified = 2,

		Other = 3,
	};

	class IBrixFileMonitor
	{
	public:
		virtual ~IBrixFileMonitor() = default;

		virtual bool init() = 0;

		// 0 (the null monitor) on failure.
		[[nodiscard]] virtual uint32 create(const String& path) = 0;

		// Any thread. The last monitor of a folder ends its watch within the call.
		virtual void release(uint32 id) = 0;

		// Once per frame on the game thread: takes what the watches have read. Always true.
		virtual bool update() = 0;

		[[nodiscard]] virtual bool peekChange(uint32 id) = 0;

		// The waiting change, which is then cleared for every monitor of the file.
		[[nodiscard]] virtual int32 retrieveChange(uint32 id) = 0;

		[[nodiscard]] virtual String getPath(uint32 id) = 0;
	};
}
