/*
 * Registers named textures with the engine's asset registry and makes, remakes and frees them on
 * its calls. Each step hands over wholly to the matching AssetOptions callback when one is set.
 * Otherwise load builds the texture from the path and starts watching the file, update reloads it
 * when a modification is reported, and release drops it.
 */
#include "engine/graphics2d/texture/TextureAsset.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	TextureAssetData::TextureAssetData(const String& path_, const TextureDesc desc_, const Array<String>& tags, const AssetOptions& options)
		: path(path_)
		, desc(desc_)
		, flags(options.flags)
		, onLoad(options.onLoad)
		, onReload(options.onReload)
		, onRelease(options.onRelease)
		, m_tags(tags) {}

	bool TextureAssetData::load()
	{
		// A texture that already exists counts as loaded, so repeated calls neither rebuild it nor
		// reach onLoad.
		if (!texture.isEmpty())
		{
			return true;
		}
		if (onLoad)
		{
			return onLoad(*this);
		}
		if (!FileSystem::Exists(path))
		{
			return false;
		}
		loadFromPath();
		// Success means the Texture came out non-empty; a file that exists but fails to decode
		// gives false.
		return !texture.isEmpty();
	}

	bool TextureAssetData::update()
	{
		// Without ReloadOnChange, nothing is checked and the asset reports success.
		if ((flags & AssetFlag::ReloadOnChange) == 0)
		{
			return true;
		}
		if (onReload)
		{
			return onReload(*this);
		}
		if (texture.isEmpty() || path.empty())
		{
			return true;
		}
		// peekChange guards retrieveChange, and only a Modified action reloads.
		if (monitor.peekChange() && monitor.retrieveChange() == static_cast<int32>(FileAction::Modified))
		{
			loadFromPath();
		}
		return !texture.isEmpty();
	}

	bool TextureAssetData::release()
	{
		if (onRelease)
		{
			return onRelease(*this);
		}
		texture.release();
		return true;
	}

	void TextureAssetData::loadFromPath()
	{
		texture = Texture(path, desc);
		// Embedded resources never change while the program runs.
		if (!texture.isEmpty() && !FileSystem::IsResource(path))
		{
			monitor.open(path);
		}
	}

	namespace TextureAsset
	{
		bool Register(const String& name, const String& path, const TextureDesc desc, const Array<String>& tags, const AssetOptions& options)
		{
			IBrixAsset* const assets = BrixEngine::GetAsset();
			if (!assets)
			{
				return false;
			}
			// Registry ownership of the new data passes through the unique_ptr.
			return assets->add(TypeName(), name, std::make_unique<TextureAssetData>(path, desc, tags, options),
				(options.flags & AssetFlag::Preload) != 0);
		}

		void Unregister(const String& name)
		{
			if (IBrixAsset* const assets = BrixEngine::GetAsset())
			{
				assets->unregister(TypeName(), name);
			}
		}

		const String& TypeName()
		{
			static const String type = L"Texture";
			return type;
		}
	}
}
