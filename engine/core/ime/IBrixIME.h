#pragma once
#include "engine/core/geometry/Point.h"

namespace brx
{
	// Places the input method's composition window where the application's text field wants it.
	class IBrixIME
	{
	public:
		virtual ~IBrixIME() = default;

		virtual bool init() = 0;

		// UI thread, when a composition starts.
		virtual void updateCompositionWindow() = 0;

		[[nodiscard]] virtual Point getCompositionPos() = 0;

		// Game thread; takes effect with the next composition.
		virtual void setCompositionPos(const Point& pos) = 0;
	};
}
