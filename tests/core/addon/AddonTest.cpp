/*
 * Tests the add-on registry: registration by name with init run on add, updates in registration
 * order that stop at the first failure, and an add-on removing itself during its own update.
 * TestAddon returns fixed init and update results and counts its calls, so each test can see which
 * add-ons the registry reached.
 */
#include <gtest/gtest.h>
#include <memory>
#include "engine/core/addon/CAddon.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		// Init and update results are fixed at construction; the counters show how often the
		// registry called each.
		class TestAddon final : public IAddon
		{
		public:
			TestAddon(String name, const bool initResult, const bool updateResult)
				: m_name(std::move(name)), m_initResult(initResult), m_updateResult(updateResult) {}

			String getName() const override { return m_name; }

			bool init() override
			{
				++initCalls;
				return m_initResult;
			}

			bool update() override
			{
				++updateCalls;
				return m_updateResult;
			}

			int32 initCalls = 0;

			int32 updateCalls = 0;

		private:
			String m_name;

			bool m_initResult;

			bool m_updateResult;
		};
	}

	TEST(Addon, RegistrationKeepsTheFirstOfANameAndRefusesFailedInits)
	{
		test::LogCapture log;
		CAddon registry;
		// An empty registry updates successfully, and a null add-on is refused.
		EXPECT_TRUE(registry.update());
		EXPECT_FALSE(registry.add(nullptr));

		auto first = std::make_shared<TestAddon>(L"Clock", true, true);
		auto second = std::make_shared<TestAddon>(L"Clock", true, true);
		EXPECT_TRUE(registry.add(first));
		// A second add-on under a name already held is refused before its init runs, and get keeps
		// returning the first.
		EXPECT_FALSE(registry.add(second));
		EXPECT_EQ(second->initCalls, 0);
		EXPECT_EQ(registry.get(L"Clock"), first.get());
		EXPECT_EQ(log.texts(), std::vector<String>{ L"アドオン: Clock は既に登録されています。" });

		auto broken = std::make_shared<TestAddon>(L"Broken", false, true);
		// An add-on whose init returns false is refused and leaves no entry under its name.
		EXPECT_FALSE(registry.add(broken));
		EXPECT_FALSE(registry.isRegistered(L"Broken"));
		EXPECT_EQ(registry.get(L"Broken"), nullptr);

		// Removing an unknown name is tolerated; once Clock is removed, the add-on refused earlier
		// can take the name.
		registry.remove(L"Nothing");
		registry.remove(L"Clock");
		EXPECT_FALSE(registry.isRegistered(L"Clock"));
		EXPECT_TRUE(registry.add(second));
	}

	TEST(Addon, AFailingUpdateEndsTheFrameBeforeTheAddOnsAfterIt)
	{
		test::LogCapture log;
		CAddon registry;
		auto a = std::make_shared<TestAddon>(L"A", true, true);
		auto b = std::make_shared<TestAddon>(L"B", true, false);
		auto c = std::make_shared<TestAddon>(L"C", true, true);
		ASSERT_TRUE(registry.add(a));
		ASSERT_TRUE(registry.add(b));
		ASSERT_TRUE(registry.add(c));
		// B fails, so update returns false and C gets no update in that frame; the only log line
		// names B.
		EXPECT_FALSE(registry.update());
		EXPECT_EQ(a->updateCalls, 1);
		EXPECT_EQ(b->updateCalls, 1);
		EXPECT_EQ(c->updateCalls, 0);
		EXPECT_EQ(log.texts(), std::vector<String>{ L"アドオン: B の処理に失敗しました。" });
	}

	namespace
	{
		// Removes itself from the registry in its update, then looks whether it still exists.
		class SelfRemovingAddon final : public IAddon
		{
		public:
			SelfRemovingAddon(CAddon& registry, bool& destroyed, bool& aliveAfterRemove)
				: m_registry(registry), m_destroyed(destroyed), m_aliveAfterRemove(aliveAfterRemove) {}

			~SelfRemovingAddon() override { m_destroyed = true; }

			String getName() const override { return L"Once"; }

			bool init() override { return true; }

			bool update() override
			{
				m_registry.remove(L"Once");
				m_aliveAfterRemove = !m_destroyed;
				return true;
			}

		private:
			CAddon& m_registry;

			bool& m_destroyed;

			bool& m_aliveAfterRemove;
		};
	}

	TEST(Addon, AnAddOnRemovingItselfLivesUntilItsUpdateReturns)
	{
		CAddon registry;
		bool destroyed = false;
		bool aliveAfterRemove = false;
		// The registry receives the only shared pointer, so removing the entry is what destroys
		// the add-on.
		ASSERT_TRUE(registry.add(std::make_shared<SelfRemovingAddon>(registry, destroyed, aliveAfterRemove)));
		auto after = std::make_shared<TestAddon>(L"After", true, true);
		ASSERT_TRUE(registry.add(after));

		EXPECT_TRUE(registry.update());
		// The add-on was still alive right after removing itself and was destroyed once its update
		// returned, and the add-on after it was still updated in that frame.
		EXPECT_TRUE(aliveAfterRemove);
		EXPECT_TRUE(destroyed);
		EXPECT_FALSE(registry.isRegistered(L"Once"));
		EXPECT_EQ(after->updateCalls, 1);
	}
}
