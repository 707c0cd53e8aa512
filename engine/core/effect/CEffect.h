#pragma once
#include <functional>
#include "engine/core/effect/IBrixEffect.h"
#include "engine/core/handle/HandleManager.h"
#include "engine/core/types/Array.h"

namespace brx
{
	struct EffectData
	{
		struct Element
		{
			std::unique_ptr<IEffect> effect;

			// Seconds.
			double time = 0.0;
		};

		Array<Element> elements;

		// The microsecond counter at the previous update; 0 until the first one.
		uint64 lastTime = 0;

		double speed = 1.0;

		bool paused = false;
	};

	class CEffect final : public IBrixEffect
	{
	public:
		// Objects older than this are dropped without a last call.
		static constexpr double MaxLifeTime = 10.0;

		CEffect();

		~CEffect() override;

		bool init() override;

		[[nodiscard]] uint32 create() override;

		void release(uint32 id) override;

		void add(uint32 id, std::unique_ptr<IEffect>&& effect) override;

		void pause(uint32 id) override;

		void resume(uint32 id) override;

		[[nodiscard]] bool isPaused(uint32 id) override;

		[[nodiscard]] size_t getElementCount(uint32 id) override;

		[[nodiscard]] double getSpeed(uint32 id) override;

		void setSpeed(uint32 id, double speed) override;

		void update(uint32 id) override;

		void clear(uint32 id) override;

		// The microsecond counter the groups age by; tests pass their own.
		void setClock(std::function<uint64()> clock);

	private:
		HandleManager<EffectData> m_groups;

		std::function<uint64()> m_clock;

		// Null for an id that is not a group.
		[[nodiscard]] EffectData* group(uint32 id);
	};
}
