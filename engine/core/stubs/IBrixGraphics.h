// Stand-in until the Graphics component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include <windows.h>
#include "engine/core/types/Types.h"
#include "engine/core/geometry/Point.h"

namespace brx
{
	class IBrixGraphics
	{
	public:
		virtual ~IBrixGraphics() = default;

		virtual bool init() = 0;

		virtual bool render() = 0;

		virtual bool present() = 0;

		virtual void clear() = 0;

		virtual bool resizeBuffers(const Size& size) = 0;
	};

	class CD3D11 final : public IBrixGraphics
	{
	public:
		bool init() override { return true; }

		bool render() override { return true; }

		// Paced as a vertical-sync present would be, so the frame loop does not spin.
		bool present() override { ::Sleep(16); return true; }

		void clear() override {}

		bool resizeBuffers(const Size&) override { return true; }
	};
}
