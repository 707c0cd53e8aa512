#pragma once
#include "engine/core/engine/BrixEngine.h"

namespace brx
{
	class IReader;
	class Wave;

	// MP3 decoding on the optional MPEG audio library, loaded by init when it is present.
	class IBrixMP3
	{
	public:
		virtual ~IBrixMP3() = default;

		virtual bool init() = 0;

		[[nodiscard]] virtual bool isAvailable() = 0;

		// Only when available. The whole stream; empty on failure.
		[[nodiscard]] virtual Wave decode(IReader& reader) = 0;
	};

	namespace detail
	{
		// A component that tests stand in for the engine's; null otherwise.
		inline IBrixMP3* MP3Component = nullptr;

		// The stand-in when set, else the engine's component while the engine exists.
		[[nodiscard]] inline IBrixMP3* CurrentMP3() noexcept
		{
			if (MP3Component)
			{
				return MP3Component;
			}
			return BrixEngine::Exists() ? BrixEngine::GetMP3() : nullptr;
		}
	}
}
