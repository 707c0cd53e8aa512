/*
 * Caches pictures and sounds decoded from archive entries, keyed by archive identity and path.
 * prefetch reads entries on the calling thread and queues them for worker threads; image, hasImage
 * and wave take an entry, decoding it on the calling thread if no worker has begun it and
 * otherwise waiting, then replay the log recorded while it was read and decoded. Each entry moves
 * Queued, Running, Done under the mutex, and the condition variable wakes a taker when an entry is
 * done. Workers leave when the queue empties and are joined and restarted by the next prefetch.
 */
#include "game/frame/DecodedAssets.h"
#include <algorithm>
#include <bit>
#include <cstdint>
#include <windows.h>
#include "engine/core/logger/LogRecorder.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/media/sound/AudioFormat.h"
#include "game/frame/Singleton.h"

struct DecodedAssets::Decoded
{
	enum class State
	{
		Queued,
		Running,
		Done,
	};

	Kind kind = Kind::Image;

	// Guarded by the owner's mutex.
	State state = State::Queued;

	// Raw entry data, held only between read and decode.
	brx::ByteArray bytes;

	brx::LogRecorder log;

	brx::Image image;

	brx::Wave wave;

	// Reads the whole entry on the calling thread: the archive's stream serves one thread
	// at a time.
	void read(const brx::FileArchive& archive, const brx::String& path)
	{
		const brx::ScopedLogRecording recording(log);
		brx::ArchivedFileReader reader = archive.load(path);
		if (!reader.isOpened())
		{
			return;
		}
		brx::Array<brx::uint8> data(static_cast<size_t>(reader.size()));
		// Sized by the entry's reported size, then cut to what was actually read; a negative read
		// count leaves no bytes.
		data.resize(static_cast<size_t>(std::max<brx::int64>(reader.read(data.data(), static_cast<brx::int64>(data.size())), 0)));
		bytes = brx::ByteArray(std::move(data));
	}

	// Never throws: it runs at the top of the workers, and a caller waits for its end.
	void decode(const Decoders& decoders) noexcept
	{
		try
		{
			const brx::ScopedLogRecording recording(log);
			if (kind == Kind::Image)
			{
				image = decoders.image(bytes);
			}
			else
			{
				wave = decoders.wave(bytes);
			}
		}
		catch (...)
		{
			// Empty, as for a broken entry; the load that takes it reports it so.
			image = brx::Image();
			wave = brx::Wave();
		}
		// Replaces the raw data with an empty array, so a cached entry keeps only its decoded
		// result.
		bytes = brx::ByteArray();
	}
};

DecodedAssets& DecodedAssets::Instance()
{
	return SingletonInstance<DecodedAssets>();
}

unsigned DecodedAssets::HardwareThreads()
{
	// The processors this process may run on, which can be fewer than the machine has.
	DWORD_PTR allowed = 0;
	DWORD_PTR machine = 0;
	if (::GetProcessAffinityMask(::GetCurrentProcess(), &allowed, &machine) && allowed != 0)
	{
		// Counts the allowed processors: a mask of 0b1011 gives 3.
		return static_cast<unsigned>(std::popcount(static_cast<std::uintptr_t>(allowed)));
	}
	// hardware_concurrency may return 0, hence the floor of one.
	return std::max(1u, std::thread::hardware_concurrency());
}

// HardwareThreads is at least one, so the subtraction cannot wrap: 8 processors give 7 workers,
// and 1 gives 0, raised to 1.
unsigned DecodedAssets::DefaultWorkers()
{
	// The game thread decodes too, whatever it waits for and no worker has begun.
	return std::max(1u, HardwareThreads() - 1);
}

DecodedAssets::Decoders DecodedAssets::EngineDecoders()
{
	return Decoders{
		[](brx::ByteArray& bytes) { return brx::Image(bytes); },
		[](brx::ByteArray& bytes) { return brx::Wave(bytes, brx::AudioFormat::Unspecified); },
	};
}

// A worker count of zero is raised to one.
DecodedAssets::DecodedAssets(const unsigned workers, Decoders decoders)
	: m_maxWorkers(std::max(1u, workers))
	, m_decoders(std::move(decoders))
{
}

void DecodedAssets::setMaxWorkers(const unsigned workers)
{
	const std::lock_guard lock(m_mutex);
	m_maxWorkers = std::max(1u, workers);
}

DecodedAssets::~DecodedAssets()
{
	stopWorkers();
}

// Workers test m_stopping between entries, so one mid-decode finishes that entry first. Entries
// still queued stay Queued in m_entries and are decoded by whoever takes them later.
void DecodedAssets::stopWorkers()
{
	{
		const std::lock_guard lock(m_mutex);
		m_stopping = true;
	}
	m_changed.notify_all();
	for (std::thread& worker : m_workers)
	{
		worker.join();
	}
	m_workers.clear();
	const std::lock_guard lock(m_mutex);
	m_idleWorkers = 0;
	m_stopping = false;
	m_queue.clear();
}

void DecodedAssets::clear()
{
	stopWorkers();
	m_entries.clear();
	m_archives.clear();
}

