#pragma once
#include <unordered_map>
#include "engine/core/asset/IBrixAsset.h"

namespace brx
{
	class CAsset final : public IBrixAsset
	{
	public:
		void update() override;

		bool add(const String& group, const String& name, std::unique_ptr<IAsset>&& asset, bool preload) override;

		[[nodiscard]] IAsset* get(const String& group, const String& name) override;

		[[nodiscard]] bool isRegistered(const String& group, const String& name) const override;

		bool preload(const String& group, const String& name) override;

		bool preloadByTag(const String& group, const String& tag) override;

		bool preloadAll(const String& group) override;

		bool release(const String& group, const String& name) override;

		bool releaseByTag(const String& group, const String& tag) override;

		bool releaseAll(const String& group) override;

		void unregister(const String& group, const String& name) override;

		void unregisterByTag(const String& group, const String& tag) override;

		void unregisterAll(const String& group) override;

	private:
		using Group = std::unordered_map<String, std::unique_ptr<IAsset>>;

		std::unordered_map<String, Group> m_groups;

		// Null when the type was never registered.
		[[nodiscard]] Group* findGroup(const String& group);

		// Calls action on each asset of the group as often as it carries the tag;
		// true when every call returned true.
		template <class Action>
		static bool ForEachTagged(Group& assets, const String& tag, Action action);
	};
}
