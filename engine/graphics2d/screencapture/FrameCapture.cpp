/*
 * Runs once per presented frame through step(). It reacts to the key flags, decides whether
 * anything needs this frame, grabs the frame into a shared image, and hands that image to the save
 * writer, the GIF writer and the video writer. Screenshot requests gather in m_saveRequests
 * between steps and go to the CaptureWriter together as one job. The image is reused only once the
 * writer has dropped its reference. Default names are built from now() under CaptureFolder, and
 * IsScreenshotFileName recognises exactly those names, so the stray sweep leaves other files
 * alone.
 */
#include "engine/graphics2d/screencapture/FrameCapture.h"
#include <atomic>
#include <cstring>
#include "engine/core/logger/Logger.h"
#include "engine/core/random/DefaultRNG.h"
#include "engine/core/time/Time.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace
	{
		// A GIF frame at most every 60 ms keeps the file small; the delay carries the real time.
		constexpr uint32 GIFFrameInterval = 60;

		constexpr VideoFrameRate RecordingFrameRate{ 1, 60 };

		// Each letter stands for one digit of the time.
		constexpr StringView CaptureTimeFormat = L"yyyyMMdd-HHmmss-SSS";

		// The only default-named files written through a temporary file; videos are written in place.
		constexpr StringView ScreenshotExtension = L".png";
	}

	FrameCapture::FrameCapture()
		: clock([] { return Time::GetMillisec(); })
		, now([] { return DateTime::Now(); })
		, coin([] { return Random(0, 1); })
	{
		// Shots of a run that was killed before their rename; a run that never took one
		// starts no writer for this.
		const String shots = detail::CaptureFolder(FileSystem::InitialPath());
		if (FileSystem::IsDirectory(shots))
		{
			m_writer.clearStrays(shots);
		}
	}

	FrameCapture::~FrameCapture()
	{
		// Unanswered requests answer false first; then every queued save is waited for.
		failSaveRequests();
		finishSaves();
		if (m_videoWriter.isOpened())
		{
			m_videoWriter.close();
		}
		if (m_gifWriter.isOpened())
		{
			m_gifWriter.close();
		}
	}

	std::shared_future<bool> FrameCapture::saveCurrentFrame(const String& path)
	{
		// An empty path gets the default ".png" name.
		CaptureWriter::Save save{ path.isEmpty() ? defaultName(String(ScreenshotExtension)) : path, {} };
		if (path.isEmpty())
		{
			// Before this shot's own temporary file exists.
			m_writer.clearStrays(FileSystem::ParentPath(save.path));
		}
		std::shared_future<bool> written = save.written.get_future().share();
		// Answered by the next step that reads a frame.
		m_saveRequests.push_back(std::move(save));
		return written;
	}

	void FrameCapture::finishSaves()
	{
		m_writer.finish();
	}

	void FrameCapture::requestCurrentFrame()
	{
		m_frameRequested = true;
	}

	bool FrameCapture::getFrame(Image& image)
	{
		// A copy; an empty Image when nothing was captured.
		image = m_capturedImage ? *m_capturedImage : Image();
		m_hasNewFrame = false;
		return !image.isEmpty();
	}

	bool FrameCapture::beginRecording(const Size& size)
	{
		// Already recording, or a zero or negative size: false without opening anything.
		if (m_videoWriter.isOpened() || size.x < 1 || size.y < 1)
		{
			return false;
		}
		return m_videoWriter.open(defaultName(L".mp4"), size, recordingCodec, RecordingFrameRate);
	}

	void FrameCapture::endRecording()
	{
		if (m_videoWriter.isOpened())
		{
			m_videoWriter.close();
		}
	}

	String FrameCapture::defaultName(const String& extension) const
	{
		// For example, folder "out" and ".mp4" give "out/Screenshot/" + the formatted time +
		// ".mp4".
		return detail::CaptureFileName(folder.isEmpty() ? FileSystem::InitialPath() : folder, now(), extension);
	}

	uint32 FrameCapture::gifElapsed() const
	{
		// Before the first GIF frame, the full interval is returned, so that frame is due at once.
		if (!m_gifClock.started)
		{
			return GIFFrameInterval;
		}
		if (m_gifClock.paused)
		{
			return m_gifClock.accumulated;
		}
		// Unsigned arithmetic survives the clock wrapping: a start of 4294967290 and a clock of 10
		// give 16 ms.
		return clock() - m_gifClock.start + m_gifClock.accumulated;
	}

	bool FrameCapture::step(const CaptureKeys& keys, const Size& windowSize, const Grab& grab)
	{
		m_hasNewFrame = false;
		// Print screen alone takes a screenshot; with Control held it toggles recording instead.
		if (m_screenshotKeyEnabled && keys.printScreenClicked && !keys.controlHeld)
		{
			saveCurrentFrame(String());
		}
		if (m_recordingKeyEnabled && keys.printScreenClicked && keys.controlHeld)
		{
			if (m_videoWriter.isOpened())
			{
				endRecording();
			}
			else
			{
				beginRecording(windowSize);
			}
		}

		const uint32 elapsed = gifElapsed();
		const bool gifDue = m_gifWriter.isOpened() && elapsed >= GIFFrameInterval;
		// Nothing needs this frame, so there is no grab and no cost.
		if (m_saveRequests.empty() && !m_frameRequested && !gifDue && !m_videoWriter.isOpened())
		{
			return true;
		}

		m_frameRequested = false;
		// Chosen before the grab, so a frame the writer still reads is never overwritten.
		m_capturedImage = frameTarget();
		if (!grab(*m_capturedImage))
		{
			// Every pending save answers false; they are not carried over to the next frame.
			failSaveRequests();
			return false;
		}
		m_hasNewFrame = true;

		if (!m_saveRequests.empty())
		{
			m_writer.write(m_capturedImage, std::move(m_saveRequests));
			// A moved-from vector is valid but unspecified, so it is emptied explicitly.
			m_saveRequests.clear();
		}
		if (gifDue)
		{
			writeGIFFrame(elapsed);
		}
		if (m_videoWriter.isOpened())
		{
			writeVideoFrame();
		}
		return true;
	}

	std::shared_ptr<Image> FrameCapture::frameTarget()
	{
		// The writer lets go of a frame once its files are written; until then it gets a new
		// one, and the old one goes with the writer's reference.
		if (m_capturedImage && m_capturedImage.use_count() == 1)
		{
			// The writer's last reads of it come before the reuse.
			std::atomic_thread_fence(std::memory_order_acquire);
			return m_capturedImage;
		}
		// Otherwise a fresh image; the old one stays the writer's until it lets go.
		return std::make_shared<Image>();
	}

	void FrameCapture::failSaveRequests()
	{
		for (CaptureWriter::Save& save : m_saveRequests)
		{
			Logger::Write(LogLevel::Fail, L"ScreenCapture: no frame was read for " + save.path);
			save.written.set_value(false);
		}
		m_saveRequests.clear();
	}

	void FrameCapture::writeGIFFrame(const uint32 elapsed)
	{
		// Restarted and running, so the next delay is measured from this frame.
		m_gifClock = Stopwatch{ clock(), 0, true, false };
		const Size size = m_gifWriter.imageSize();
		const Image* frame = m_capturedImage.get();
		if (frame->size() != size)
		{
			// Scaled into a kept buffer only when the sizes differ.
			frame->scaleTo(m_gifFrame, size, Interpolation::Nearest);
			frame = &m_gifFrame;
		}
		// Milliseconds to hundredths: 75 ms gives 7, and the coin makes it 7 or 8.
		m_gifWriter.writeFrame(*frame, coin() + static_cast<int32>(elapsed / 10));
	}

	void FrameCapture::writeVideoFrame()
	{
		const Size size = m_videoWriter.size();
		const Image* frame = m_capturedImage.get();
		if (frame->size() != size)
		{
			frame->scaleTo(m_videoFrame, size, Interpolation::Nearest);
			frame = &m_videoFrame;
		}
		m_videoWriter.writeFrame(*frame);
	}

	namespace detail
	{
		String CaptureFolder(const String& folder)
		{
			return folder + L"/Screenshot/";
		}

		String CaptureFileName(const String& folder, const DateTime& time, const String& extension)
		{
			return CaptureFolder(folder) + time.format(String(CaptureTimeFormat)) + extension;
		}

		bool IsScreenshotFileName(const String& fileName)
		{
			// The time format is 19 characters and ".png" is 4, so only a 23-character name
			// passes.
			if (fileName.size() != CaptureTimeFormat.size() + ScreenshotExtension.size() || !fileName.endsWith(ScreenshotExtension))
			{
				return false;
			}
			for (uint32 i = 0; i < CaptureTimeFormat.size(); ++i)
			{
				const wchar_t format = CaptureTimeFormat[i];
				const bool isLetter = (L'A' <= format && format <= L'Z') || (L'a' <= format && format <= L'z');
				const bool isDigit = (L'0' <= fileName[i] && fileName[i] <= L'9');
				// Each letter of the format needs a digit in the name; every other character, such
				// as the hyphens, must match exactly.
				if (isLetter ? !isDigit : fileName[i] != format)
				{
					return false;
				}
			}
			return true;
		}

		void CopyMappedRows(const uint8* source, const uint32 rowPitch, Image& image)
		{
			const size_t rowBytes = image.stride();
			uint8* const target = image.dataAsUint8();
			// When the pitch equals the stride, the rows are contiguous and one copy suffices.
			if (rowPitch == rowBytes)
			{
				std::memcpy(target, source, rowBytes * image.height());
				return;
			}
			for (int32 y = 0; y < image.height(); ++y)
			{
				// For example, with a stride of 400 and a pitch of 512, each row copies 400 bytes
				// and skips 112 bytes of padding.
				std::memcpy(target + rowBytes * y, source + static_cast<size_t>(rowPitch) * y, rowBytes);
			}
		}
	}
}
