#pragma once
#include <memory>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// The shared record of one resource id. Kind names the owning component:
	//   static Component* Owner();  // the engine slot, read only while the engine exists
	// and Component has release(uint32 id). When the last copy goes the id is released,
	// unless the engine or that component is already gone.
	template <class Kind>
	class BrixHandle
	{
	public:
		explicit BrixHandle(const uint32 id) noexcept
			: m_id(id) {}

		BrixHandle(const BrixHandle&) = delete;

		BrixHandle& operator=(const BrixHandle&) = delete;

		~BrixHandle()
		{
			if (!BrixEngine::Exists())
			{
				return;
			}
			if (auto* owner = Kind::Owner())
			{
				owner->release(m_id);
			}
		}

		[[nodiscard]] uint32 id() const noexcept { return m_id; }

		// One allocation for the record and its counts.
		[[nodiscard]] static std::shared_ptr<BrixHandle> Make(const uint32 id)
		{
			return std::make_shared<BrixHandle>(id);
		}

	private:
		uint32 m_id;
	};
}
