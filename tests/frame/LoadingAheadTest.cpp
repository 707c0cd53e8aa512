#include <gtest/gtest.h>
#include <new>
#include <windows.h>
#include "engine/core/engine/Application.h"
#include "engine/core/engine/BrixEngine.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/DecodedAssets.h"
#include "game/frame/LoadingAhead.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

// The game's assets begun at program entry, beside the engine's start-up: whichever way the
// run ends, the reading and decoding are over before the engine goes, and opening ahead
// says nothing until Main's open says it in its turn.
namespace
{
	using namespace brx;

	struct EntryWorkSeen
	{
		int starts = 0;

		int decodersReady = 0;

		int stops = 0;

		bool engineAtStop = false;
	};

	EntryWorkSeen g_seen;

	void StartAhead()
	{
		++g_seen.starts;
		LoadingAhead::Instance().start();
	}

	void DecodersReady()
	{
		++g_seen.decodersReady;
		LoadingAhead::Instance().decodersReady();
	}

	void StopAhead()
	{
		++g_seen.stops;
		g_seen.engineAtStop = BrixEngine::Exists();
		LoadingAhead::Instance().stop();
	}

	// Takes nothing of what was begun for it.
	void MainThatLeavesAtOnce()
	{
	}

	// The run's working folder, settings and log are a scratch folder's.
	class ScratchRun
	{
	public:
		explicit ScratchRun(const wchar_t* failingStep)
		{
			::GetCurrentDirectoryW(MAX_PATH, m_previous);
			::SetCurrentDirectoryW(m_folder.path().c_str());
			::SetEnvironmentVariableW(L"BRX_TEST_MODE", L"1");
			::SetEnvironmentVariableW(L"BRX_TEST_FAIL_INIT", *failingStep ? failingStep : nullptr);
			detail::SetEntryWork({ &StartAhead, &DecodersReady, &StopAhead });
		}

		~ScratchRun()
		{
			detail::SetEntryWork({});
			::SetEnvironmentVariableW(L"BRX_TEST_FAIL_INIT", nullptr);
			::SetCurrentDirectoryW(m_previous);
		}

		ScratchRun(const ScratchRun&) = delete;

		ScratchRun& operator=(const ScratchRun&) = delete;

	private:
		test::TempFolder m_folder;

		wchar_t m_previous[MAX_PATH] = {};
	};

	TEST(LoadingAhead, EveryWayOutEndsTheDecodingBeforeTheEngineGoes)
	{
		if (!test::HasDisplay())
		{
			GTEST_SKIP() << "needs an X display";
		}
		struct Case
		{
			const char* name;
			const wchar_t* failingStep;
			int result;
			// The music's turn: only once its decoder has started.
			int decodersReady;
		};
		const Case cases[] = {
			{ "the first component fails, while the archives may still be read", L"FileMonitor", -1, 0 },
			{ "the graphics device cannot be created", L"Graphics", -1, 1 },
			{ "Main ends without taking anything", L"", 0, 1 },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			g_seen = EntryWorkSeen();
			test::ConsoleCapture console;
			{
				const ScratchRun scratch(c.failingStep);
				EXPECT_EQ(detail::RunApplication(&MainThatLeavesAtOnce), c.result);
			}
			// The skin table read ahead kept its line for Main's reading of it.
			EXPECT_TRUE(console.text().empty()) << console.text().narrow();
			EXPECT_EQ(g_seen.starts, 1);
			EXPECT_EQ(g_seen.decodersReady, c.decodersReady);
			EXPECT_EQ(g_seen.stops, 1);
			EXPECT_TRUE(g_seen.engineAtStop);
			EXPECT_TRUE(DecodedAssets::Instance().holdsNothing());
		}
	}

	TEST(LoadingAhead, OpeningAheadSaysWhatOpeningSaysOnlyInMainsTurn)
	{
		test::TempFolder folder;
		ASSERT_TRUE(test::WriteFileBytes(folder / L"broken.acv", "not an archive at all, too short to hold a header"));
		AssetSources broken;
		broken.font = folder / L"missing_font.acv";
		broken.texture = folder / L"broken.acv";
		AssetSources other = broken;
		other.sound = folder / L"missing_sound.acv";

		struct Said
		{
			String console;
			std::vector<String> log;
		};
		const auto opening = [](const AssetSources& sources) {
			test::ConsoleCapture console;
			test::LogCapture log;
			AssetArchives::Instance().open(sources);
			return Said{ console.text(), log.texts() };
		};
		const Said plainBroken = opening(broken);
		const Said plainOther = opening(other);
		AssetArchives::Instance().release();
		// Worth something only if both streams say something.
		ASSERT_NE(plainBroken.console.find(L"FontAcvNotFound"), String::npos);
		ASSERT_FALSE(plainBroken.log.empty());

		struct Case
		{
			const char* name;
			const AssetSources& ahead;
			const AssetSources& opened;
			const Said& expected;
		};
		const Case cases[] = {
			{ "the sources opened ahead", broken, broken, plainBroken },
			{ "other sources than ahead", broken, other, plainOther },
		};
		for (const Case& c : cases)
		{
			SCOPED_TRACE(c.name);
			{
				test::ConsoleCapture console;
				test::LogCapture log;
				AssetArchives::Instance().openAhead(c.ahead);
				EXPECT_TRUE(console.text().empty());
				EXPECT_TRUE(log.lines().empty());
			}
			const Said said = opening(c.opened);
			EXPECT_EQ(said.console, c.expected.console);
			EXPECT_EQ(said.log, c.expected.log);
			AssetArchives::Instance().release();
		}
	}

	// Whatever the reading ahead throws ends it and nothing else: the waits for it return,
	// and the game's own loads do that work in their turn.
	TEST(LoadingAhead, AStepThatThrowsEndsOnlyTheReadingAhead)
	{
		enum class Throws { BeforeDecoders, AfterDecoders };
		const struct
		{
			const char* what;

			Throws throws;

			int afterDecodersRan;
		} cases[] = {
			{ "the archives' step runs out of memory", Throws::BeforeDecoders, 0 },
			{ "the music's step throws", Throws::AfterDecoders, 1 },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.what);
			int afterDecodersRan = 0;
			LoadingAhead ahead(LoadingAhead::Steps{
				[&](const AssetSources&)
				{
					if (c.throws == Throws::BeforeDecoders)
					{
						throw std::bad_alloc();
					}
				},
				[&]
				{
					++afterDecodersRan;
					if (c.throws == Throws::AfterDecoders)
					{
						throw 7;
					}
				},
			});
			ahead.start();
			ahead.decodersReady();
			ahead.wait();
			EXPECT_EQ(afterDecodersRan, c.afterDecodersRan);
			ahead.stop();
		}
	}
}
