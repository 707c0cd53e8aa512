#pragma once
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

		// The frame is read, never changed, until its files are written; then the writer's
		// reference goes.
		void write(std::shared_ptr<Image> frame, std::vector<Save> saves);

		// Waits until every write handed over has ended.
		void finish();

	private:
		struct Job
		{
			std::shared_ptr<Image> frame;

			std::vector<Save> saves;
		};

		std::mutex m_mutex;

		std::condition_variable m_wake;

		std::condition_variable m_idle;

		std::deque<Job> m_jobs;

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
