#pragma once
#include <memory>
#include "engine/core/effect/IBrixEffect.h"
#include "engine/core/handle/BrixHandle.h"

namespace brx
{
	// A group of effects. Copies share the group; the last copy ends it.
	class Effect
	{
	public:
		// Creates a new group.
		Effect();

		void add(std::unique_ptr<IEffect>&& effect) const;

		template <class Type, class... Args>
		void add(Args&&... args) const
		{
			add(std::make_unique<Type>(std::forward<Args>(args)...));
		}

		void clear() const;

		void setSpeed(double speed) const;

		// Once per frame: ages and draws the group's objects.
		void update() const;

		[[nodiscard]] uint32 id() const noexcept { return m_handle->id(); }

		struct Kind
		{
			static IBrixEffect* Owner();
		};

	private:
		std::shared_ptr<BrixHandle<Kind>> m_handle;
	};
}