bool DecodedAssets::holdsNothing()
{
	const std::lock_guard lock(m_mutex);
	return m_workers.empty() && m_entries.empty() && m_archives.empty();
}

std::shared_ptr<DecodedAssets::Decoded> DecodedAssets::find(const brx::FileArchive& archive, const brx::String& path, const Kind kind)
{
	// A key with the same path but another kind counts as absent; take then reads it again and add
	// replaces the map slot.
	const auto it = m_entries.find(Key(archive.identity(), path));
	return (it != m_entries.end() && it->second->kind == kind) ? it->second : nullptr;
}

std::shared_ptr<DecodedAssets::Decoded> DecodedAssets::add(const brx::FileArchive& archive, const brx::String& path, const Kind kind)
{
	auto decoded = std::make_shared<Decoded>();
	decoded->kind = kind;
	decoded->read(archive, path);
	// Each archive is stored once, compared by identity.
	const bool known = std::any_of(m_archives.begin(), m_archives.end(),
		[&](const brx::FileArchive& kept) { return kept.identity() == archive.identity(); });
	if (!known)
	{
		m_archives.push_back(archive);
	}
	m_entries[Key(archive.identity(), path)] = decoded;
	return decoded;
}

void DecodedAssets::prefetch(const brx::FileArchive& archive, const std::vector<Entry>& entries)
{
	std::vector<std::shared_ptr<Decoded>> added;
	for (const Entry& entry : entries)
	{
		if (!find(archive, entry.path, entry.kind))
		{
			added.push_back(add(archive, entry.path, entry.kind));
		}
	}
	const std::lock_guard lock(m_mutex);
	m_queue.insert(m_queue.end(), added.begin(), added.end());
	// Workers leave when the queue runs dry and are started again for new work.
	if (m_idleWorkers == m_workers.size())
	{
		// Every worker counted idle has left its loop, so each join only waits for its thread to
		// return.
		for (std::thread& worker : m_workers)
		{
			worker.join();
		}
		m_workers.clear();
		m_idleWorkers = 0;
	}
	// Starts workers until the running ones match the smaller of the limit and the queued work: a
	// limit of 3 starts 3 for 5 queued entries and 2 for 2. Idle threads stay in m_workers until
	// all are idle.
	while (m_workers.size() - m_idleWorkers < std::min<size_t>(m_maxWorkers, m_queue.size()))
	{
		m_workers.emplace_back([this] { work(); });
	}
}

void DecodedAssets::work()
{
	std::unique_lock lock(m_mutex);
	while (!m_stopping && !m_queue.empty())
	{
		const std::shared_ptr<Decoded> decoded = m_queue.front();
		m_queue.pop_front();
		// An entry a caller already took in finish is Running or Done; the worker drops it.
		if (decoded->state != Decoded::State::Queued)
		{
			continue;
		}
		decoded->state = Decoded::State::Running;
		// Decoding runs unlocked so other workers and finish can proceed meanwhile.
		lock.unlock();
		decoded->decode(m_decoders);
		lock.lock();
		decoded->state = Decoded::State::Done;
		m_changed.notify_all();
	}
	++m_idleWorkers;
}

void DecodedAssets::finish(Decoded& decoded)
{
	std::unique_lock lock(m_mutex);
	// Not begun yet: decode here rather than wait for a worker to reach it.
	if (decoded.state == Decoded::State::Queued)
	{
		decoded.state = Decoded::State::Running;
		lock.unlock();
		decoded.decode(m_decoders);
		lock.lock();
		decoded.state = Decoded::State::Done;
		m_changed.notify_all();
	}
	// Otherwise a worker holds it; the wait ends when that worker marks it Done.
	m_changed.wait(lock, [&] { return decoded.state == Decoded::State::Done; });
	lock.unlock();
	// Replayed on each take, outside the lock, so the log appears at every load of the entry.
	decoded.log.replay();
}

std::shared_ptr<DecodedAssets::Decoded> DecodedAssets::take(const brx::FileArchive& archive, const brx::String& path, const Kind kind)
{
	std::shared_ptr<Decoded> decoded = find(archive, path, kind);
	if (!decoded)
	{
		decoded = add(archive, path, kind);
	}
	finish(*decoded);
	return decoded;
}

brx::Image DecodedAssets::image(const brx::FileArchive& archive, const brx::String& path)
{
	return take(archive, path, Kind::Image)->image;
}

bool DecodedAssets::hasImage(const brx::FileArchive& archive, const brx::String& path)
{
	return !take(archive, path, Kind::Image)->image.isEmpty();
}

brx::Wave DecodedAssets::wave(const brx::FileArchive& archive, const brx::String& path, const bool keep)
{
	const std::shared_ptr<Decoded> decoded = take(archive, path, Kind::Wave);
	if (keep)
	{
		return decoded->wave;
	}
	// Erasing drops the cache's reference; decoded still holds the entry, so its wave can be moved
	// out.
	m_entries.erase(Key(archive.identity(), path));
	return std::move(decoded->wave);
}
