/*
 * Keeps assets under a group and a name, and loads or releases them one at a time, by tag or for a
 * whole group. Each lookup finds the group first, then the name, and logs a failure when either is
 * missing. The by-tag methods share ForEachTagged, and update gives every asset of every group its
 * per-frame call.
 */
#include "engine/core/asset/CAsset.h"
#include "engine/core/logger/Logger.h"

namespace brx
{
	namespace
	{
		constexpr wchar_t Quote = L'"';

		[[nodiscard]] String GroupLine(const String& group, const wchar_t* verb)
		{
			return L"登録されていないアセットグループ " + group + L" のアセットを" + verb + L"しようとしました。";
		}

		[[nodiscard]] String NameLine(const String& group, const String& name, const wchar_t* verb)
		{
			return L"登録されていない " + group + L" アセット " + Quote + name + Quote + L" を" + verb + L"しようとしました。";
		}

		constexpr const wchar_t* Get = L"取得";
		constexpr const wchar_t* Preload = L"プリロード";
		constexpr const wchar_t* Release = L"リリース";
		constexpr const wchar_t* Unregister = L"登録解除";
	}

	CAsset::Group* CAsset::findGroup(const String& group)
	{
		const auto it = m_groups.find(group);
		return it == m_groups.end() ? nullptr : &it->second;
	}

	// The action comes first in the && so it still runs after an earlier call failed; an asset
	// that lists the tag twice is acted on twice.
	template <class Action>
	bool CAsset::ForEachTagged(Group& assets, const String& tag, Action action)
	{
		bool result = true;
		for (auto& [name, asset] : assets)
		{
			for (const String& own : asset->tags())
			{
				if (own == tag)
				{
					result = action(*asset) && result;
				}
			}
		}
		return result;
	}

	void CAsset::update()
	{
		for (auto& [type, assets] : m_groups)
		{
			for (auto& [name, asset] : assets)
			{
				// The asset's own result is not passed on, since this method returns nothing.
				asset->update();
			}
		}
	}

	bool CAsset::add(const String& group, const String& name, std::unique_ptr<IAsset>&& asset, const bool preload)
	{
		// Indexing creates the group on first use, so even a rejected duplicate leaves its group
		// registered.
		Group& assets = m_groups[group];
		if (assets.find(name) != assets.end())
		{
			Logger::Write(LogLevel::Fail, group + L" アセット名 " + Quote + name + Quote
				+ L" はすでに登録されています。違う名前を使用してください。");
			return false;
		}
		// With preload false the asset is stored unloaded and the result is true. With preload
		// true the asset stays registered even when load fails, and load's result is returned.
		IAsset& added = *(assets[name] = std::move(asset));
		return preload ? added.load() : true;
	}

	IAsset* CAsset::get(const String& group, const String& name)
	{
		Group* assets = findGroup(group);
		if (!assets)
		{
			// The second argument differs at each WriteOnce call site in this file, from 0 to 9.
			Logger::WriteOnce(LogLevel::Fail, 0, GroupLine(group, Get));
			return nullptr;
		}
		const auto it = assets->find(name);
		if (it == assets->end())
		{
			Logger::WriteOnce(LogLevel::Fail, 1, NameLine(group, name, Get));
			return nullptr;
		}
		// load is called on every get, and a failed load hides the registered asset behind a null
		// result.
		return it->second->load() ? it->second.get() : nullptr;
	}

	bool CAsset::isRegistered(const String& group, const String& name) const
	{
		const auto it = m_groups.find(group);
		return it != m_groups.end() && it->second.find(name) != it->second.end();
	}

	bool CAsset::preload(const String& group, const String& name)
	{
		Group* assets = findGroup(group);
		if (!assets)
		{
			Logger::WriteOnce(LogLevel::Fail, 2, GroupLine(group, Preload));
			return false;
		}
		const auto it = assets->find(name);
		if (it == assets->end())
		{
			Logger::WriteOnce(LogLevel::Fail, 3, NameLine(group, name, Preload));
			return false;
		}
		return it->second->load();
	}

	bool CAsset::preloadByTag(const String& group, const String& tag)
	{
		Group* assets = findGroup(group);
		if (!assets)
		{
			Logger::WriteOnce(LogLevel::Fail, 4, GroupLine(group, Preload));
			return false;
		}
		return ForEachTagged(*assets, tag, [](IAsset& asset) { return asset.load(); });
	}

	bool CAsset::preloadAll(const String& group)
	{
		Group* assets = findGroup(group);
		if (!assets)
		{
			Logger::WriteOnce(LogLevel::Fail, 5, GroupLine(group, Preload));
			return false;
		}
		bool result = true;
		for (auto& [name, asset] : *assets)
		{
			// load goes first so every asset is tried; the result is false if any one of them
			// failed.
			result = asset->load() && result;
		}
		return result;
	}

	bool CAsset::release(const String& group, const String& name)
	{
		Group* assets = findGroup(group);
		if (!assets)
		{
			Logger::WriteOnce(LogLevel::Fail, 6, GroupLine(group, Release));
			return false;
		}
		const auto it = assets->find(name);
		if (it == assets->end())
		{
			Logger::WriteOnce(LogLevel::Fail, 7, NameLine(group, name, Release));
			return false;
		}
		return it->second->release();
	}

	bool CAsset::releaseByTag(const String& group, const String& tag)
	{
		Group* assets = findGroup(group);
		if (!assets)
		{
			Logger::WriteOnce(LogLevel::Fail, 8, GroupLine(group, Release));
			return false;
		}
		return ForEachTagged(*assets, tag, [](IAsset& asset) { return asset.release(); });
	}

	bool CAsset::releaseAll(const String& group)
	{
		Group* assets = findGroup(group);
		if (!assets)
		{
			Logger::WriteOnce(LogLevel::Fail, 9, GroupLine(group, Release));
			return false;
		}
		bool result = true;
		for (auto& [name, asset] : *assets)
		{
			// Same order as in preloadAll, so every asset is released even after one fails.
			result = asset->release() && result;
		}
		return result;
	}

	void CAsset::unregister(const String& group, const String& name)
	{
		Group* assets = findGroup(group);
		if (!assets)
		{
			Logger::Write(LogLevel::Warning, GroupLine(group, Unregister));
			return;
		}
		// Erasing destroys the asset through its unique_ptr; a missing name only produces a
		// warning.
		if (assets->erase(name) == 0)
		{
			Logger::Write(LogLevel::Warning, NameLine(group, name, Unregister));
		}
	}

	void CAsset::unregisterByTag(const String& group, const String& tag)
	{
		Group* assets = findGroup(group);
		if (!assets)
		{
			Logger::Write(LogLevel::Warning, GroupLine(group, Unregister));
			return;
		}
		for (auto it = assets->begin(); it != assets->end();)
		{
			bool tagged = false;
			for (const String& own : it->second->tags())
			{
				tagged = tagged || own == tag;
			}
			// erase returns the next iterator, which keeps the loop valid while entries are
			// removed.
			it = tagged ? assets->erase(it) : std::next(it);
		}
	}

	void CAsset::unregisterAll(const String& group)
	{
		Group* assets = findGroup(group);
		if (!assets)
		{
			Logger::Write(LogLevel::Warning, GroupLine(group, Unregister));
			return;
		}
		// The group itself stays in m_groups, so later calls on it find the group and report a
		// missing name instead.
		assets->clear();
		assets->rehash(8);
	}
}
