#pragma once
#include <memory>
#include "engine/core/addon/IAddon.h"

namespace brx
{
	// Registered add-ons, updated at the end of every frame.
	class IBrixAddon
	{
	public:
		virtual ~IBrixAddon() = default;

		// True when every add-on succeeded.
		virtual bool update() = 0;

		virtual bool add(const std::shared_ptr<IAddon>& addon) = 0;

		virtual void remove(const String& name) = 0;

		[[nodiscard]] virtual bool isRegistered(const String& name) = 0;

		// Null when no add-on has that name.
		[[nodiscard]] virtual IAddon* get(const String& name) = 0;
	};
}
