/*
 * Keeps add-ons by name in a map, with a parallel list giving their registration order. Each
 * frame, update walks that order and stops at the first add-on that fails. add initialises an
 * add-on before it registers it, and remove drops a name from both containers.
 */
#include "engine/core/addon/CAddon.h"
#include <algorithm>
#include "engine/core/logger/Logger.h"

namespace brx
{
	bool CAddon::update()
	{
		// A copy, since an add-on may remove add-ons while it runs.
		const Array<String> order = m_order;
		for (const String& name : order)
		{
			const auto it = m_addons.find(name);
			if (it == m_addons.end())
			{
				continue;
			}
			// Held for the call: an add-on that removes itself is destroyed after its update returns.
			const std::shared_ptr<IAddon> addon = it->second;
			// A false result ends this frame's pass at once, so add-ons registered after this one
			// are not updated this frame.
			if (!addon->update())
			{
				Logger::WriteOnce(LogLevel::Fail, 0, L"アドオン: " + name + L" の処理に失敗しました。");
				return false;
			}
		}
		return true;
	}

	bool CAddon::add(const std::shared_ptr<IAddon>& addon)
	{
		if (!addon)
		{
			return false;
		}
		const String name = addon->getName();
		if (m_addons.contains(name))
		{
			Logger::WriteOnce(LogLevel::Fail, 1, L"アドオン: " + name + L" は既に登録されています。");
			return false;
		}
		// Init runs before the add-on is stored, so one that fails to initialise is never
		// registered and never updated.
		if (!addon->init())
		{
			Logger::WriteOnce(LogLevel::Fail, 2, L"アドオン: " + name + L" の初期化に失敗しました。");
			return false;
		}
		m_addons.emplace(name, addon);
		m_order.push_back(name);
		return true;
	}

	void CAddon::remove(const String& name)
	{
		if (m_addons.erase(name) != 0)
		{
			m_order.erase(std::find(m_order.begin(), m_order.end(), name));
		}
	}

	bool CAddon::isRegistered(const String& name)
	{
		return m_addons.contains(name);
	}

	IAddon* CAddon::get(const String& name)
	{
		const auto it = m_addons.find(name);
		return it == m_addons.end() ? nullptr : it->second.get();
	}
}
