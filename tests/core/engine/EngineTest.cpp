/*
 * Checks the engine's component lifetime and how it picks its sound component. The first test
 * installs an observer that records each slot as it is created or deleted, then builds and
 * destroys one engine and checks the order and what each step could see. The second test probes
 * whether the XAudio 2.8 library can be loaded and expects the matching sound class, without the
 * probe or the creation leaving the library loaded.
 */
#include <gtest/gtest.h>
#include <vector>
#include <windows.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/IBrixLogger.h"
#include "engine/media/sound/CXAudio27.h"
#include "engine/media/sound/CXAudio28.h"
#include "engine/core/system/IBrixSystem.h"
#include "engine/core/addon/IBrixAddon.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx
{
	namespace
	{
		// Number of component slots the lifetime test expects, so a full engine run records
		// exactly twice this many events.
		constexpr int32 SlotCount = 53;

		struct Event
		{
			int32 slot;

			bool created;

			bool engineVisible;

			// While slot 2 (the logger) goes: is slot 3 already gone and slot 2 still there?
			bool lowerSlotsIntact;
		};

		std::vector<Event> g_events;

		void Record(const int32 slot, const bool created)
		{
			// Stays true for every event except the deletion of slot 3, so the check on deleted
			// events only has force for that slot.
			bool intact = true;
			if (!created && slot == 3)
			{
				intact = BrixEngine::GetLogger() != nullptr && BrixEngine::GetAddon() == nullptr;
			}
			// Exists() is taken at each event: the test expects false during every constructor and
			// true during every destructor.
			g_events.push_back({ slot, created, BrixEngine::Exists(), intact });
		}
	}

	TEST(BrixEngine, CreatesInSlotOrderAndDeletesInReverse)
	{
		test::EnableTestMode();
		g_events.clear();
		// The observer is installed before the engine is built so that each constructor is
		// recorded, and cleared after it is gone so that no later test writes into g_events.
		detail::EngineComponentObserver = &Record;
		{
			BrixEngine engine;
			EXPECT_TRUE(BrixEngine::Exists());
			EXPECT_NE(BrixEngine::GetCommandLine(), nullptr);
			EXPECT_NE(BrixEngine::GetAddon(), nullptr);
		}
		detail::EngineComponentObserver = nullptr;
		EXPECT_FALSE(BrixEngine::Exists());

		// 106 events: indices 0 to 52 must be the creations and 53 to 105 the deletions.
		ASSERT_EQ(g_events.size(), size_t(2 * SlotCount));
		for (int32 i = 0; i < SlotCount; ++i)
		{
			const Event& created = g_events[i];
			EXPECT_EQ(created.slot, i);
			EXPECT_TRUE(created.created);
			// No constructor can reach another component: the engine is not visible yet.
			EXPECT_FALSE(created.engineVisible) << "slot " << i;

			const Event& deleted = g_events[SlotCount + i];
			// Deletions run backwards: i = 0 expects slot 52 and i = 52 expects slot 0.
			EXPECT_EQ(deleted.slot, SlotCount - 1 - i);
			EXPECT_FALSE(deleted.created);
			// A destructor may still use every lower slot.
			EXPECT_TRUE(deleted.engineVisible);
			EXPECT_TRUE(deleted.lowerSlotsIntact) << "slot " << deleted.slot;
		}
	}

	TEST(BrixEngine, SoundSlotFollowsTheXAudioLibraryWithoutKeepingItLoaded)
	{
		// Whether the library was loaded before the test; only then may the last check demand that
		// nothing left it loaded.
		const bool loadedBefore = ::GetModuleHandleW(L"xaudio2_8.dll") != nullptr;
		// The load and free pair only finds out whether the library can be loaded, so the expected
		// sound class can be chosen.
		HMODULE probe = ::LoadLibraryW(L"xaudio2_8.dll");
		const bool available = probe != nullptr;
		if (probe)
		{
			::FreeLibrary(probe);
		}

		IBrixSound* sound = detail::CreateSound();
		ASSERT_NE(sound, nullptr);
		EXPECT_EQ(dynamic_cast<CXAudio28*>(sound) != nullptr, available);
		EXPECT_EQ(dynamic_cast<CXAudio27*>(sound) != nullptr, !available);
		if (!loadedBefore)
		{
			EXPECT_EQ(::GetModuleHandleW(L"xaudio2_8.dll"), nullptr);
		}
		delete sound;
	}
}
