/*
 * Runs a producer–consumer queue. write and clearStrays push work under m_mutex, start the worker
 * on first use and wake it. run takes stray folders before frames, does the slow work with the
 * lock released, and signals m_idle once both queues are empty and nothing is in progress, which
 * is what finish waits for. The destructor sets m_stopping, but run returns only once both queues
 * are drained, so pending saves are still written.
 */
#include "engine/graphics2d/screencapture/CaptureWriter.h"
#include <windows.h>
#include "engine/core/logger/Logger.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/filesystem/ReplacingWrite.h"
#include "engine/data/image/dispatch/ImageDispatch.h"
#include "engine/graphics2d/screencapture/FrameCapture.h"

namespace brx
{
	namespace
	{
		// False, with the log line.
		bool NotSaved(const String& path) noexcept
		{
			try
			{
				Logger::Write(LogLevel::Fail, L"ScreenCapture: the frame could not be saved to " + path);
			}
			catch (...)
			{
				// The answer says it all the same.
			}
			return false;
		}
	}

	CaptureWriter::CaptureWriter(FileWriter writeFile)
		: m_writeFile(writeFile ? std::move(writeFile) : FileWriter(&detail::WriteCapturedFrame)) {}

	CaptureWriter::~CaptureWriter()
	{
		{
			const std::lock_guard lock(m_mutex);
			// Set under the lock so that run cannot check its predicate and then miss the wake-up.
			m_stopping = true;
		}
		m_wake.notify_all();
		if (m_thread.joinable())
		{
			m_thread.join();
		}
	}

	void CaptureWriter::write(std::shared_ptr<Image> frame, std::vector<Save> saves)
	{
		add(Job{ std::move(frame), std::move(saves) });
	}

	void CaptureWriter::add(Job job)
	{
		{
			const std::lock_guard lock(m_mutex);
			m_jobs.push_back(std::move(job));
			// Under the lock, so two callers cannot both start a thread.
			startThread();
		}
		m_wake.notify_one();
	}

	void CaptureWriter::clearStrays(const String& folder)
	{
		{
			const std::lock_guard lock(m_mutex);
			m_strayFolders.push_back(folder);
			startThread();
		}
		m_wake.notify_one();
	}

	void CaptureWriter::startThread()
	{
		if (!m_thread.joinable())
		{
			m_thread = std::thread([this] { run(); });
		}
	}

	void CaptureWriter::finish()
	{
		std::unique_lock lock(m_mutex);
		// m_busy covers a job that has been popped but is still being written while both queues
		// are already empty.
		m_idle.wait(lock, [this] { return m_jobs.empty() && m_strayFolders.empty() && !m_busy; });
	}

	void CaptureWriter::run()
	{
		// Encoding is never urgent; the frame that goes on is.
		::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
		std::unique_lock lock(m_mutex);
		for (;;)
		{
			m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty() || !m_strayFolders.empty(); });
			// Sweeps share the thread with saves, so no temporary file of this writer is being
			// written while a folder is cleared.
			if (!m_strayFolders.empty())
			{
				const String folder = std::move(m_strayFolders.back());
				m_strayFolders.pop_back();
				m_busy = true;
				lock.unlock();
				try
				{
					FileSystem::RemoveStrayTemporaries(folder, &detail::IsScreenshotFileName);
				}
				catch (...)
				{
					// Left for the next screenshot or start.
				}
				lock.lock();
			}
			else if (m_jobs.empty())
			{
				return;
			}
			else
			{
				Job job = std::move(m_jobs.front());
				m_jobs.pop_front();
				m_busy = true;
				lock.unlock();
				writeJob(job);
				// The frame's memory goes as soon as its files are written.
				job.frame.reset();
				lock.lock();
			}
			m_busy = false;
			// Waiters wake only when everything is drained, not after each item.
			if (m_jobs.empty() && m_strayFolders.empty())
			{
				m_idle.notify_all();
			}
		}
	}

	void CaptureWriter::writeJob(Job& job) noexcept
	{
		for (Save& save : job.saves)
		{
			// writeFile does not throw, so each promise gets a value: the writer's answer, or
			// false.
			save.written.set_value(writeFile(*job.frame, save.path));
		}
	}

	bool CaptureWriter::writeFile(const Image& frame, const String& path) noexcept
	{
		try
		{
			return m_writeFile(frame, path);
		}
		catch (...)
		{
			// A throw is logged here; a false return is left for the writer itself to log.
			return NotSaved(path);
		}
	}

	namespace detail
	{
		bool WriteCapturedFrame(const Image& frame, const String& path)
		{
			// The temporary name hides the extension the format comes from.
			const ImageFormat format = imageImpl::FormatFromExtension(path);
			FileSystem::CreateParentDirectories(path);
			// Any result other than Replaced counts as a failure and is logged.
			if (FileSystem::WriteReplacing(path, [&](const String& temporaryPath) { return frame.save(temporaryPath, format); })
				!= FileSystem::ReplaceResult::Replaced)
			{
				return NotSaved(path);
			}
			return true;
		}
	}
}
