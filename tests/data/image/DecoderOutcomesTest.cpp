#include <gtest/gtest.h>
#include "engine/data/image/Image.h"
#include "engine/data/memory/ByteArray.h"
#include "tests/data/gdiplus/GDIPlusFixture.h"
#include "tests/data/image/DecoderFixtures.h"
#include "tests/support/LogCapture.h"

using namespace brx;

namespace
{
	const wchar_t* const DamagedText = L"画像データが壊れているか不足しています";

	const wchar_t* const UnsupportedText = L"対応していない画像形式です";

	class DecoderOutcome : public testing::TestWithParam<test::DecoderFixture>
	{
	};
}

// Each file is decoded, or refused with one log line that says truthfully why: damaged,
// or valid but of a kind that is not read. None is refused silently.
TEST_P(DecoderOutcome, DecodesOrSaysWhyNot)
{
	const test::DecoderFixture& fixture = GetParam();
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	test::LogCapture log;
	ByteArray reader(fixture.bytes.data(), static_cast<int64>(fixture.bytes.size()));
	const Image image(reader, fixture.format);

	std::vector<String> failures;
	for (const test::LogCapture::Line& line : log.lines())
	{
		if (line.level == LogLevel::Fail)
		{
			failures.push_back(line.text);
		}
	}
	if (fixture.verdict == test::Verdict::Decoded)
	{
		EXPECT_EQ(image.size(), fixture.size);
		EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures[0].narrow());
		if (!fixture.reference.empty())
		{
			ByteArray referenceReader(fixture.reference.data(), static_cast<int64>(fixture.reference.size()));
			EXPECT_EQ(image.asArray(), Image(referenceReader, fixture.format).asArray()) << "every pixel as in the undamaged file";
		}
		return;
	}
	EXPECT_TRUE(image.isEmpty());
	ASSERT_EQ(failures.size(), 1u) << "one line for one refusal";
	const String& text = failures[0];
	const wchar_t* expected = (fixture.verdict == test::Verdict::Damaged) ? DamagedText : UnsupportedText;
	EXPECT_NE(text.find(expected), String::npos) << text.narrow();
	EXPECT_NE(text.find(fixture.detail), String::npos) << text.narrow();
}

INSTANTIATE_TEST_SUITE_P(Images, DecoderOutcome, testing::ValuesIn(test::DecoderFixtures()),
	[](const testing::TestParamInfo<test::DecoderFixture>& info) { return std::string(info.param.name); });
