#include "game/frame/AssetArchives.h"
#include "engine/data/filesystem/FileSystem.h"
#include "game/frame/Console.h"
#include "game/frame/DecodedAssets.h"
#include "game/frame/Singleton.h"

namespace
{
	void OpenArchive(brx::FileArchive& archive, const brx::String& path, const wchar_t* missingMessage)
	{
		archive = brx::FileArchive(path);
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

void AssetArchives::open(const AssetSources& sources)
{
	// What was decoded from the archives before belongs to them.
	DecodedAssets::Instance().clear();
	OpenArchive(fontArchive, sources.font, L"FontAcvNotFound");
	OpenArchive(soundArchive, sources.sound, L"SoundAcvNotFound");
	OpenArchive(paramArchive, sources.param, L"ParamAcvNotFound");
	OpenArchive(textureArchive, sources.texture, L"TextureAcvNotFound");
}

void AssetArchives::release()
{
	DecodedAssets::Instance().clear();
	fontArchive = brx::FileArchive();
	soundArchive = brx::FileArchive();
	paramArchive = brx::FileArchive();
	textureArchive = brx::FileArchive();
}
