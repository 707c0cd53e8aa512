/*
 * Checks that detail::LoadSystemLibrary reports whether a DLL loaded, logging nothing on success
 * and a not-found line, built from the name as passed, on failure. BRX_TEST_MISSING_LIBRARY is set
 * for each case through ScopedVariable and names a library to treat as missing. It matches
 * regardless of case and leaves other libraries loading as usual.
 */
#include <gtest/gtest.h>
#include "engine/core/library/SystemLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedVariable.h"

using namespace brx;

TEST(SystemLibrary, LoadsOrReportsWhyNot)
{
	struct Case
	{
		const wchar_t* file;

		const wchar_t* missing;

		bool loads;
	};
	const Case cases[] = {
		{ L"comdlg32.dll", nullptr, true },
		// Already loaded by the test program itself: taken as it is.
		{ L"kernel32.dll", nullptr, true },
		{ L"brx_no_such_library.dll", nullptr, false },
		{ L"winhttp.dll", L"winhttp.dll", false },
		{ L"WinHTTP.DLL", L"winhttp.dll", false },
		{ L"wininet.dll", L"winhttp.dll", true },
	};
	for (const Case& c : cases)
	{
		const test::ScopedVariable missing(L"BRX_TEST_MISSING_LIBRARY", c.missing);
		const test::LogCapture log;
		EXPECT_EQ(detail::LoadSystemLibrary(c.file), c.loads) << c.file;
		if (c.loads)
		{
			// A successful load leaves the module in the process.
			EXPECT_NE(::GetModuleHandleW(c.file), nullptr) << c.file;
			EXPECT_TRUE(log.lines().empty()) << c.file;
		}
		else
		{
			EXPECT_TRUE(log.contains(String(c.file) + L" が見つかりませんでした。")) << c.file;
		}
	}
}
