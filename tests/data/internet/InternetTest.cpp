/*
 * Tests the Internet and network components. It covers the launch interval of CInternet, which
 * addresses Internet::LaunchWebBrowser passes on to whatever component is registered, and the
 * results when none is registered. It also checks that CNetwork looks up the local address only
 * once, and that each component loads its system library only on first use. An InternetStandIn in
 * scope replaces the registered component. Its destructor clears it again, so tests that expect no
 * component must not have one alive.
 */
#include <gtest/gtest.h>
#include <functional>
#include <windows.h>
#include "engine/data/internet/CInternet.h"
#include "engine/data/internet/Internet.h"
#include "engine/data/network/CNetwork.h"
#include "tests/data/internet/InternetStandIn.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedVariable.h"

using namespace brx;

TEST(Internet, LaunchIntervalAllowsOneOpeningPerSecond)
{
	CInternet internet;
	// Timeline: accepted at 0 ms, refused at about 500 ms, accepted at about 1050 ms. The last
	// check only passes if the interval runs from the accepted launch at 0 and not from the
	// refused one at 500, which would leave only 550 ms.
	EXPECT_TRUE(internet.checkLaunchInterval());
	::Sleep(500);
	EXPECT_FALSE(internet.checkLaunchInterval());
	::Sleep(550);
	EXPECT_TRUE(internet.checkLaunchInterval()) << "a refused check must not restart the interval";
	EXPECT_FALSE(internet.checkLaunchInterval());
}

TEST(Internet, OnlyWebAddressesReachTheLaunchInterval)
{
	test::InternetStandIn internet;
	// The scheme check is case-sensitive. Upper- or mixed-case schemes, other schemes, bare hosts
	// and the empty string are all turned away before checkLaunchInterval is reached, so the count
	// stays at zero.
	for (const wchar_t* url : { L"HTTP://example.com/", L"Https://example.com/", L"ftp://example.com/", L"example.com", L"" })
	{
		EXPECT_FALSE(Internet::LaunchWebBrowser(url)) << url;
	}
	EXPECT_EQ(internet.launchChecks, 0);
	for (const wchar_t* url : { L"http://example.com/", L"https://example.com/" })
	{
		// The stand-in refuses the interval, so nothing is opened.
		EXPECT_FALSE(Internet::LaunchWebBrowser(url)) << url;
	}
	// One check for each of the two lowercase http and https addresses.
	EXPECT_EQ(internet.launchChecks, 2);
}

TEST(Internet, WithoutTheComponentNothingIsConnectedOrOpened)
{
	EXPECT_FALSE(Internet::IsConnected());
	EXPECT_FALSE(Internet::LaunchWebBrowser(L"http://example.com/"));
}

TEST(Network, LocalAddressIsLookedUpOnce)
{
	CNetwork network;
	const Optional<uint32> first = network.getLocalAddress();
	const Optional<uint32> second = network.getLocalAddress();
	// The second call is answered without a new lookup.
	EXPECT_EQ(network.lookupCount(), 1);
	ASSERT_EQ(first.has_value(), second.has_value());
	if (first.has_value())
	{
		EXPECT_EQ(*first, *second);
		// A found address is never the zero address.
		EXPECT_NE(*first, 0u);
	}
}

// Both libraries are loaded at their first use, not at process start: a missing one
// fails that use and says so.
TEST(Network, AMissingLibraryFailsItsFeatureAndSaysSo)
{
	struct Case
	{
		const wchar_t* library;

		std::function<bool()> use;
	};
	const Case cases[] = {
		{ L"wininet.dll", [] { return CInternet().isConnected(); } },
		{ L"ws2_32.dll", [] { return CNetwork().getLocalAddress().has_value(); } },
	};
	for (const Case& c : cases)
	{
		// The library named by the case is set in BRX_TEST_MISSING_LIBRARY only for this
		// iteration, before the component is built inside c.use.
		const test::ScopedVariable missing(L"BRX_TEST_MISSING_LIBRARY", c.library);
		const test::LogCapture log;
		EXPECT_FALSE(c.use()) << c.library;
		// The expected log text starts with the library's own name, so each case checks its own
		// message.
		EXPECT_TRUE(log.contains(String(c.library) + L" が見つかりませんでした。")) << c.library;
	}
}
