#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include "game/frame/AssetArchives.h"

// The game's assets, begun at program entry beside the engine's start-up: the archives are
// opened and every picture and effect is queued for the decoding workers, then the music
// once its decoder has started, all without a word, on a thread of its own so that the
// start-up does not wait for the reading. Main's loads then take each asset in their turn
// and say what they say there. start begins the thread, wait and stop join it; it touches
// the archives and the decoded assets only until it is joined. Whatever it throws ends the
// reading ahead and nothing else: Main's loads do that work again and report there.
class LoadingAhead
{
public:
	// What is read ahead: what needs nothing of the engine, then what needs its decoders.
	struct Steps
	{
		std::function<void(const AssetSources&)> beforeDecoders;

		std::function<void()> afterDecoders;
	};

	[[nodiscard]] static LoadingAhead& Instance();

	[[nodiscard]] static Steps GameSteps();

	explicit LoadingAhead(Steps steps = GameSteps());

	// Once per run, before the engine starts its components.
	void start(const AssetSources& sources = AssetSources());

	// The engine's audio decoders have started: the music can be decoded too.
	void decodersReady();

	// Before the game thread first uses the archives or the decoded assets.
	void wait();

	// On every way out, while the engine exists: ends the reading, stops the decoding
	// workers and lets go of the archives, so nothing decodes once the engine goes.
	void stop();

	// The entry work the engine runs this with.
	static void Start();

	static void DecodersReady();

	static void Stop();

private:
	void run(const AssetSources& sources);

	void runSteps(const AssetSources& sources);

	const Steps m_steps;

	std::mutex m_mutex;

	std::condition_variable m_changed;

	bool m_decodersReady = false;

	bool m_stopping = false;

	std::mutex m_joining;

	std::thread m_thread;
};
