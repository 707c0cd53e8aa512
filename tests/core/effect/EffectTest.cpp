/*
 * Drives the effect component with a fake microsecond clock and probe effects that record each
 * update's age and their own destruction. SetUp creates one group. Objects added to it are aged
 * from the group's clock on each update and scaled by its speed. They are removed when they return
 * false or pass 10 seconds, kept frozen while the group is paused, and destroyed on removal,
 * refusal, clear or release. The last test checks that copies of the Effect value share one group
 * and may outlive the engine.
 */
#include <gtest/gtest.h>
#include <vector>
#include "engine/core/effect/CEffect.h"
#include "engine/core/effect/Effect.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		// Shared by every probe, so calls and destructions can still be checked after the
		// component has deleted a probe.
		struct Calls
		{
			// (name, age) per call, in order.
			std::vector<std::pair<char, double>> updates;

			std::vector<char> destroyed;
		};

		class Probe final : public IEffect
		{
		public:
			// Finishes (returns false) at the first call at or after endAt seconds.
			Probe(Calls& calls, const char name, const double endAt = 100.0)
				: m_calls(calls), m_name(name), m_endAt(endAt) {}

			// Records the destruction, so tests can see when and which probe the component
			// deleted.
			~Probe() override { m_calls.destroyed.push_back(m_name); }

			bool update(const double t) override
			{
				m_calls.updates.emplace_back(m_name, t);
				// The probe finishes once its age reaches endAt: with endAt 2 it returns false at
				// age 2, not after it.
				return t < m_endAt;
			}

		private:
			Calls& m_calls;

			char m_name;

			double m_endAt;
		};

		class EffectTest : public testing::Test
		{
		protected:
			void SetUp() override
			{
				ASSERT_TRUE(m_effect.init());
				// The group reads the fake counter instead of the real clock.
				m_effect.setClock([this] { return m_now; });
				// Zero means no group was created.
				m_id = m_effect.create();
				ASSERT_NE(m_id, 0u);
			}

			void add(const char name, const double endAt = 100.0)
			{
				m_effect.add(m_id, std::make_unique<Probe>(m_calls, name, endAt));
			}

			// Moves the clock on by the seconds and updates the group.
			void step(const double seconds)
			{
				// Seconds become microseconds, so 0.5 adds 500000. The counter starts at
				// 7'200'000'000, which is 7200 seconds.
				m_now += static_cast<uint64>(seconds * 1'000'000.0);
				m_effect.update(m_id);
			}

			// Expects at least one recorded update.
			[[nodiscard]] double lastAge() const { return m_calls.updates.back().second; }

			// A counter far from its origin, as on a machine that has run for hours.
			uint64 m_now = 7'200'000'000ull;

			Calls m_calls;

			CEffect m_effect;

			uint32 m_id = 0;
		};
	}

	TEST_F(EffectTest, FirstUpdateOfANewGroupIsAZeroStep)
	{
		add('a');
		// The group's first update adds no age, and the new object is still called at age 0.
		step(0.0);
		ASSERT_EQ(m_calls.updates.size(), 1u) << "the object survives its group's first update";
		EXPECT_DOUBLE_EQ(lastAge(), 0.0);
		step(0.5);
		EXPECT_DOUBLE_EQ(lastAge(), 0.5);
	}

	TEST_F(EffectTest, ObjectsAgeUntilTheyFinishOrPassTenSeconds)
	{
		// The group's zero first step happens before the objects are added, so both then age from
		// 0.
		step(0.0);
		add('a', 2.0);
		add('b');
		step(1.0);
		// a reaches age 2 on this step, returns false and is destroyed; b stays.
		step(1.0);
		EXPECT_EQ(m_calls.destroyed, std::vector<char>{ 'a' }) << "a said it was done at 2 s";
		EXPECT_EQ(m_effect.getElementCount(m_id), 1u);

		step(8.0);
		// 1 + 1 + 8 = 10 seconds still gets a call.
		EXPECT_DOUBLE_EQ(lastAge(), 10.0) << "10 seconds still run";
		const size_t calls = m_calls.updates.size();
		step(0.001);
		// At 10.001 seconds b is removed without being called again.
		EXPECT_EQ(m_calls.updates.size(), calls) << "no last call past 10 seconds";
		EXPECT_EQ(m_effect.getElementCount(m_id), 0u);
	}

	TEST_F(EffectTest, SpeedScalesTheAge)
	{
		struct Case
		{
			double speed;

			double ageAfterTwoSeconds;
		};
		// The age grows by the elapsed time times the speed: 2 s at speed 2 gives 4, at speed 0
		// gives 0, and at speed 0.5 gives 1.
		for (const Case c : { Case{ 2.0, 4.0 }, Case{ 0.0, 0.0 }, Case{ 0.5, 1.0 } })
		{
			// Each case starts from an empty group and an empty record.
			m_effect.clear(m_id);
			m_calls = {};
			step(0.0);
			add('a');
			m_effect.setSpeed(m_id, c.speed);
			EXPECT_DOUBLE_EQ(m_effect.getSpeed(m_id), c.speed);
			step(2.0);
			EXPECT_DOUBLE_EQ(lastAge(), c.ageAfterTwoSeconds) << "speed " << c.speed;
		}
	}

	TEST_F(EffectTest, NegativeSpeedRewindsAndBelowZeroTheObjectWaitsUncalled)
	{
		step(0.0);
		add('a');
		step(1.0);
		m_effect.setSpeed(m_id, -1.0);
		step(0.5);
		// Age 1 minus 0.5 s at speed −1 gives 0.5.
		EXPECT_DOUBLE_EQ(lastAge(), 0.5);
		const size_t calls = m_calls.updates.size();
		// This step would take the age to −0.5. The object is not called, but it stays in the
		// group.
		step(1.0);
		EXPECT_EQ(m_calls.updates.size(), calls);
		EXPECT_EQ(m_effect.getElementCount(m_id), 1u);
	}

	TEST_F(EffectTest, PausedGroupTakesNothingAndDoesNotJumpOnResume)
	{
		step(0.0);
		add('a');
		step(1.0);
		m_effect.pause(m_id);
		EXPECT_TRUE(m_effect.isPaused(m_id));
		add('b');
		// An object added to a paused group is refused and destroyed at once.
		EXPECT_EQ(m_effect.getElementCount(m_id), 1u);
		EXPECT_EQ(m_calls.destroyed, std::vector<char>{ 'b' }) << "an object refused is destroyed";

		// A paused group still draws its objects, frozen at their age.
		step(30.0);
		// Thirty seconds pass while paused, but the age stays at 1.
		EXPECT_DOUBLE_EQ(lastAge(), 1.0);
		EXPECT_EQ(m_effect.getElementCount(m_id), 1u);
		m_effect.resume(m_id);
		step(0.25);
		// After resuming, only the new 0.25 s counts: 1.25, not 31.25.
		EXPECT_DOUBLE_EQ(lastAge(), 1.25);
	}

	TEST_F(EffectTest, ResumeBeforeAnyUpdateAfterPauseKeepsTheObjects)
	{
		step(0.0);
		add('a');
		step(1.0);
		m_effect.pause(m_id);
		m_effect.resume(m_id);
		// The update after a resume adds no age, so the 3 s step leaves the age at 1 and nothing
		// is removed.
		step(3.0);
		EXPECT_EQ(m_effect.getElementCount(m_id), 1u);
		EXPECT_DOUBLE_EQ(lastAge(), 1.0);
	}

	TEST_F(EffectTest, RemovalInTheMiddleKeepsTheDrawingOrder)
	{
		step(0.0);
		add('a');
		add('b', 0.5);
		add('c');
		step(1.0);
		m_calls.updates.clear();
		step(1.0);
		ASSERT_EQ(m_calls.updates.size(), 2u);
		// b is removed, and a and c keep their order.
		EXPECT_EQ(m_calls.updates[0].first, 'a');
		EXPECT_EQ(m_calls.updates[1].first, 'c');
		m_effect.clear(m_id);
		EXPECT_EQ(m_effect.getElementCount(m_id), 0u);
	}

	TEST_F(EffectTest, ReleasingTheGroupDestroysItsObjects)
	{
		add('a');
		add('b');
		m_effect.release(m_id);
		EXPECT_EQ(m_calls.destroyed.size(), 2u);
		// Adding to the released id, with no object, must not fail.
		m_effect.add(m_id, nullptr);
	}

	TEST(EffectValue, LastCopyReleasesTheGroupAndOutlivingTheEngineIsHarmless)
	{
		std::optional<Effect> late;
		{
			test::TestEngine engine(false);
			ASSERT_TRUE(BrixEngine::GetEffect()->init());
			{
				Effect effect;
				EXPECT_NE(effect.id(), 0u);
				// Copies share one group id.
				Effect copy = effect;
				EXPECT_EQ(copy.id(), effect.id());
				// late keeps the group alive past the other copies and, below, past the engine.
				late = copy;
			}
			EXPECT_NE(late->id(), 0u);
		}
		// Dropping the last copy after the engine is gone must not fail.
		late.reset();
	}
}
