#pragma once
#include <functional>
#include <future>
#include <memory>
#include <vector>
#include "engine/core/geometry/Point.h"
#include "engine/core/text/String.h"
#include "engine/core/time/DateTime.h"
#include "engine/core/types/Optional.h"
#include "engine/data/image/Image.h"
#include "engine/data/image/gif/AnimatedGIFWriter.h"
#include "engine/graphics2d/screencapture/CaptureWriter.h"
#include "engine/media/videowriter/VideoWriter.h"

namespace brx
{
	// What the capture step reads of the keyboard in one frame.
	struct CaptureKeys
	{
		bool printScreenClicked = false;

		bool controlHeld = false;
	};

	// The swap chain's capture state and the step it runs on each frame it presents:
	// requested screenshots, frames asked for in memory, and GIF and video recording. The
	// step reads the frame; screenshots are encoded and written by a thread of their own.
	// The clock, the date, the coin and the folder are members so that a test can fix them.
	class FrameCapture
	{
	public:
		FrameCapture();

		FrameCapture(const FrameCapture&) = delete;

		FrameCapture& operator=(const FrameCapture&) = delete;

		// Finishes an open video and GIF file and every screenshot asked for; a request no
		// frame came for answers false.
		~FrameCapture();

		// Milliseconds of a free-running clock.
		std::function<uint32()> clock;

		std::function<DateTime()> now;

		// 0 or 1, added to each GIF frame's delay.
		std::function<int32()> coin;

		// Where default names go; empty means the start-up directory.
		String folder;

		VideoCodec recordingCodec = VideoCodec::H264;

		// Every request before the next present is saved from that frame, which is also the
		// captured frame; an empty path saves to the default name. The answer comes once the
		// file is written whole (true) or not at all (false, with the old file kept and the
		// failure logged), on the writer's thread: a frame loop polls it rather than waiting.
		// A default name also clears the temporary files a killed run left in its folder, as
		// the construction does for the start-up directory's.
		std::shared_future<bool> saveCurrentFrame(const String& path);

		// Blocks until every screenshot taken so far is written.
		void finishSaves();

		// Into memory only.
		void requestCurrentFrame();

		[[nodiscard]] bool hasNewFrame() const noexcept { return m_hasNewFrame; }

		// Clears the new-frame flag; false when nothing was ever captured.
		bool getFrame(Image& image);

		bool beginRecording(const Size& size);

		void endRecording();

		[[nodiscard]] bool isRecording() const { return m_videoWriter.isOpened(); }

		// Nothing in the engine opens it; whoever wants a GIF recording opens it with a file and a size.
		[[nodiscard]] AnimatedGIFWriter& gifWriter() noexcept { return m_gifWriter; }

		// The "Screenshot" file name of this moment with the extension (".png", ".mp4").
		[[nodiscard]] String defaultName(const String& extension) const;

		// Reads the back buffer into the image it is given.
		using Grab = std::function<bool(Image&)>;

		// False only when the grab failed; that ends the frame loop.
		bool step(const CaptureKeys& keys, const Size& windowSize, const Grab& grab);

	private:
		// The GIF frame clock: a stopwatch that is restarted at every GIF frame.
		struct Stopwatch
		{
			uint32 start = 0;

			uint32 accumulated = 0;

			bool started = false;

			bool paused = true;
		};

		// Files waiting for the next frame.
		std::vector<CaptureWriter::Save> m_saveRequests;

		bool m_frameRequested = false;

		// The last frame read; shared with the writer while its files are written, and then
		// the writer's reference goes.
		std::shared_ptr<Image> m_capturedImage;

		bool m_hasNewFrame = false;

		bool m_screenshotKeyEnabled = true;

		bool m_recordingKeyEnabled = true;

		AnimatedGIFWriter m_gifWriter;

		Stopwatch m_gifClock;

		Image m_gifFrame;

		VideoWriter m_videoWriter;

		Image m_videoFrame;

		// Declared last, so it finishes its files before anything else goes.
		CaptureWriter m_writer;

		[[nodiscard]] uint32 gifElapsed() const;

		void writeGIFFrame(uint32 elapsed);

		void writeVideoFrame();

		// The image the next frame is read into: the last one unless the writer still has it.
		[[nodiscard]] std::shared_ptr<Image> frameTarget();

		void failSaveRequests();
	};

	namespace detail
	{
		// folder + "/Screenshot/", where default names go.
		[[nodiscard]] String CaptureFolder(const String& folder);

		// CaptureFolder + the time as "yyyyMMdd-HHmmss-SSS" + extension.
		[[nodiscard]] String CaptureFileName(const String& folder, const DateTime& time, const String& extension);

		// Whether fileName is the name of a screenshot saved under a default name, the only
		// files whose temporaries the stray sweep of the screenshot folder may remove.
		[[nodiscard]] bool IsScreenshotFileName(const String& fileName);

		// Rows of a mapped texture, rowPitch bytes apart, into an image of that size.
		void CopyMappedRows(const uint8* source, uint32 rowPitch, Image& image);
	}
}
