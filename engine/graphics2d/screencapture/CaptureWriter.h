#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"
#include "engine/graphics2d/screencapture/FrameCopies.h"

namespace brx
{
	// Encodes and writes captured frames on a thread of its own, in the order they came, so
	// the frame that takes a screenshot pays only for its read-back. Each file is written
	// whole or not at all; each save answers through its promise, and a failure is logged.
	class CaptureWriter
	{
	public:
		struct Save
		{
			String path;

			std::promise<bool> written;
		};

		CaptureWriter() = default;

		CaptureWriter(const CaptureWriter&) = delete;

		CaptureWriter& operator=(const CaptureWriter&) = delete;

		// Finishes every write handed over.
		~CaptureWriter();

		// The frame is read, never changed, until its files are written.
		void write(std::shared_ptr<Image> frame, std::vector<Save> saves);

		// The pixels are copied out on the writer's thread, which then sets taken: until then
		// they must stay readable.
		void write(const FrameCopies::Pixels& pixels, std::shared_ptr<std::atomic<bool>> taken, std::vector<Save> saves);

		// Waits until every write handed over has ended.
		void finish();

		// An image to read the next frame into: one whose files are written when there is
		// one, so a screenshot frame need not allocate and clear a new picture.
		[[nodiscard]] std::shared_ptr<Image> spareImage();

	private:
		struct Job
		{
			std::shared_ptr<Image> frame;

			std::vector<Save> saves;

			// When there is no frame yet: where it is copied from.
			FrameCopies::Pixels pixels = {};

			std::shared_ptr<std::atomic<bool>> taken = {};
		};

		std::mutex m_mutex;

		std::condition_variable m_wake;

		std::condition_variable m_idle;

		std::deque<Job> m_jobs;

		// Frames written and handed back, for spareImage.
		std::vector<std::shared_ptr<Image>> m_done;

		bool m_busy = false;

		bool m_stopping = false;

		// Started with the first write: most runs never take a screenshot.
		std::thread m_thread;

		void add(Job job);

		void run();
	};

	namespace detail
	{
		// The frame to path through the replace-on-success write, in the format of the path's
		// extension; false, logged, when it could not be written.
		bool WriteCapturedFrame(const Image& frame, const String& path);
	}
}
