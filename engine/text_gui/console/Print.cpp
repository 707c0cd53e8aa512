/*
 * Forwards Print and PrintAt to the engine's application utility, and does nothing while the
 * engine or that service does not exist.
 */
#include "engine/text_gui/console/Print.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/text_gui/console/IBrixApplicationUtility.h"

namespace brx
{
	void Print(const String& text)
	{
		// Both checks guard against calls made before the engine starts or after it shuts down.
		if (BrixEngine::Exists() && BrixEngine::GetApplicationUtility())
		{
			BrixEngine::GetApplicationUtility()->print(text);
		}
	}

	void PrintAt(const String& text, const Vec2& position, const bool centred)
	{
		if (BrixEngine::Exists() && BrixEngine::GetApplicationUtility())
		{
			BrixEngine::GetApplicationUtility()->addPositionedText(text, position, centred);
		}
	}
}
