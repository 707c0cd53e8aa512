#pragma once
#include <future>
#include "engine/core/geometry/Point.h"
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"

namespace brx
{
	// Copies of presented frames: saved to a file, kept in memory, or recorded to video.
	// Without a started engine the requests do nothing and the queries are false.
	namespace ScreenCapture
	{
		// The next presented frame is saved to path (format from the extension); an empty
		// path saves under "Screenshot" with the date and time as its name. Every request
		// before a present is served from that frame. The frame is read back from the GPU
		// once it is drawn, by the present after it at the latest, and the file is written on
		// a thread of its own, whole or not at all; the answer says which (false without an
		// engine). A frame loop polls the answer: waiting for it before that present never ends.
		std::shared_future<bool> SaveCurrentFrame(const String& path = String());

		// The next presented frame is kept in memory only.
		void RequestCurrentFrame();

		// True from the present that captured a frame until the next present.
		[[nodiscard]] bool HasNewFrame();

		// The last captured frame; clears HasNewFrame; false when none was captured.
		bool GetFrame(Image& image);

		// An H.264 MP4 of that frame size under "Screenshot", 60 frames per second; false
		// while recording, for a size below 1 or when the file cannot be opened.
		bool BeginRecording(const Size& size);

		void EndRecording();
	}
}
