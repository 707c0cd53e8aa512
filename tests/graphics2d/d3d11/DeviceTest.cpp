/*
 * Checks how D3D11Device picks its creation path from the [D3D11] settings and what it logs, plus
 * the adapter helpers: enumeration, sorting by video memory and feature level names. Each device
 * case writes its settings through test::ConfigRun and reads the log through test::LogCapture,
 * checking lines that must and must not appear; the DeviceCreation fixture skips when
 * test::HasDisplay reports no display.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "tests/support/ConfigRun.h"
#include "engine/core/types/Array.h"
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	namespace
	{
		// Counts the adapters found by detail::enumerateAdapters, or returns 0 when enumeration
		// fails; the LogCapture is open while enumeration writes its lines.
		[[nodiscard]] size_t AdapterCount()
		{
			test::LogCapture log;
			Array<D3D11Adapter> adapters;
			return detail::enumerateAdapters(adapters) ? adapters.size() : 0;
		}

		const String DefaultAdapterLine = L"デフォルトのグラフィックスアダプターのグラフィックスデバイスを作成します。";

		const String NamedAdapterLine = L"グラフィックスデバイスを作成します。";

		const String WarpLine = L"D3D_DRIVER_TYPE_WARP デバイスの作成を試みます。";

		const String HardwareResult = L"Direct3D 11 driver type: Hardware (feature level: 11_0)";

		const String WarpResult = L"Direct3D 11 driver type: WARP (feature level: 11_0)";

		class DeviceCreation : public testing::Test
		{
		protected:
			void SetUp() override
			{
				if (!test::HasDisplay())
				{
					GTEST_SKIP() << "needs an X display";
				}
			}
		};
	}

	TEST_F(DeviceCreation, DriverTypeAndAdapterSettingsChooseThePath)
	{
		// The adapter count is the first index with no adapter: two adapters give "2", one past
		// the valid indices 0 and 1.
		const std::string pastTheEnd = std::to_string(AdapterCount());
		// At least one adapter is needed, or the index 0 cases below would have no adapter to
		// select.
		ASSERT_NE(pastTheEnd, "0");
		// Each case is the settings text, the log lines it must produce and the lines it must not.
		// An unset driver type, a lowercase one and an out-of-range index all fall back to the
		// default hardware adapter. WARP takes the WARP path even when an index is set, and index
		// 0 written in hex selects adapter 0.
		const struct
		{
			std::string ini;

			std::vector<String> expected;

			std::vector<String> absent;
		} cases[] = {
			{ "", { DefaultAdapterLine, HardwareResult }, { NamedAdapterLine, WarpLine } },
			{ "[D3D11]\neDriverType=WARP\n", { WarpLine, WarpResult }, { DefaultAdapterLine, NamedAdapterLine, HardwareResult } },
			{ "[D3D11]\neDriverType=warp\n", { DefaultAdapterLine, HardwareResult }, { WarpLine } },
			{ "[D3D11]\nuAdapterIndex=" + pastTheEnd + "\n", { DefaultAdapterLine, HardwareResult }, { NamedAdapterLine } },
			{ "[D3D11]\nuAdapterIndex=0x0\n", { L"ユーザによって指定されたグラフィックスアダプター: [0]", NamedAdapterLine, HardwareResult }, { DefaultAdapterLine } },
			{ "[D3D11]\nuAdapterIndex=0\neDriverType=WARP\n", { WarpLine, WarpResult }, { NamedAdapterLine, DefaultAdapterLine } },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.ini);
			test::ConfigRun config(c.ini);
			test::LogCapture log;
			D3D11Device device;
			ASSERT_TRUE(device.init());
			EXPECT_NE(device.getDevice(), nullptr);
			EXPECT_NE(device.getContext(), nullptr);
			for (const String& line : c.expected)
			{
				EXPECT_TRUE(log.contains(line)) << String(line).narrow();
			}
			for (const String& line : c.absent)
			{
				EXPECT_FALSE(log.contains(line)) << String(line).narrow();
			}
			// Whichever path is taken, the driver-type result line is logged at Info level.
			for (const auto& line : log.lines())
			{
				if (line.text.starts_with(L"Direct3D 11 driver type: "))
				{
					EXPECT_EQ(line.level, LogLevel::Info);
				}
			}
		}
	}

	// A WARP device reports no hardware adapter, so the MSAA probe settles on a single sample.
	TEST_F(DeviceCreation, WarpDeviceNeverCountsAsHardware)
	{
		test::ConfigRun config("[D3D11]\neDriverType=WARP\n");
		test::LogCapture log;
		D3D11Device device;
		ASSERT_TRUE(device.init());
		EXPECT_FALSE(device.hasHardwareAdapter());
		EXPECT_EQ(detail::probeMSAA(device).Count, 1u);
	}

	TEST_F(DeviceCreation, AdaptersAreLoggedWithTheirMemory)
	{
		test::LogCapture log;
		Array<D3D11Adapter> adapters;
		ASSERT_TRUE(detail::enumerateAdapters(adapters));
		ASSERT_FALSE(adapters.empty());
		const std::vector<String> texts = log.texts();
		// The log holds one heading line, then one line per adapter shaped as "[0] ... (VRAM: ...,
		// Shared: ...)".
		ASSERT_EQ(texts.size(), adapters.size() + 1);
		EXPECT_EQ(texts[0], L"グラフィックスアダプター:");
		EXPECT_TRUE(texts[1].starts_with(L"[0] "));
		EXPECT_NE(texts[1].find(L" (VRAM: "), String::npos);
		EXPECT_NE(texts[1].find(L", Shared: "), String::npos);
		EXPECT_TRUE(texts[1].ends_with(L")"));
	}

	// Adapters sort by dedicated video memory, largest first, and keep their input order among
	// equals. Memories 256, 1024, 256, 2048 on ids 0 to 3 sort to ids 3, 1, 0, 2, with id 0 still
	// before id 2.
	TEST(AdapterOrder, LargestVideoMemoryFirstAndStableAmongEquals)
	{
		Array<D3D11Adapter> adapters(4);
		const SIZE_T memory[] = { 256, 1024, 256, 2048 };
		for (size_t i = 0; i < adapters.size(); ++i)
		{
			adapters[i].desc.DedicatedVideoMemory = memory[i];
			adapters[i].desc.DeviceId = static_cast<UINT>(i);
		}
		detail::SortAdapters(adapters);
		const UINT expected[] = { 3, 1, 0, 2 };
		for (size_t i = 0; i < adapters.size(); ++i)
		{
			EXPECT_EQ(adapters[i].desc.DeviceId, expected[i]) << i;
		}
	}

	// 11_0, 10_1 and 10_0 are named, while 9_3 gives "UNKNOWN".
	TEST(FeatureLevelName, NamesTheRequestedLevels)
	{
		EXPECT_STREQ(detail::FeatureLevelName(D3D_FEATURE_LEVEL_11_0), L"11_0");
		EXPECT_STREQ(detail::FeatureLevelName(D3D_FEATURE_LEVEL_10_1), L"10_1");
		EXPECT_STREQ(detail::FeatureLevelName(D3D_FEATURE_LEVEL_10_0), L"10_0");
		EXPECT_STREQ(detail::FeatureLevelName(D3D_FEATURE_LEVEL_9_3), L"UNKNOWN");
	}
}
