#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#include "engine/core/text/String.h"
#include "engine/data/archive/FileArchive.h"
#include "engine/data/image/Image.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/media/sound/Wave.h"

// Pictures and sounds of archive entries, decoded ahead on worker threads and kept. The
// archives never change while the game runs, so an entry that is loaded again (every
// texture and effect, once by Main and again by the title) is not decoded again.
// Whatever reading and decoding an entry logs is written when the entry is taken, each
// time, so the log reads as if it had been decoded there and then.
// Used from one thread at a time (the loading begun at program entry, then the game thread
// once it has joined that); the workers only decode. A decode that throws gives an empty
// entry, on a worker as on the caller, so a failure is reported by the load that takes it.
class DecodedAssets
{
public:
	enum class Kind
	{
		Image,
		Wave,
	};

	struct Entry
	{
		Kind kind;

		brx::String path;
	};

	// How entry bytes become pictures and sounds (reading moves the bytes' position).
	struct Decoders
	{
		std::function<brx::Image(brx::ByteArray&)> image;

		std::function<brx::Wave(brx::ByteArray&)> wave;
	};

	[[nodiscard]] static DecodedAssets& Instance();

	[[nodiscard]] static Decoders EngineDecoders();

	// At most `workers` threads decode (at least one).
	explicit DecodedAssets(unsigned workers = DefaultWorkers(), Decoders decoders = EngineDecoders());

	~DecodedAssets();

	DecodedAssets(const DecodedAssets&) = delete;

	DecodedAssets& operator=(const DecodedAssets&) = delete;

	[[nodiscard]] static unsigned DefaultWorkers();

	// Workers started from now on are at most this many (at least one); those running stay.
	void setMaxWorkers(unsigned workers);

	// Reads the entries now and decodes them on the workers, in this order. An entry
	// asked for before is left as it is.
	void prefetch(const brx::FileArchive& archive, const std::vector<Entry>& entries);

	// The entry's picture, decoded here if no worker has started on it; empty when the
	// entry is missing or broken.
	[[nodiscard]] brx::Image image(const brx::FileArchive& archive, const brx::String& path);

	// As image, but only whether the entry has a picture, for a caller that still holds the
	// one it took before: the log is written all the same, and nothing is copied.
	[[nodiscard]] bool hasImage(const brx::FileArchive& archive, const brx::String& path);

	// As image. A kept wave is copied; one not kept (music: large, and loaded once) is
	// handed over and forgotten.
	[[nodiscard]] brx::Wave wave(const brx::FileArchive& archive, const brx::String& path, bool keep = true);

	// Waits for the workers and forgets everything.
	void clear();

	// No worker thread is left to join and nothing is kept, as after clear.
	[[nodiscard]] bool holdsNothing();

private:
	struct Decoded;

	using Key = std::pair<const void*, brx::String>;

	[[nodiscard]] static unsigned HardwareThreads();

	std::shared_ptr<Decoded> find(const brx::FileArchive& archive, const brx::String& path, Kind kind);

	std::shared_ptr<Decoded> add(const brx::FileArchive& archive, const brx::String& path, Kind kind);

	// Found or read, decoded, and its log written.
	std::shared_ptr<Decoded> take(const brx::FileArchive& archive, const brx::String& path, Kind kind);

	void finish(Decoded& decoded);

	void work();

	void stopWorkers();

	unsigned m_maxWorkers;

	const Decoders m_decoders;

	std::map<Key, std::shared_ptr<Decoded>> m_entries;

	// Keeps each archive of a key alive, so its identity is not reused while the key is.
	std::vector<brx::FileArchive> m_archives;

	std::mutex m_mutex;

	std::condition_variable m_changed;

	std::deque<std::shared_ptr<Decoded>> m_queue;

	std::vector<std::thread> m_workers;

	unsigned m_idleWorkers = 0;

	bool m_stopping = false;
};
