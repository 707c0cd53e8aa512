/*
 * Checks how HandleManager<int32> hands out ids and how BrixHandle releases them. Ids count up
 * from 1 and are not reused until the counter is marked wrapped; after that, add searches for the
 * next free nonzero id. Id 0 holds the first null data given. One test erases from several threads
 * while the main thread adds and reads. The BrixHandle tests check that the last shared copy calls
 * release on the component from FakeKind::Owner once, and only while an engine exists.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <initializer_list>
#include <thread>
#include <vector>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/handle/BrixHandle.h"
#include "engine/core/handle/HandleManager.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx
{
	namespace
	{
		using Manager = HandleManager<int32>;

		// Wraps a value in the shared_ptr form that the manager stores.
		[[nodiscard]] std::shared_ptr<int32> Data(const int32 value)
		{
			return std::make_shared<int32>(value);
		}
	}

	TEST(HandleManager, HandsOutIdsFromOneWithoutReuseBeforeTheWrap)
	{
		Manager manager(L"Texture");
		manager.setNullData(Data(-1));
		EXPECT_EQ(manager.add(Data(10)), 1u);
		EXPECT_EQ(manager.add(Data(20)), 2u);
		// Erasing id 1 does not return it to the pool, so the next add gets 3 and get(1) yields
		// nullptr rather than the null data.
		manager.erase(1);
		EXPECT_EQ(manager.add(Data(30)), 3u);
		EXPECT_EQ(manager.get(1), nullptr);
		EXPECT_EQ(*manager.get(3), 30);
		EXPECT_EQ(*manager.get(0), -1);

		// A second null entry keeps the first; erasing a missing id changes nothing.
		manager.setNullData(Data(-2));
		manager.erase(99);
		EXPECT_EQ(*manager.get(0), -1);
		// The count is the null entry plus ids 2 and 3.
		EXPECT_EQ(manager.size(), 3u);

		manager.clear();
		EXPECT_EQ(manager.size(), 0u);
	}

	namespace
	{
		// One wrap scenario: the counter and wrapped flag given to setIdCounter, the ids taken
		// beforehand, and the id the next add must return.
		struct WrapCase
		{
			uint32 counter;

			bool wrapped;

			std::initializer_list<uint32> used;

			uint32 expected;
		};

		class HandleWrap : public testing::TestWithParam<WrapCase>
		{
		};

		// Last case traced: the step from 0xFFFFFFFE makes 0xFFFFFFFF, so the search starts at 0,
		// skips it, finds 1 taken and returns 2.
		const WrapCase WrapCases[] = {
			{ 0, true, { 1, 2, 3, 4, 5 }, 6 },
			// The search starts one past the value the first step made: 2 is passed over.
			{ 1, true, { 1, 3, 5 }, 4 },
			// The counter passing 0xFFFFFFFF wraps, and 0 is never handed out.
			{ 0xFFFFFFFF, false, { 1, 2 }, 3 },
			{ 0xFFFFFFFE, true, { 0xFFFFFFFF, 1 }, 2 },
		};
	}

	TEST_P(HandleWrap, SearchesTheNextFreeIdAndNeverZero)
	{
		const WrapCase& c = GetParam();
		Manager manager(L"Sound");
		manager.setNullData(Data(0));
		for (const uint32 id : c.used)
		{
			// An unwrapped counter of id - 1 makes the next add return exactly id, which seeds the
			// table with the chosen ids.
			manager.setIdCounter(id - 1, false);
			ASSERT_EQ(manager.add(Data(1)), id);
		}
		manager.setIdCounter(c.counter, c.wrapped);
		EXPECT_EQ(manager.add(Data(2)), c.expected);
		EXPECT_EQ(*manager.get(c.expected), 2);
		// Still wrapped: the next add searches again.
		const uint32 next = manager.add(Data(3));
		EXPECT_NE(next, 0u);
		EXPECT_EQ(*manager.get(next), 3);
	}

	INSTANTIATE_TEST_SUITE_P(HandleManager, HandleWrap, testing::ValuesIn(WrapCases));

	// The last copy of a handle may go on any thread while the game thread adds.
	TEST(HandleManager, ReleasesFromOtherThreadsAreSafe)
	{
		constexpr uint32 PerThread = 10000;
		constexpr uint32 Threads = 4;
		// Repeated over rounds, because a race does not show up on every run.
		for (int32 round = 0; round < 5; ++round)
		{
			Manager manager(L"Sound");
			manager.setNullData(Data(0));
			for (uint32 i = 0; i < PerThread * Threads; ++i)
			{
				manager.add(Data(1));
			}
			std::vector<std::thread> releasers;
			for (uint32 t = 0; t < Threads; ++t)
			{
				releasers.emplace_back([&manager, t] {
					for (uint32 i = 0; i < PerThread; ++i)
					{
						// Each thread erases its own slice: thread t takes ids 1 + t*10000 up to
						// (t+1)*10000, so together they cover all 40000.
						manager.erase(1 + t * PerThread + i);
					}
				});
			}
			for (uint32 i = 0; i < PerThread; ++i)
			{
				manager.add(Data(2));
				(void)manager.get(i);
			}
			for (std::thread& releaser : releasers)
			{
				releaser.join();
			}
			// All 40000 seeded ids are gone, and the 10000 new adds got fresh ids since nothing is
			// reused before the wrap; with the null entry that leaves 10001.
			ASSERT_EQ(manager.size(), size_t(1 + PerThread));
		}
	}

	namespace
	{
		struct FakeComponent
		{
			std::vector<uint32> released;

			void release(const uint32 id) { released.push_back(id); }
		};

		// Read by FakeKind::Owner; each test sets it, and null stands for a component that no
		// longer exists.
		FakeComponent* g_owner = nullptr;

		struct FakeKind
		{
			static FakeComponent* Owner() { return g_owner; }
		};

		using FakeHandle = BrixHandle<FakeKind>;
	}

	TEST(BrixHandle, ReleasesOnceWhenTheLastCopyGoes)
	{
		// The engine is not started but must exist, since a release after the engine is gone
		// reaches nothing.
		test::TestEngine engine(false);
		FakeComponent owner;
		g_owner = &owner;
		{
			std::shared_ptr<FakeHandle> first = FakeHandle::Make(7);
			{
				const std::shared_ptr<FakeHandle> copy = first;
				EXPECT_EQ(copy->id(), 7u);
			}
			EXPECT_TRUE(owner.released.empty());
			// The last copy is dropped on another thread, and the release still reaches the owner
			// exactly once.
			std::thread([moved = std::move(first)]() mutable { moved.reset(); }).join();
		}
		EXPECT_EQ(owner.released, std::vector<uint32>{ 7 });

		// A component that is already gone is not called.
		g_owner = nullptr;
		FakeHandle::Make(8).reset();
		EXPECT_EQ(owner.released, std::vector<uint32>{ 7 });
	}

	TEST(BrixHandle, OutlivingTheEngineReleasesNothing)
	{
		FakeComponent owner;
		g_owner = &owner;
		std::shared_ptr<FakeHandle> handle;
		{
			test::TestEngine engine(false);
			// Made while the engine lives and dropped after it is destroyed, so no release call is
			// made.
			handle = FakeHandle::Make(3);
		}
		handle.reset();
		EXPECT_TRUE(owner.released.empty());
		g_owner = nullptr;
	}
}
