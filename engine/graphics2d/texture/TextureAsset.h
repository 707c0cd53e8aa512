#pragma once
#include <functional>
#include "engine/core/asset/IBrixAsset.h"
#include "engine/core/filemonitor/FileMonitor.h"
#include "engine/graphics2d/texture/Texture.h"

namespace brx
{
	class TextureAssetData;

	// How a registered texture asset behaves. An empty callback keeps the built-in behaviour.
	struct AssetOptions
	{
		using Callback = std::function<bool(TextureAssetData&)>;

		// AssetFlag bits.
		uint32 flags = 0;

		Callback onLoad;

		Callback onReload;

		Callback onRelease;
	};

	namespace AssetFlag
	{
		inline constexpr uint32 ReloadOnChange = 0x1;

		inline constexpr uint32 Preload = 0x2;
	}

	// A texture known by name: loaded from its path on demand, reloaded when the file changes.
	class TextureAssetData final : public IAsset
	{
	public:
		TextureAssetData(const String& path, TextureDesc desc, const Array<String>& tags, const AssetOptions& options);

		bool load() override;

		bool update() override;

		bool release() override;

		[[nodiscard]] const Array<String>& tags() const override { return m_tags; }

		// A file path, or '/' and the id of an embedded resource.
		String path;

		TextureDesc desc = TextureDesc::Unmipped;

		FileMonitor monitor;

		Texture texture;

		uint32 flags = 0;

		AssetOptions::Callback onLoad;

		AssetOptions::Callback onReload;

		AssetOptions::Callback onRelease;

	private:
		Array<String> m_tags;

		// Makes the texture from the path and watches the file for changes.
		void loadFromPath();
	};

	namespace TextureAsset
	{
		// Adds the asset to the registry under the type "Texture"; false when the name is taken.
		bool Register(const String& name, const String& path, TextureDesc desc = TextureDesc::Unmipped,
			const Array<String>& tags = {}, const AssetOptions& options = {});

		void Unregister(const String& name);

		// The registry's type name of texture assets.
		[[nodiscard]] const String& TypeName();
	}
}
