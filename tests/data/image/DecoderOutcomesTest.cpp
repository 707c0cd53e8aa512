#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "engine/data/image/CodecIO.h"
#include "engine/data/image/Image.h"
#include "engine/data/memory/ByteArray.h"
#include "tests/data/gdiplus/GDIPlusFixture.h"
#include "tests/data/image/DecoderFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MeteredReader.h"

using namespace brx;

namespace
{
	// Extra memory a decode may hold at any moment.
	constexpr uint64 MemoryAllowance = 50ull * 1024 * 1024;

	class DecoderOutcome : public testing::TestWithParam<test::DecoderFixture>
	{
	};
}

// Each file is decoded, or refused as damaged or as valid but of a kind that is not read;
// either way nothing goes to the log, and no decode holds much memory for a small file.
TEST_P(DecoderOutcome, DecodesOrRefusesWithoutAWord)
{
	const test::DecoderFixture& fixture = GetParam();
	test::GDIPlusStandIn gdiplus;
	ASSERT_TRUE(gdiplus.started());
	test::LogCapture log;
	test::MeteredReader reader(fixture.bytes.data(), static_cast<int64>(fixture.bytes.size()));
	const uint64 before = test::WorkingSet();
	const Image image(reader, fixture.format);
	String detail;
	const detail::ImageRefusal refusal = detail::LastImageRefusal(&detail);

	EXPECT_TRUE(log.lines().empty()) << log.texts()[0].narrow();
	EXPECT_LT(reader.largest(), before + MemoryAllowance) << "MiB held: " << (reader.largest() - before) / (1024 * 1024);
	if (fixture.verdict == test::Verdict::Decoded)
	{
		EXPECT_EQ(image.size(), fixture.size);
		EXPECT_EQ(refusal, detail::ImageRefusal::None) << detail.narrow();
		if (!fixture.reference.empty())
		{
			ByteArray referenceReader(fixture.reference.data(), static_cast<int64>(fixture.reference.size()));
			EXPECT_EQ(image.asArray(), Image(referenceReader).asArray()) << "every pixel as in the undamaged file";
		}
		return;
	}
	EXPECT_TRUE(image.isEmpty());
	const detail::ImageRefusal expected = (fixture.verdict == test::Verdict::Damaged) ? detail::ImageRefusal::Damaged : detail::ImageRefusal::Unsupported;
	EXPECT_EQ(refusal, expected) << detail.narrow();
	EXPECT_NE(detail.find(fixture.detail), String::npos) << detail.narrow();
}

INSTANTIATE_TEST_SUITE_P(Images, DecoderOutcome, testing::ValuesIn(test::DecoderFixtures()),
	[](const testing::TestParamInfo<test::DecoderFixture>& info) { return info.param.name; });

// Zeros over the end of a file, cut anywhere in its scans: zeros read as valid scan data,
// so any picture they finish is wrong. Filled to the file's length (a copy that stopped)
// or past it (a file extended but never written).
TEST(DecoderOutcomes, ZeroFilledTailsAreRefused)
{
	test::LogCapture log;
	for (const int32 side : { 64, 256 })
	{
		for (const int flags : { 0, TJFLAG_PROGRESSIVE })
		{
			const std::string jpeg = test::fixture::MakeJPEG(side, side, flags);
			const size_t scan = test::fixture::Marker(jpeg, 0xDA);
			const size_t end = jpeg.size() - 2;
			for (size_t percent = 5; percent <= 100; percent += 5)
			{
				for (const size_t length : { jpeg.size(), jpeg.size() * 2 })
				{
					const std::string bytes = test::fixture::ZeroFilledFrom(jpeg, scan + (end - scan) * percent / 100, length);
					ByteArray reader(bytes.data(), static_cast<int64>(bytes.size()));
					const bool refused = Image(reader).isEmpty() && detail::LastImageRefusal() == detail::ImageRefusal::Damaged;
					EXPECT_TRUE(refused) << side << " x " << side << (flags ? " progressive" : " baseline") << ", cut at " << percent
										 << " % of the scans, zeros to " << length << " bytes";
				}
			}
		}
	}
	EXPECT_TRUE(log.lines().empty());
}

// Arithmetic-coded files cut anywhere in their scans, as they stopped or zero-filled to their
// length: the decoder reads what is missing as zeros without a warning.
TEST(DecoderOutcomes, CutArithmeticFilesAreRefused)
{
	test::LogCapture log;
	for (const int32 side : { 64, 256 })
	{
		for (const bool progressive : { false, true })
		{
			const std::string jpeg = test::fixture::Arithmetic(test::fixture::MakeJPEG(side, side), progressive);
			ByteArray wholeReader(jpeg.data(), static_cast<int64>(jpeg.size()));
			ASSERT_EQ(Image(wholeReader).size(), Size(side, side)) << "the whole file decodes";
			for (size_t percent = 5; percent <= 100; percent += 5)
			{
				const std::string cut = test::fixture::CutInTheScans(jpeg, percent);
				for (const std::string& bytes : { cut, test::fixture::ZeroFilledFrom(jpeg, cut.size(), jpeg.size()) })
				{
					ByteArray reader(bytes.data(), static_cast<int64>(bytes.size()));
					const bool refused = Image(reader).isEmpty() && detail::LastImageRefusal() == detail::ImageRefusal::Damaged;
					EXPECT_TRUE(refused) << side << " x " << side << (progressive ? " progressive" : " sequential") << ", cut at " << percent
										 << " % of the scans" << (bytes.size() > cut.size() ? ", zero-filled" : "");
				}
			}
		}
	}
	EXPECT_TRUE(log.lines().empty());
}

