#pragma once
#include <windows.h>
#include "engine/core/types/Types.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"

namespace brx
{
	enum class PlayerState : int32
	{
		Closed = 0,
		Ready = 1,
		OpenPending = 2,
		Started = 3,
		Paused = 4,
		Stopped = 5,
		Closing = 6,
	};

	class IBrixMediaPlayer
	{
	public:
		virtual ~IBrixMediaPlayer() = default;

		virtual bool init() = 0;

		// Opens a video (avi, mp4, wmv, mov) from the game thread; waits up to 2.5 s for its streams.
		virtual bool open(const String& path) = 0;

		virtual bool play(const Rect& region) = 0;

		virtual bool playNativeSize() = 0;

		virtual void pause() = 0;

		virtual void stop() = 0;

		virtual void setVolume(double volume) = 0;

		[[nodiscard]] virtual double getVolume() = 0;

		[[nodiscard]] virtual bool hasVideo() = 0;

		[[nodiscard]] virtual bool hasAudio() = 0;

		[[nodiscard]] virtual double lengthSec() = 0;

		[[nodiscard]] virtual double getPosSec() = 0;

		[[nodiscard]] virtual Size getSize() = 0;

		virtual bool grabFrame(Image& image) = 0;

		virtual bool update() = 0;

		virtual void repaint() = 0;

		// A session event posted as window message 0x8001; the message's reference is released here.
		virtual void handleEvent(WPARAM eventObject) = 0;

		[[nodiscard]] virtual bool isActive() = 0;

		// While true the frame sleeps instead of presenting over the video.
		[[nodiscard]] virtual bool isShowingVideo() = 0;

		[[nodiscard]] virtual bool isAvailable() = 0;

		// The current player's state; Closed with no player.
		[[nodiscard]] virtual PlayerState getState() = 0;
	};
}
