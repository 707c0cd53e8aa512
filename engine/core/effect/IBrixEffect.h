#pragma once
#include <memory>
#include "engine/core/types/Types.h"

namespace brx
{
	// A short-lived visual effect; it draws itself inside update.
	class IEffect
	{
	public:
		virtual ~IEffect() = default;

		// t: the object's age in seconds. False when the object is finished.
		virtual bool update(double t) = 0;
	};

	class IBrixEffect
	{
	public:
		virtual ~IBrixEffect() = default;

		virtual bool init() = 0;

		// A new empty group; 0 on failure.
		[[nodiscard]] virtual uint32 create() = 0;

		virtual void release(uint32 id) = 0;

		// Not added (and destroyed) while the group is paused.
		virtual void add(uint32 id, std::unique_ptr<IEffect>&& effect) = 0;

		virtual void pause(uint32 id) = 0;

		virtual void resume(uint32 id) = 0;

		[[nodiscard]] virtual bool isPaused(uint32 id) = 0;

		[[nodiscard]] virtual size_t getElementCount(uint32 id) = 0;

		[[nodiscard]] virtual double getSpeed(uint32 id) = 0;

		// Any value; a negative speed turns the objects' time back.
		virtual void setSpeed(uint32 id, double speed) = 0;

		// Ages every object by the time since the group's previous update and calls it.
		virtual void update(uint32 id) = 0;

		virtual void clear(uint32 id) = 0;
	};
}
