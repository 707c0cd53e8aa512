/*
 * Declares the add-on registry whose update the engine's frame calls, visiting add-ons in
 * registration order.
 */
#pragma once
#include <unordered_map>
#include "engine/core/addon/IBrixAddon.h"
#include "engine/core/types/Array.h"

namespace brx
{
	class CAddon final : public IBrixAddon
	{
	public:
		CAddon() = default;

		bool update() override;

		bool add(const std::shared_ptr<IAddon>& addon) override;

		void remove(const String& name) override;

		[[nodiscard]] bool isRegistered(const String& name) override;

		[[nodiscard]] IAddon* get(const String& name) override;

	private:
		// Owns every registered add-on by name; each key here appears exactly once in m_order.
		std::unordered_map<String, std::shared_ptr<IAddon>> m_addons;

		// Names in registration order, the order the frame visits them.
		Array<String> m_order;
	};
}
