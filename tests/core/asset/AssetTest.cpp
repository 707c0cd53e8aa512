/*
 * Tests the asset registry, which keeps assets by group type and name and loads them on preload or
 * on first get. It also releases, updates and destroys them by name, by tag or for a whole group.
 * FakeAsset writes each load, release and update, and its own destruction, into a Counts the
 * fixture keeps per name. The log capture shows which calls produce warnings or failures.
 */
#include <gtest/gtest.h>
#include <map>
#include "engine/core/asset/CAsset.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		struct Counts
		{
			int loads = 0;

			int releases = 0;

			int updates = 0;

			bool destroyed = false;
		};

		// Loads succeed or fail as told at construction; tags are returned as given, duplicates
		// included.
		class FakeAsset final : public IAsset
		{
		public:
			FakeAsset(Counts& counts, Array<String> tags, const bool loads = true)
				: m_counts(counts), m_tags(std::move(tags)), m_loads(loads) {}

			~FakeAsset() override { m_counts.destroyed = true; }

			bool load() override { ++m_counts.loads; return m_loads; }

			bool update() override { ++m_counts.updates; return true; }

			bool release() override { ++m_counts.releases; return true; }

			[[nodiscard]] const Array<String>& tags() const override { return m_tags; }

		private:
			Counts& m_counts;

			Array<String> m_tags;

			bool m_loads;
		};

		// Members are destroyed in reverse order, so m_assets goes first and its assets'
		// destructors still write into live Counts entries.
		class AssetTest : public testing::Test
		{
		protected:
			bool add(const String& name, Array<String> tags = {}, const bool preload = false, const bool loads = true)
			{
				// m_counts[name] creates the entry on first use, and std::map keeps that reference
				// valid while later names are added.
				return m_assets.add(L"Texture", name, std::make_unique<FakeAsset>(m_counts[name], std::move(tags), loads), preload);
			}

			[[nodiscard]] size_t failLines() const
			{
				size_t count = 0;
				for (const auto& line : m_log.lines())
				{
					count += line.level == LogLevel::Fail ? 1 : 0;
				}
				return count;
			}

			test::LogCapture m_log;

			std::map<String, Counts> m_counts;

			CAsset m_assets;
		};
	}

	TEST_F(AssetTest, RegistersLoadsReleasesAndUpdatesByName)
	{
		EXPECT_TRUE(add(L"sky"));
		// A registered asset is loaded lazily: the get below is what loads it.
		EXPECT_EQ(m_counts[L"sky"].loads, 0) << "no preload asked";
		EXPECT_TRUE(m_assets.isRegistered(L"Texture", L"sky"));
		EXPECT_FALSE(m_assets.isRegistered(L"Texture", L"Sky")) << "names are exact";

		EXPECT_NE(m_assets.get(L"Texture", L"sky"), nullptr);
		EXPECT_EQ(m_counts[L"sky"].loads, 1);
		EXPECT_TRUE(m_assets.release(L"Texture", L"sky"));
		EXPECT_TRUE(m_assets.preload(L"Texture", L"sky"));
		// A released asset loads again on preload, making two loads in all.
		EXPECT_EQ(m_counts[L"sky"].loads, 2) << "released assets load again";

		m_assets.update();
		EXPECT_EQ(m_counts[L"sky"].updates, 1);
		m_assets.unregister(L"Texture", L"sky");
		EXPECT_TRUE(m_counts[L"sky"].destroyed);
		// None of these normal calls logs anything.
		EXPECT_TRUE(m_log.lines().empty());
	}

	TEST_F(AssetTest, PreloadOnAddGivesTheLoadResultAndKeepsAFailedAsset)
	{
		EXPECT_TRUE(add(L"good", {}, true));
		// With preload asked, add returns the load result; the failed asset stays registered, but
		// get gives null for it.
		EXPECT_FALSE(add(L"broken", {}, true, false));
		EXPECT_TRUE(m_assets.isRegistered(L"Texture", L"broken"));
		EXPECT_EQ(m_assets.get(L"Texture", L"broken"), nullptr);
	}

	TEST_F(AssetTest, SecondRegistrationOfANameFailsAndKeepsTheFirst)
	{
		Counts second;
		ASSERT_TRUE(add(L"logo"));
		EXPECT_FALSE(m_assets.add(L"Texture", L"logo", std::make_unique<FakeAsset>(second, Array<String>{}), true));
		// The refused asset is destroyed with the unique pointer handed in and is never loaded,
		// even though preload was asked.
		EXPECT_TRUE(second.destroyed) << "the refused asset goes with the caller's pointer";
		EXPECT_EQ(second.loads, 0);
		EXPECT_FALSE(m_counts[L"logo"].destroyed);
		EXPECT_TRUE(m_log.contains(L"Texture アセット名 \"logo\" はすでに登録されています。違う名前を使用してください。"));
		EXPECT_TRUE(m_assets.add(L"Model", L"logo", std::make_unique<FakeAsset>(second, Array<String>{}), false))
			<< "the same name under another type is fine";
	}

	TEST_F(AssetTest, ByTagTouchesOnlyTaggedAssetsAsOftenAsTheTagIsCarried)
	{
		add(L"a", { L"stage1" });
		add(L"b", { L"stage1", L"stage1" });
		add(L"c", { L"stage2" });

		EXPECT_TRUE(m_assets.preloadByTag(L"Texture", L"stage1"));
		EXPECT_EQ(m_counts[L"a"].loads, 1);
		// b carries the tag twice and is loaded twice; c, with another tag, is not loaded at all.
		EXPECT_EQ(m_counts[L"b"].loads, 2);
		EXPECT_EQ(m_counts[L"c"].loads, 0);
		EXPECT_TRUE(m_assets.releaseByTag(L"Texture", L"stage2"));
		EXPECT_EQ(m_counts[L"c"].releases, 1);
		EXPECT_TRUE(m_assets.preloadByTag(L"Texture", L"none")) << "touching nothing is success";

		m_assets.unregisterByTag(L"Texture", L"stage1");
		EXPECT_TRUE(m_counts[L"a"].destroyed);
		EXPECT_TRUE(m_counts[L"b"].destroyed);
		EXPECT_TRUE(m_assets.isRegistered(L"Texture", L"c"));
	}

	TEST_F(AssetTest, AllOfAGroupAndRegisteringAgainAfterwards)
	{
		add(L"a");
		add(L"b", {}, false, false);
		// preloadAll reports false when any asset of the group fails to load, here b.
		EXPECT_FALSE(m_assets.preloadAll(L"Texture")) << "one asset failed to load";
		EXPECT_TRUE(m_assets.releaseAll(L"Texture"));
		m_assets.unregisterAll(L"Texture");
		EXPECT_TRUE(m_counts[L"a"].destroyed);
		// After unregisterAll the group is empty and preloading it succeeds; a name can then be
		// registered again without a warning.
		EXPECT_TRUE(m_assets.preloadAll(L"Texture")) << "an empty group";
		EXPECT_TRUE(add(L"a"));
		EXPECT_TRUE(m_log.lines().empty());
	}

	TEST_F(AssetTest, UnknownTypesAndNamesAreLogged)
	{
		EXPECT_EQ(m_assets.get(L"Sound", L"x"), nullptr);
		// get on an unknown group logs exactly one failure.
		EXPECT_EQ(failLines(), 1u);
		EXPECT_TRUE(m_log.contains(L"登録されていないアセットグループ Sound のアセットを取得しようとしました。"));

		m_assets.unregister(L"Sound", L"x");
		m_assets.unregister(L"Sound", L"x");
		// Each unregister on an unknown group adds a warning: one failure plus two warnings.
		EXPECT_EQ(m_log.lines().size(), 3u) << "unregister warns every time";
		EXPECT_EQ(m_log.lines().back().level, LogLevel::Warning);
		EXPECT_FALSE(m_assets.isRegistered(L"Sound", L"x")) << "a lookup creates no group";

		add(L"a");
		EXPECT_FALSE(m_assets.release(L"Texture", L"missing"));
		EXPECT_TRUE(m_log.contains(L"登録されていない Texture アセット \"missing\" をリリースしようとしました。"));
		// preloadAll on a group that was never created fails.
		EXPECT_FALSE(m_assets.preloadAll(L"Sound"));
	}
}
