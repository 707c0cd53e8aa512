/*
 * Forwards each Effect call to the engine's effect component under the handle's id; without an
 * engine every call does nothing.
 */
#include "engine/core/effect/Effect.h"
#include "engine/core/engine/BrixEngine.h"

namespace brx
{
	namespace
	{
		[[nodiscard]] IBrixEffect* Component()
		{
			return BrixEngine::Exists() ? BrixEngine::GetEffect() : nullptr;
		}
	}

	IBrixEffect* Effect::Kind::Owner()
	{
		return BrixEngine::GetEffect();
	}

	// With no engine, the handle is made for id 0, which the component's release ignores.
	Effect::Effect()
		: m_handle(BrixHandle<Kind>::Make(Component() ? Component()->create() : 0)) {}

	void Effect::add(std::unique_ptr<IEffect>&& effect) const
	{
		if (auto* component = Component())
		{
			component->add(id(), std::move(effect));
		}
	}

	void Effect::clear() const
	{
		if (auto* component = Component())
		{
			component->clear(id());
		}
	}

	void Effect::setSpeed(const double speed) const
	{
		if (auto* component = Component())
		{
			component->setSpeed(id(), speed);
		}
	}

	void Effect::update() const
	{
		if (auto* component = Component())
		{
			component->update(id());
		}
	}
}
