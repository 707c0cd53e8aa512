#pragma once
#include <memory>
#include <mutex>
#include <unordered_map>
#include "engine/core/logger/Logger.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// A component's table from resource id to resource data. Id 0 holds the null data,
	// the placeholder shown for a resource that failed to load.
	// Handles may be dropped on any thread, so every operation takes the table's own lock.
	template <class Data>
	class HandleManager
	{
	public:
		using DataPtr = std::shared_ptr<Data>;

		// The resource kind as log messages name it ("Texture", "Sound", ...).
		explicit HandleManager(String name)
			: m_name(std::move(name)) {}

		HandleManager(const HandleManager&) = delete;

		HandleManager& operator=(const HandleManager&) = delete;

		// An entry already under id 0 is kept.
		void setNullData(DataPtr data)
		{
			const std::lock_guard lock(m_mutex);
			m_table.emplace(0u, std::move(data));
		}

		// The new id; 0 when the table is full.
		uint32 add(DataPtr data)
		{
			const std::lock_guard lock(m_mutex);
			if (++m_idCounter == 0)
			{
				m_wrapped = true;
			}
			if (!m_wrapped)
			{
				m_table[m_idCounter] = std::move(data);
				return m_idCounter;
			}
			if (m_table.size() >= MaxEntries)
			{
				detail::LogMessageById(LogLevel::Fail, 81, m_name);
				return 0;
			}
			// Id 0 means "no resource" to every caller, so the search passes over it
			// even when the null data is missing.
			do
			{
				++m_idCounter;
			} while (m_idCounter == 0 || m_table.find(m_idCounter) != m_table.end());
			m_table.emplace(m_idCounter, std::move(data));
			return m_idCounter;
		}

		// Null for an id that is not in the table.
		[[nodiscard]] DataPtr get(const uint32 id) const
		{
			const std::lock_guard lock(m_mutex);
			const auto it = m_table.find(id);
			return it == m_table.end() ? DataPtr() : it->second;
		}

		// Removing an id that is not there changes nothing.
		void erase(const uint32 id)
		{
			DataPtr removed;
			{
				const std::lock_guard lock(m_mutex);
				const auto it = m_table.find(id);
				if (it == m_table.end())
				{
					return;
				}
				removed = std::move(it->second);
				m_table.erase(it);
			}
			// The data is destroyed outside the lock: its destructor may release other handles.
		}

		// Everything goes, the null data included; components call it first in their destructor.
		void clear()
		{
			std::unordered_map<uint32, DataPtr> removed;
			{
				const std::lock_guard lock(m_mutex);
				removed.swap(m_table);
			}
		}

		// Calls action(id, data) for every entry, in the table's order, under the table's lock;
		// the action must not use the table.
		template <class Action>
		void forEach(Action&& action) const
		{
			const std::lock_guard lock(m_mutex);
			for (const auto& [id, data] : m_table)
			{
				action(id, *data);
			}
		}

		[[nodiscard]] size_t size() const
		{
			const std::lock_guard lock(m_mutex);
			return m_table.size();
		}

		[[nodiscard]] const String& name() const noexcept { return m_name; }

		// Tests start the id counter near its wrap.
		void setIdCounter(const uint32 counter, const bool wrapped)
		{
			const std::lock_guard lock(m_mutex);
			m_idCounter = counter;
			m_wrapped = wrapped;
		}

		static constexpr size_t MaxEntries = 0xCCCCCCC;

	private:
		String m_name;

		uint32 m_idCounter = 0;

		bool m_wrapped = false;

		std::unordered_map<uint32, DataPtr> m_table;

		mutable std::mutex m_mutex;
	};
}
