#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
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
	// The thread is started by the first job and joined by the destructor; it touches only
	// the jobs, the frames handed to it and the files. Whatever a job throws there fails
	// that job's saves, never the process, and the thread goes on with the next job.
	class CaptureWriter
	{
	public:
		struct Save
		{
			String path;

			std::promise<bool> written;
		};

		// Writes one frame to one file, answering whether it is there whole.
		using FileWriter = std::function<bool(const Image& frame, const String& path)>;

		explicit CaptureWriter(FileWriter writeFile = {});

		CaptureWriter(const CaptureWriter&) = delete;

		CaptureWriter& operator=(const CaptureWriter&) = delete;

		// Finishes every write handed over.
		~CaptureWriter();

		// The frame is read, never changed, until its files are written; then the writer's
		// reference goes.
		void write(std::shared_ptr<Image> frame, std::vector<Save> saves);

		// Removes, on the writer's thread, the temporary files of default-named screenshots in
		// folder that no save is writing: those of shots whose process was killed before it
		// renamed them. Nothing else in the folder is touched.
		void clearStrays(const String& folder);

		// Waits until every write and clearing handed over has ended.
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

		FileWriter m_writeFile;

		std::deque<Job> m_jobs;

		std::vector<String> m_strayFolders;

		bool m_busy = false;

		bool m_stopping = false;

		// Started with the first write: most runs never take a screenshot.
		std::thread m_thread;

		void add(Job job);

		// Starts the thread when it is not running yet. Under the lock.
		void startThread();

		void run();

		// Answers every save of the job, whatever is thrown on the way.
		void writeJob(Job& job) noexcept;

		[[nodiscard]] bool writeFile(const Image& frame, const String& path) noexcept;
	};

	namespace detail
	{
		// The frame to path through the replace-on-success write, in the format of the path's
		// extension; false, logged, when it could not be written.
		bool WriteCapturedFrame(const Image& frame, const String& path);
	}
}
