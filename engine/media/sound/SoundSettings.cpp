/*
 * Defines the two presets, play once and loop the whole Wave, and a constructor that copies one of
 * them by index.
 */
#include "engine/media/sound/SoundSettings.h"

namespace brx
{
	namespace
	{
		[[nodiscard]] SoundSettings Looping()
		{
			SoundSettings settings;
			settings.loop = true;
			return settings;
		}
	}

	const std::array<SoundSettings, 2> SoundSettings::presets = { SoundSettings(), Looping() };

	SoundSettings::SoundSettings(const int32 preset)
		: SoundSettings(presets[static_cast<size_t>(preset)])
	{
	}
}
