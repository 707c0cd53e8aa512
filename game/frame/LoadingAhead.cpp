/*
 * Reads assets ahead on one background thread in two steps. start launches the thread, which runs
 * the first step and then waits on m_changed until decodersReady or stop sets its flag under
 * m_mutex; it runs the second step only if stop has not come. wait joins the thread and gives the
 * decoders back their default worker count, and stop also releases the archives after the join.
 * m_joining keeps start and wait from racing over m_thread.
 */
#include "game/frame/LoadingAhead.h"
#include <algorithm>
#include "game/frame/DecodedAssets.h"
#include "game/frame/Singleton.h"
#include "game/frame/SoundManager.h"
#include "game/frame/TextureManager.h"

namespace
{
	// Few, so the engine's own start-up keeps the processors it needs.
	constexpr unsigned WorkersBesideTheStartUp = 2;
}

LoadingAhead& LoadingAhead::Instance()
{
	return SingletonInstance<LoadingAhead>();
}

LoadingAhead::Steps LoadingAhead::GameSteps()
{
	return Steps{
		[](const AssetSources& sources)
		{
			AssetArchives::Instance().openAhead(sources);
			SoundManager::prefetchEffects();
			TextureManager::prefetch();
		},
		[] { SoundManager::prefetch(); },
	};
}

LoadingAhead::LoadingAhead(Steps steps)
	: m_steps(std::move(steps))
{
}

void LoadingAhead::start(const AssetSources& sources)
{
	const std::lock_guard joining(m_joining);
	// A thread that is still joinable means a read-ahead was started and not yet joined, so a
	// second start does nothing until wait has run.
	if (m_thread.joinable())
	{
		return;
	}
	{
		const std::lock_guard lock(m_mutex);
		m_decodersReady = false;
		m_stopping = false;
	}
	m_thread = std::thread([this, sources] { run(sources); });
}

void LoadingAhead::run(const AssetSources& sources)
{
	try
	{
		runSteps(sources);
	}
	catch (...)
	{
		// Nothing is lost: what was not read ahead is read in Main's turn.
	}
}

void LoadingAhead::runSteps(const AssetSources& sources)
{
	DecodedAssets::Instance().setMaxWorkers(std::min(WorkersBesideTheStartUp, DecodedAssets::DefaultWorkers()));
	m_steps.beforeDecoders(sources);
	std::unique_lock lock(m_mutex);
	// The predicate also catches a signal sent before this wait began, so neither signal is lost.
	m_changed.wait(lock, [this] { return m_decodersReady || m_stopping; });
	if (!m_stopping)
	{
		lock.unlock();
		m_steps.afterDecoders();
	}
}

void LoadingAhead::decodersReady()
{
	{
		const std::lock_guard lock(m_mutex);
		m_decodersReady = true;
	}
	m_changed.notify_all();
}

void LoadingAhead::wait()
{
	const std::lock_guard joining(m_joining);
	if (m_thread.joinable())
	{
		m_thread.join();
		DecodedAssets::Instance().setMaxWorkers(DecodedAssets::DefaultWorkers());
	}
}

void LoadingAhead::stop()
{
	{
		const std::lock_guard lock(m_mutex);
		m_stopping = true;
	}
	m_changed.notify_all();
	wait();
	AssetArchives::Instance().release();
}

void LoadingAhead::Start()
{
	Instance().start();
}

void LoadingAhead::DecodersReady()
{
	Instance().decodersReady();
}

void LoadingAhead::Stop()
{
	Instance().stop();
}
