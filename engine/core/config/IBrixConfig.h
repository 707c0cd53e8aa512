#pragma once
#include "engine/core/engine/BrixEngine.h"
#include <functional>
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class INIReader;

	// Validates and applies a new setting text; false rejects it.
	using ConfigHandler = std::function<bool(const String& text)>;

	// The engine's settings registry and the parsed "Engine/config.ini".
	class IBrixConfig
	{
	public:
		virtual ~IBrixConfig() = default;

		virtual void init() = 0;

		// Empty when the key is not registered.
		[[nodiscard]] virtual String get(const String& key) const = 0;

		virtual bool setInt(const String& key, int32 value) = 0;

		virtual bool setDouble(const String& key, double value) = 0;

		virtual bool setBool(const String& key, bool value) = 0;

		virtual bool set(const String& key, const String& text) = 0;

		// The handler is called with the default at once, even when the key was already registered.
		virtual void add(const String& key, const String& defaultText, ConfigHandler handler) = 0;

		// "Engine/config.ini", or an empty reader when it does not exist.
		[[nodiscard]] virtual const INIReader& getINI() const = 0;
	};

	namespace detail
	{
		// A registry that tests stand in for the engine's; null otherwise.
		inline IBrixConfig* ConfigComponent = nullptr;

		// The stand-in when set, else the engine's registry while the engine exists.
		[[nodiscard]] inline IBrixConfig* CurrentConfig() noexcept
		{
			if (ConfigComponent)
			{
				return ConfigComponent;
			}
			return BrixEngine::Exists() ? BrixEngine::GetConfig() : nullptr;
		}
	}
}
