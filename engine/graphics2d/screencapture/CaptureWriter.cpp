#include "engine/graphics2d/screencapture/CaptureWriter.h"
#include <windows.h>
#include "engine/core/logger/Logger.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/filesystem/ReplacingWrite.h"
#include "engine/data/image/dispatch/ImageDispatch.h"

namespace brx
{
	CaptureWriter::~CaptureWriter()
	{
		{
			const std::lock_guard lock(m_mutex);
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
			if (!m_thread.joinable())
			{
				m_thread = std::thread([this] { run(); });
			}
		}
		m_wake.notify_one();
	}

	void CaptureWriter::finish()
	{
		std::unique_lock lock(m_mutex);
		m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
	}

	void CaptureWriter::run()
	{
		// Encoding is never urgent; the frame that goes on is.
		::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
		std::unique_lock lock(m_mutex);
		for (;;)
		{
			m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
			if (m_jobs.empty())
			{
				return;
			}
			Job job = std::move(m_jobs.front());
			m_jobs.pop_front();
			m_busy = true;
			lock.unlock();

			for (Save& save : job.saves)
			{
				save.written.set_value(detail::WriteCapturedFrame(*job.frame, save.path));
			}
			job.frame.reset();

			lock.lock();
			m_busy = false;
			if (m_jobs.empty())
			{
				m_idle.notify_all();
			}
		}
	}

	namespace detail
	{
		bool WriteCapturedFrame(const Image& frame, const String& path)
		{
			// The temporary name hides the extension the format comes from.
			const ImageFormat format = imageImpl::FormatFromExtension(path);
			FileSystem::CreateParentDirectories(path);
			if (FileSystem::WriteReplacing(path, [&](const String& temporaryPath) { return frame.save(temporaryPath, format); })
				!= FileSystem::ReplaceResult::Replaced)
			{
				Logger::Write(LogLevel::Fail, L"ScreenCapture: the frame could not be saved to " + path);
				return false;
			}
			return true;
		}
	}
}
