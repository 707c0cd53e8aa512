#pragma once
#include <memory>
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"

namespace brx
{
	// Something the engine loads, reloads and releases by name, such as a texture asset.
	class IAsset
	{
	public:
		virtual ~IAsset() = default;

		virtual bool load() = 0;

		// Once per frame, so the asset can reload itself when its file changed.
		virtual bool update() = 0;

		virtual bool release() = 0;

		[[nodiscard]] virtual const Array<String>& tags() const = 0;
	};

	// Assets by type (group) and name.
	class IBrixAsset
	{
	public:
		virtual ~IBrixAsset() = default;

		virtual void update() = 0;

		// On a name already taken the asset stays with the caller (and is destroyed with
		// the pointer) and the result is false.
		virtual bool add(const String& group, const String& name, std::unique_ptr<IAsset>&& asset, bool preload) = 0;

		// Loads the asset; null when it is not registered or does not load.
		[[nodiscard]] virtual IAsset* get(const String& group, const String& name) = 0;

		[[nodiscard]] virtual bool isRegistered(const String& group, const String& name) const = 0;

		virtual bool preload(const String& group, const String& name) = 0;

		virtual bool preloadByTag(const String& group, const String& tag) = 0;

		virtual bool preloadAll(const String& group) = 0;

		virtual bool release(const String& group, const String& name) = 0;

		virtual bool releaseByTag(const String& group, const String& tag) = 0;

		virtual bool releaseAll(const String& group) = 0;

		virtual void unregister(const String& group, const String& name) = 0;

		virtual void unregisterByTag(const String& group, const String& tag) = 0;

		virtual void unregisterAll(const String& group) = 0;
	};
}
