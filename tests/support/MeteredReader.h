#pragma once
#include <windows.h>
#include <psapi.h>
#include <algorithm>
#include "engine/data/memory/ByteArray.h"

namespace brx::test
{
	// The process's working set now.
	[[nodiscard]] inline uint64 WorkingSet() noexcept
	{
		PROCESS_MEMORY_COUNTERS counters{};
		counters.cb = sizeof(counters);
		return ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters)) ? counters.WorkingSetSize : 0;
	}

	// A byte reader that notes the process's largest working set each time it is read: what
	// a decoder holds while it works through a file shows there, whatever the process's
	// peak was before.
	class MeteredReader final : public ByteArray
	{
	public:
		using ByteArray::ByteArray;
		using IReader::read;
		using IReader::lookahead;

		int64 read(void* buffer, const int64 pos, const int64 size) override
		{
			note();
			return ByteArray::read(buffer, pos, size);
		}

		int64 read(void* buffer, const int64 size) override
		{
			note();
			return ByteArray::read(buffer, size);
		}

		[[nodiscard]] uint64 largest() const noexcept { return m_largest; }

	private:
		void note() noexcept { m_largest = std::max(m_largest, WorkingSet()); }

		uint64 m_largest = 0;
	};
}
