/*
 * Tests TextureAsset on a started engine: registration, preload and lazy loading, the built-in
 * loader, reload on file change, release and unregister. The TextureAssets fixture writes PNGs
 * into its own temporary folder. Its get goes through IBrixAsset, which loads on the first
 * request. reloadedWithin drives frames until a texture id changes. TearDown unregisters every
 * texture asset before the engine stops, so names registered in one test are free in the next.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "engine/core/asset/IBrixAsset.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/filemonitor/IBrixFileMonitor.h"
#include "engine/graphics2d/texture/TextureAsset.h"
#include "tests/graphics2d/StartedEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	namespace
	{
		class TextureAssets : public test::StartedEngine
		{
		protected:
			// Unregistering has to happen before StartedEngine::TearDown, while the asset system
			// still exists.
			void TearDown() override
			{
				// The null check skips cleanup when the engine has no asset system to ask.
				if (BrixEngine::GetAsset())
				{
					BrixEngine::GetAsset()->unregisterAll(TextureAsset::TypeName());
				}
				StartedEngine::TearDown();
			}

			// The registered data, loaded; null when it does not load.
			[[nodiscard]] static TextureAssetData* get(const String& name)
			{
				// The cast relies on every entry under TextureAsset::TypeName() holding
				// TextureAssetData. A name that fails to load comes back as null.
				return static_cast<TextureAssetData*>(BrixEngine::GetAsset()->get(TextureAsset::TypeName(), name));
			}

			// Runs frames until the asset's texture is replaced; the system reports a write a moment after it.
			[[nodiscard]] static bool reloadedWithin(const TextureAssetData& data, const uint32 oldId, const DWORD timeout = 3000)
			{
				// GetTickCount counts milliseconds, and the unsigned difference in the loop
				// condition stays right across a wrap of the counter.
				const DWORD start = ::GetTickCount();
				do
				{
					// The file monitor is updated before the asset system, so a change it picks up
					// can be acted on in the same pass.
					BrixEngine::GetFileMonitor()->update();
					BrixEngine::GetAsset()->update();
					// A reload installs a new texture with a new id, so an id change is the sign
					// that the file was read again.
					if (data.texture.id() != oldId)
					{
						return true;
					}
					::Sleep(20);
				} while (::GetTickCount() - start < timeout);
				return false;
			}

			// Each test gets a fresh folder, so file names such as a.png never collide between
			// tests.
			test::TempFolder m_folder;
		};
	}

	TEST_F(TextureAssets, LoadOnRegistrationOrOnFirstUse)
	{
		const String file = m_folder / L"a.png";
		ASSERT_TRUE(Image(6, 4, Color(10, 20, 30)).save(file));

		int loads = 0;
		AssetOptions counted;
		// The callback counts its calls and does the load itself from data.path. Returning true
		// reports success.
		counted.onLoad = [&loads](TextureAssetData& data) { ++loads; data.texture = Texture(data.path); return true; };
		// Both option sets share the same counter. Only the copy gains Preload.
		AssetOptions preloaded = counted;
		preloaded.flags = AssetFlag::Preload;
		ASSERT_TRUE(TextureAsset::Register(L"pre", file, TextureDesc::Unmipped, {}, preloaded));
		// With Preload the callback runs inside Register, before any get.
		EXPECT_EQ(loads, 1) << "preload loads at registration";
		// Without Preload, registering does not load, so the count stays at 1 until the first get.
		ASSERT_TRUE(TextureAsset::Register(L"lazy", file, TextureDesc::Unmipped, { L"ui" }, counted));
		EXPECT_EQ(loads, 1);
		TextureAssetData* const lazy = get(L"lazy");
		ASSERT_NE(lazy, nullptr);
		EXPECT_EQ(loads, 2);
		EXPECT_EQ(lazy->texture.size(), Size(6, 4));
		EXPECT_EQ(lazy->tags(), Array<String>{ L"ui" });
		// A second get returns the same pointer and does not call onLoad again.
		EXPECT_EQ(get(L"lazy"), lazy);
		EXPECT_EQ(loads, 2) << "a loaded texture is not loaded again";

		// A duplicate name fails even though the file and defaults differ from the first
		// registration.
		EXPECT_FALSE(TextureAsset::Register(L"lazy", file)) << "a name is registered once";
	}

	TEST_F(TextureAssets, BuiltInLoadWatchesFilesButNotResources)
	{
		const String file = m_folder / L"b.png";
		ASSERT_TRUE(Image(5, 5, Color(255, 0, 0)).save(file));
		struct Case
		{
			const wchar_t* name;
			String path;
			bool loads;
			bool watched;
		};
		// A file on disk loads and is watched. The resource path loads but gets no file monitor. A
		// missing file still registers, but get returns null.
		const Case cases[] = {
			{ L"file", file, true, true },
			{ L"resource", L"/60037", true, false },
			{ L"missing", m_folder / L"none.png", false, false },
		};
		for (const Case& c : cases)
		{
			// Register succeeds for all three cases. Only the load at get reveals the missing
			// file.
			ASSERT_TRUE(TextureAsset::Register(c.name, c.path));
			TextureAssetData* const data = get(c.name);
			EXPECT_EQ(data != nullptr, c.loads) << c.name;
			if (data)
			{
				EXPECT_FALSE(data->texture.isEmpty()) << c.name;
				// A non-zero monitor id means the built-in loader subscribed to changes of that
				// path.
				EXPECT_EQ(data->monitor.id() != 0, c.watched) << c.name;
			}
		}
	}

	TEST_F(TextureAssets, ReloadsAChangedFileOnlyWhenAsked)
	{
		const String file = m_folder / L"c.png";
		ASSERT_TRUE(Image(4, 4, Color(0, 255, 0)).save(file));
		AssetOptions reloading;
		// The flags combine, so this asset both loads at once and reloads when the file changes.
		reloading.flags = AssetFlag::Preload | AssetFlag::ReloadOnChange;
		ASSERT_TRUE(TextureAsset::Register(L"reloading", file, TextureDesc::Unmipped, {}, reloading));
		// Both names point at the same file. Only the first has ReloadOnChange.
		ASSERT_TRUE(TextureAsset::Register(L"fixed", file, TextureDesc::Unmipped, {}, AssetOptions{ AssetFlag::Preload }));
		TextureAssetData* const changing = get(L"reloading");
		TextureAssetData* const fixed = get(L"fixed");
		ASSERT_NE(changing, nullptr);
		ASSERT_NE(fixed, nullptr);
		// The ids are captured before the file is rewritten, so a change can be detected
		// afterwards.
		const uint32 oldId = changing->texture.id();
		const uint32 fixedId = fixed->texture.id();

		// The new image is 8×2 instead of 4×4, so a reload shows in the size as well as the id.
		ASSERT_TRUE(Image(8, 2, Color(0, 0, 255)).save(file));
		// reloadedWithin waits up to its default of 3000 ms for the write to be reported and the
		// texture replaced.
		ASSERT_TRUE(reloadedWithin(*changing, oldId));
		EXPECT_EQ(changing->texture.size(), Size(8, 2));
		// The asset without ReloadOnChange keeps both its texture id and its old size.
		EXPECT_EQ(fixed->texture.id(), fixedId);
		EXPECT_EQ(fixed->texture.size(), Size(4, 4));
	}

	TEST_F(TextureAssets, ReleaseAndUnregister)
	{
		ASSERT_TRUE(TextureAsset::Register(L"plain", L"/60037", TextureDesc::Unmipped, {}, AssetOptions{ AssetFlag::Preload }));
		bool customRelease = false;
		AssetOptions custom{ AssetFlag::Preload };
		// The callback returns false and leaves the texture alone. It runs in place of the
		// built-in release.
		custom.onRelease = [&customRelease](TextureAssetData&) { customRelease = true; return false; };
		ASSERT_TRUE(TextureAsset::Register(L"custom", L"/60037", TextureDesc::Unmipped, {}, custom));
		TextureAssetData* const plain = get(L"plain");
		TextureAssetData* const kept = get(L"custom");
		ASSERT_NE(plain, nullptr);
		ASSERT_NE(kept, nullptr);

		IBrixAsset* const assets = BrixEngine::GetAsset();
		// The built-in release returns true and leaves the asset's texture empty.
		EXPECT_TRUE(assets->release(TextureAsset::TypeName(), L"plain"));
		EXPECT_TRUE(plain->texture.isEmpty());
		// release passes the callback's false through.
		EXPECT_FALSE(assets->release(TextureAsset::TypeName(), L"custom"));
		EXPECT_TRUE(customRelease);
		EXPECT_FALSE(kept->texture.isEmpty()) << "the callback replaces the built-in release";

		TextureAsset::Unregister(L"plain");
		EXPECT_FALSE(assets->isRegistered(TextureAsset::TypeName(), L"plain"));
		// The capture starts here, so only messages from unregistering an unknown name are
		// counted.
		test::LogCapture log;
		TextureAsset::Unregister(L"never");
		// An unknown name produces exactly one warning line and does not disturb the other
		// registrations.
		ASSERT_EQ(log.lines().size(), 1u);
		EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
		EXPECT_TRUE(assets->isRegistered(TextureAsset::TypeName(), L"custom"));
	}
}
