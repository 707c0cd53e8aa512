#include "engine/graphics2d/screencapture/CaptureWriter.h"
#include <windows.h>
#include "engine/core/logger/Logger.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/filesystem/ReplacingWrite.h"
#include "engine/data/image/dispatch/ImageDispatch.h"

namespace brx
{
	namespace
	{
		// Frames kept for reuse; more would only hold memory after a burst of screenshots.
		constexpr size_t SpareFrames = 2;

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

	void CaptureWriter::write(const FrameCopies::Pixels& pixels, std::shared_ptr<std::atomic<bool>> taken, std::vector<Save> saves)
	{
		add(Job{ nullptr, std::move(saves), pixels, std::move(taken) });
	}

	void CaptureWriter::add(Job job)
	{
		{
			const std::lock_guard lock(m_mutex);
			m_jobs.push_back(std::move(job));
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
		m_idle.wait(lock, [this] { return m_jobs.empty() && m_strayFolders.empty() && !m_busy; });
	}

	std::shared_ptr<Image> CaptureWriter::spareImage()
	{
		std::shared_ptr<Image> spare;
		{
			const std::lock_guard lock(m_mutex);
			// Only the writer's own reference left: no frame of the caller's shares it. The
			// writer hands frames back under the lock, so the count cannot change meanwhile.
			std::erase_if(m_done, [&](std::shared_ptr<Image>& frame)
			{
				if (!spare && frame.use_count() == 1)
				{
					spare = std::move(frame);
					return true;
				}
				return false;
			});
			while (m_done.size() > SpareFrames)
			{
				m_done.erase(m_done.begin());
			}
		}
		return spare ? spare : std::make_shared<Image>();
	}

	void CaptureWriter::run()
	{
		// Encoding is never urgent; the frame that goes on is.
		::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
		std::unique_lock lock(m_mutex);
		for (;;)
		{
			m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty() || !m_strayFolders.empty(); });
			if (!m_strayFolders.empty())
			{
				const String folder = std::move(m_strayFolders.back());
				m_strayFolders.pop_back();
				m_busy = true;
				lock.unlock();
				try
				{
					FileSystem::RemoveStrayTemporaries(folder);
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
				lock.lock();
				try
				{
					m_done.push_back(std::move(job.frame));
				}
				catch (...)
				{
					// Not kept for reuse: the next shot allocates its own.
				}
			}
			m_busy = false;
			if (m_jobs.empty() && m_strayFolders.empty())
			{
				m_idle.notify_all();
			}
		}
	}

	void CaptureWriter::writeJob(Job& job) noexcept
	{
		bool read = true;
		if (!job.frame)
		{
			try
			{
				job.frame = spareImage();
				job.frame->resize(job.pixels.size.x, job.pixels.size.y);
				detail::CopyMappedRows(job.pixels.data, job.pixels.rowPitch, *job.frame);
			}
			catch (...)
			{
				read = false;
			}
			// The copy is released either way.
			job.taken->store(true, std::memory_order_release);
		}

		for (Save& save : job.saves)
		{
			save.written.set_value(read ? writeFile(*job.frame, save.path) : NotSaved(save.path));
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
			if (FileSystem::WriteReplacing(path, [&](const String& temporaryPath) { return frame.save(temporaryPath, format); })
				!= FileSystem::ReplaceResult::Replaced)
			{
				return NotSaved(path);
			}
			return true;
		}
	}
}