namespace
{
	// Where each scan's entropy data lies: from the end of its header to the next marker.
	std::vector<std::pair<size_t, size_t>> EntropyRanges(const std::string& jpeg)
	{
		std::vector<std::pair<size_t, size_t>> ranges;
		for (size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2))
		{
			const size_t start = at + 2 + ((static_cast<uint8>(jpeg[at + 2]) << 8) | static_cast<uint8>(jpeg[at + 3]));
			size_t end = start;
			while (end + 1 < jpeg.size() && !(static_cast<uint8>(jpeg[end]) == 0xFF && jpeg[end + 1] != '\0' && (static_cast<uint8>(jpeg[end + 1]) < 0xD0 || static_cast<uint8>(jpeg[end + 1]) > 0xD7)))
			{
				++end;
			}
			ranges.emplace_back(start, end);
			at = end - 2;
		}
		return ranges;
	}
}

// Every byte of every scan changed in turn, in a baseline and a progressive file: each
// damaged file the library notices anything wrong with (a warning or an error when it is
// made to stop at the first) is refused. Only changes it cannot notice at all, such as a
// coefficient's value bits, may decode. The same changes are made to the same file with
// each harmless header fault, which the library warns about first: its scans hold the same
// bytes and decode the same, so what the library notices in one it notices in the other.
TEST(DecoderOutcomes, DamagedScansAreRefused)
{
	test::LogCapture log;
	tjhandle strict = tjInitDecompress();
	ASSERT_NE(strict, nullptr);
	for (const int flags : { 0, TJFLAG_PROGRESSIVE })
	{
		const char* const kind = flags ? "progressive" : "baseline";
		const std::string jpeg = test::fixture::MakeJPEG(48, 32, flags);
		const std::vector<std::pair<size_t, size_t>> ranges = EntropyRanges(jpeg);
		struct Variant
		{
			std::string name, bytes;

			std::vector<std::pair<size_t, size_t>> ranges;

			// Noticed changes that were not refused as damage, and the first of them.
			size_t accepted = 0;

			std::string example = {};
		};
		std::vector<Variant> variants = { { "no header fault", jpeg, ranges } };
		for (auto& [name, bytes] : test::fixture::WithHarmlessHeaderWarnings(jpeg, flags == 0))
		{
			std::vector<std::pair<size_t, size_t>> variantRanges = EntropyRanges(bytes);
			ASSERT_EQ(variantRanges.size(), ranges.size()) << name;
			for (size_t scan = 0; scan < ranges.size(); ++scan)
			{
				const auto& [start, end] = variantRanges[scan];
				ASSERT_EQ(bytes.substr(start, end - start), jpeg.substr(ranges[scan].first, ranges[scan].second - ranges[scan].first)) << name << ", scan " << scan;
			}
			variants.push_back({ name, std::move(bytes), std::move(variantRanges) });
		}
		size_t changes = 0, noticed = 0;
		for (size_t scan = 0; scan < ranges.size(); ++scan)
		{
			for (size_t offset = 0; offset < ranges[scan].second - ranges[scan].first; ++offset)
			{
				for (const uint8 change : { 0x01, 0x10, 0x80, 0xFF })
				{
					std::string damaged = jpeg;
					damaged[ranges[scan].first + offset] ^= static_cast<char>(change);
					++changes;
					Image strictImage(48, 32);
					if (tjDecompress2(strict, reinterpret_cast<const unsigned char*>(damaged.data()), static_cast<unsigned long>(damaged.size()),
							strictImage.dataAsUint8(), 48, 0, 32, TJPF_RGBX, TJFLAG_STOPONWARNING) == 0)
					{
						continue;
					}
					++noticed;
					const std::string warning = tjGetErrorStr2(strict);
					for (Variant& variant : variants)
					{
						damaged = variant.bytes;
						damaged[variant.ranges[scan].first + offset] ^= static_cast<char>(change);
						ByteArray reader(damaged.data(), static_cast<int64>(damaged.size()));
						if (Image(reader).isEmpty() && detail::LastImageRefusal() == detail::ImageRefusal::Damaged)
						{
							continue;
						}
						if (variant.accepted++ == 0)
						{
							variant.example = "scan " + std::to_string(scan) + " byte " + std::to_string(offset) + " ^ " + std::to_string(change) + ": " + warning;
						}
					}
				}
			}
		}
		for (const Variant& variant : variants)
		{
			EXPECT_EQ(variant.accepted, 0u) << kind << ", " << variant.name << ", first: " << variant.example;
		}
		// Huffman codes fall back into step soon after a damaged byte, so in a small file
		// most changes go unnoticed by any decoder.
		EXPECT_GT(noticed, changes / 4) << "the table is worth something only if many changes are noticed";
	}
	tjDestroy(strict);
	EXPECT_TRUE(log.lines().empty());
}
