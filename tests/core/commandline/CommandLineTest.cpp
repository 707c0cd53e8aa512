/*
 * Tests splitting a command line into arguments by the system's rules, including quoted spaces,
 * escaped quotes and empty quoted arguments. It also checks that default construction reads the
 * running test program's own command line.
 */
#include <gtest/gtest.h>
#include "engine/core/commandline/CCommandLine.h"

using namespace brx;

TEST(CommandLineTest, SplitsAsTheSystemDoes)
{
	const struct
	{
		const wchar_t* commandLine;
		Array<String> args;
	} cases[] = {
		{ L"game.exe", { L"game.exe" } },
		{ L"\"C:/Program Files/game.exe\"", { L"C:/Program Files/game.exe" } },
		{ L"game.exe stage1", { L"game.exe", L"stage1" } },
		{ L"game.exe \"Stage/My Stage\" -x", { L"game.exe", L"Stage/My Stage", L"-x" } },
		{ L"game.exe a\\\"b \"\"", { L"game.exe", L"a\"b", L"" } },
		{ L"game.exe ステージ", { L"game.exe", L"ステージ" } },
	};
	// A backslash before a quote yields a literal quote, and an empty pair of quotes yields an
	// empty argument.
	for (const auto& c : cases)
	{
		EXPECT_EQ(CCommandLine(c.commandLine).getArgs(), c.args) << String(c.commandLine).narrow();
	}
}

TEST(CommandLineTest, FirstArgumentIsTheProgram)
{
	const CCommandLine commandLine;
	const Array<String>& args = commandLine.getArgs();
	ASSERT_FALSE(args.empty());
	EXPECT_TRUE(args.front().lowercased().endsWith(L"brx_core_tests.exe")) << args.front().narrow();
	// Read once: the same array every time.
	EXPECT_EQ(&commandLine.getArgs(), &args);
}
