/*
 * Declares the settings registry: a map from key to the current text and its optional handler,
 * plus the reader filled by init.
 */
#pragma once
#include <unordered_map>
#include "engine/core/config/IBrixConfig.h"
#include "engine/data/ini/INIReader.h"

namespace brx
{
	class CConfig final : public IBrixConfig
	{
	public:
		CConfig() = default;

		void init() override;

		[[nodiscard]] String get(const String& key) const override;

		bool setInt(const String& key, int32 value) override;

		bool setDouble(const String& key, double value) override;

		bool setBool(const String& key, bool value) override;

		bool set(const String& key, const String& text) override;

		void add(const String& key, const String& defaultText, ConfigHandler handler) override;

		[[nodiscard]] const INIReader& getINI() const override;

	private:
		// One registered setting. value starts as the default text and changes only when a set
		// call is accepted.
		struct Entry
		{
			String value;

			// May be empty: then every text is accepted.
			ConfigHandler handler;
		};

		// Keyed by the setting name exactly as it was given to add.
		std::unordered_map<String, Entry> m_entries;

		// Empty until init finds the file.
		INIReader m_fileSettings;
	};
}
