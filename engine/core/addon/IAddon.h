#pragma once
#include "engine/core/text/String.h"

namespace brx
{
	// A per-frame service an application plugs into the engine's frame.
	class IAddon
	{
	public:
		virtual ~IAddon() = default;

		[[nodiscard]] virtual String getName() const = 0;

		virtual bool init() = 0;

		// False ends the frame loop.
		virtual bool update() = 0;
	};
}
