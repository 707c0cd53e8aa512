/*
 * Keeps the game's four asset archives and the data decoded from them. openAhead opens them while
 * recording the log and remembers the sources. open reuses those archives when given the same
 * sources, replaying the recorded log, and otherwise opens them anew. Both paths of open then
 * clear the ahead state and report each missing file. release clears the decoded data and drops
 * every handle.
 */
#include "game/frame/AssetArchives.h"
#include "engine/data/filesystem/FileSystem.h"
#include "game/frame/Console.h"
#include "game/frame/DecodedAssets.h"
#include "game/frame/Singleton.h"

namespace
{
	void ReportMissing(const brx::String& path, const wchar_t* missingMessage)
	{
		if (!brx::FileSystem::Exists(path))
		{
			PrintError(missingMessage);
		}
	}
}

AssetArchives& AssetArchives::Instance()
{
	return SingletonInstance<AssetArchives>();
}

void AssetArchives::openArchives(const AssetSources& sources)
{
	// What was decoded from the archives before belongs to them.
	DecodedAssets::Instance().clear();
	fontArchive = brx::FileArchive(sources.font);
	soundArchive = brx::FileArchive(sources.sound);
	paramArchive = brx::FileArchive(sources.param);
	textureArchive = brx::FileArchive(sources.texture);
}

void AssetArchives::open(const AssetSources& sources)
{
	// An empty optional never equals sources, so without an openAhead the archives are always
	// reopened.
	if (m_openedAhead == sources)
	{
		m_aheadLog.replay();
	}
	else
	{
		openArchives(sources);
	}
	// The ahead state is used once: a later open with the same sources opens the archives again.
	m_openedAhead.reset();
	m_aheadLog = brx::LogRecorder();
	ReportMissing(sources.font, L"FontAcvNotFound");
	ReportMissing(sources.sound, L"SoundAcvNotFound");
	ReportMissing(sources.param, L"ParamAcvNotFound");
	ReportMissing(sources.texture, L"TextureAcvNotFound");
}

void AssetArchives::openAhead(const AssetSources& sources)
{
	// A fresh recorder, so a second openAhead does not keep the first one's log.
	m_aheadLog = brx::LogRecorder();
	{
		// Logging is recorded only while this scope lasts, so the later open can replay it.
		const brx::ScopedLogRecording recording(m_aheadLog);
		openArchives(sources);
	}
	m_openedAhead = sources;
}

void AssetArchives::release()
{
	m_openedAhead.reset();
	m_aheadLog = brx::LogRecorder();
	DecodedAssets::Instance().clear();
	fontArchive = brx::FileArchive();
	soundArchive = brx::FileArchive();
	paramArchive = brx::FileArchive();
	textureArchive = brx::FileArchive();
}
