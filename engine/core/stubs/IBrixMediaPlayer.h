// Stand-in until the MediaPlayer component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include <windows.h>
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixMediaPlayer
	{
	public:
		virtual ~IBrixMediaPlayer() = default;

		virtual bool init() = 0;

		virtual bool isAvailable() = 0;

		virtual bool isActive() = 0;

		virtual bool update() = 0;

		virtual void handleEvent(WPARAM eventObject) = 0;
	};

	class CMediaPlayer final : public IBrixMediaPlayer
	{
	public:
		bool init() override { return true; }

		bool isAvailable() override { return true; }

		bool isActive() override { return false; }

		bool update() override { return true; }

		void handleEvent(WPARAM) override {}
	};
}
