#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>
#include "engine/core/format/Format.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/graphics2d/screencapture/FrameCapture.h"
#include "tests/data/gif/GIFReader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	namespace
	{
		// Every default name comes from this time: 2026-12-14 21:05:07.042 gives the
		// "20261214-210507-042" in DefaultPNG and DefaultMP4.
		const DateTime FixedTime{ 2026, 12, 14, 21, 5, 7, 42 };

		// Larger than WindowSize (12 x 6), so a test can tell whether a frame kept the back
		// buffer's size or the window's.
		constexpr Size BackBufferSize{ 16, 8 };

		const Color BackBufferColor{ 200, 100, 50, 255 };

		// A capture state whose back buffer, clock, date and folder are the test's.
		class Capture
		{
		public:
			explicit Capture(const String& folder)
			{
				state.folder = folder;
				// A constant date gives every default file name in a test the same value, so the
				// scenarios can name the files they expect.
				state.now = [] { return FixedTime; };
				// Captures this, so a test can move the clock by changing milliseconds between
				// presents, as the GIF test does with 16 ms steps.
				state.clock = [this] { return milliseconds; };
				// Read through this as well; the GIF test changes coin before each present and
				// expects it in that frame's delay.
				state.coin = [this] { return coin; };
				// Media Foundation under Wine encodes nothing; the AVI writer shows the toggling as well.
				state.recordingCodec = VideoCodec::UncompressedDIB;
			}

			// As the swap chain presents: the step, then Present, then the work after it.
			bool present(const CaptureKeys& keys = {})
			{
				// The value step returns is what present returns; when a request is waiting and
				// the grab fails, it is false.
				const bool stepped = state.step(keys, WindowSize, [this](Image& image)
					{
						++grabs;
						// A failing grab still counts in grabs and leaves the image untouched.
						if (!grabSucceeds)
						{
							return false;
						}
						image.resize(BackBufferSize.x, BackBufferSize.y);
						std::fill(image.begin(), image.end(), colour);
						return true;
					});
				// Counted even when step fails.
				++presents;
				return stepped;
			}

			static constexpr Size WindowSize{ 12, 6 };

			FrameCapture state;

			uint32 milliseconds = 1000;

			int32 coin = 0;

			int32 grabs = 0;

			int32 presents = 0;

			Color colour = BackBufferColor;

			bool grabSucceeds = true;
		};

		// The first field is the PrintScreen key and the second Ctrl, as these three constants use
		// them.
		constexpr CaptureKeys PrintScreen{ true, false };

		constexpr CaptureKeys CtrlPrintScreen{ true, true };

		// Ctrl alone asks for nothing: the first scenario expects no grab and no file.
		constexpr CaptureKeys CtrlOnly{ false, true };

		// Save passes an empty path; SaveA and SaveB name fixed files under the folder; Begin0
		// asks for a zero width, BeginSized for 8 x 4; End stops recording.
		enum class Call { None, Save, SaveA, SaveB, Request, Begin0, BeginSized, End };

		// One frame: a call or two before the present, the keys of the frame, and what the frame should leave.
		struct FrameStep
		{
			std::vector<Call> calls;

			CaptureKeys keys;

			// Times the grab callback ran during this frame's present; the runner zeroes the
			// counter before each present.
			int32 grabs;

			bool hasNewFrame;

			bool recording;

			// Only the beginRecording calls add a result, in call order; empty when the frame
			// makes none.
			std::vector<bool> callResults = {};
		};

		struct Scenario
		{
			const char* name;

			std::vector<FrameStep> frames;

			// Files under the folder afterwards.
			std::vector<std::wstring> files;

			// Files that must not exist afterwards.
			std::vector<std::wstring> absent = {};
		};

		const std::wstring DefaultPNG = L"/Screenshot/20261214-210507-042.png";

		const std::wstring DefaultMP4 = L"/Screenshot/20261214-210507-042.mp4";

		// Ctrl+PrintScreen traced: frame 0 starts recording and grabs once, frame 1 grabs again
		// because recording reads every present, frame 2 presses again, which stops it with no
		// grab, so only the MP4 is left.
		const std::vector<Scenario> Scenarios = {
			{ "nothing asked copies nothing", { { {}, {}, 0, false, false }, { {}, CtrlOnly, 0, false, false } }, {}, { DefaultPNG, DefaultMP4 } },
			{ "PrintScreen saves under the time", { { {}, PrintScreen, 1, true, false }, { {}, {}, 0, false, false } }, { DefaultPNG }, { DefaultMP4 } },
			{ "Ctrl+PrintScreen records and takes no screenshot",
				{ { {}, CtrlPrintScreen, 1, true, true }, { {}, {}, 1, true, true }, { {}, CtrlPrintScreen, 0, false, false }, { {}, {}, 0, false, false } },
				{ DefaultMP4 }, { DefaultPNG } },
			// A request while another waits is served from the same frame, never dropped.
			{ "two saves in a frame are both written", { { { Call::SaveA, Call::SaveB }, {}, 1, true, false } }, { L"/a.png", L"/b.png" } },
			{ "a save and PrintScreen are both written", { { { Call::SaveA }, PrintScreen, 1, true, false } }, { L"/a.png", DefaultPNG } },
			{ "an empty path saves under the time", { { { Call::Save }, {}, 1, true, false } }, { DefaultPNG } },
			{ "a frame in memory is new until the next present",
				{ { { Call::Request }, {}, 1, true, false }, { {}, {}, 0, false, false } }, {}, { DefaultPNG } },
			{ "a request in memory and a save share one read", { { { Call::Request, Call::SaveA }, {}, 1, true, false } }, { L"/a.png" } },
			{ "recording refuses a zero size and a second start",
				{ { { Call::Begin0 }, {}, 0, false, false, { false } },
					{ { Call::BeginSized, Call::BeginSized }, {}, 1, true, true, { true, false } },
					{ { Call::End }, {}, 0, false, false } },
				{ DefaultMP4 } },
		};

		class FrameCaptureScenario : public testing::TestWithParam<Scenario> {};

		TEST_P(FrameCaptureScenario, Frames)
		{
			SCOPED_TRACE(GetParam().name);
			const test::TempFolder folder;
			// The last character of the temporary path is dropped, since the names joined to root
			// all begin with a slash.
			const String root = folder.path().substr(0, folder.path().size() - 1);
			Capture capture(root);
			for (size_t i = 0; i < GetParam().frames.size(); ++i)
			{
				SCOPED_TRACE(testing::Message() << "frame " << i);
				const FrameStep& frame = GetParam().frames[i];
				std::vector<bool> results;
				for (const Call call : frame.calls)
				{
					switch (call)
					{
					case Call::Save: capture.state.saveCurrentFrame(String()); break;
					case Call::SaveA: capture.state.saveCurrentFrame(root + L"/a.png"); break;
					case Call::SaveB: capture.state.saveCurrentFrame(root + L"/b.png"); break;
					case Call::Request: capture.state.requestCurrentFrame(); break;
					case Call::Begin0: results.push_back(capture.state.beginRecording({ 0, 6 })); break;
					case Call::BeginSized: results.push_back(capture.state.beginRecording({ 8, 4 })); break;
					case Call::End: capture.state.endRecording(); break;
					case Call::None: break;
					}
				}
				// Compared before the present, because the results belong to calls made before it.
				EXPECT_EQ(results, frame.callResults);
				capture.grabs = 0;
				// Every scenario frame expects the present to succeed.
				EXPECT_TRUE(capture.present(frame.keys));
				EXPECT_EQ(capture.grabs, frame.grabs);
				EXPECT_EQ(capture.state.hasNewFrame(), frame.hasNewFrame);
				EXPECT_EQ(capture.state.isRecording(), frame.recording);
			}
			// Recording is ended and pending saves finished before the file checks, so the checks
			// see the written files.
			capture.state.endRecording();
			capture.state.finishSaves();
			for (const std::wstring& file : GetParam().files)
			{
				EXPECT_TRUE(test::FileExists(root + String(file))) << std::string(file.begin(), file.end());
			}
			for (const std::wstring& file : GetParam().absent)
			{
				EXPECT_FALSE(test::FileExists(root + String(file))) << std::string(file.begin(), file.end());
			}
		}

		INSTANTIATE_TEST_SUITE_P(Capture, FrameCaptureScenario, testing::ValuesIn(Scenarios));

		TEST(FrameCapture, SavedScreenshotHoldsTheBackBuffer)
		{
			const test::TempFolder folder;
			Capture capture(folder.path());
			// The answer comes only once a present has grabbed the frame; get below waits for it.
			const std::shared_future<bool> written = capture.state.saveCurrentFrame(folder / L"shot.png");
			ASSERT_TRUE(capture.present());
			ASSERT_TRUE(written.get());
			const Image saved(folder / L"shot.png");
			ASSERT_EQ(saved.size(), BackBufferSize);
			// The whole image has one colour, so any pixel shows whether the back buffer was
			// written.
			EXPECT_EQ(saved(3, 5), BackBufferColor);
		}

		TEST(FrameCapture, GetFrameGivesThePictureAndClearsTheFlag)
		{
			const test::TempFolder folder;
			Capture capture(folder.path());
			Image frame;
			// Before any request has been served there is no frame to give.
			EXPECT_FALSE(capture.state.getFrame(frame)) << "nothing captured yet";
			capture.state.requestCurrentFrame();
			ASSERT_TRUE(capture.present());
			ASSERT_TRUE(capture.state.hasNewFrame());
			ASSERT_TRUE(capture.state.getFrame(frame));
			EXPECT_FALSE(capture.state.hasNewFrame());
			ASSERT_EQ(frame.size(), BackBufferSize);
			EXPECT_EQ(frame(0, 0), BackBufferColor);
		}

		TEST(FrameCapture, FailedGrabDropsTheRequestAndEndsThePresent)
		{
			const test::TempFolder folder;
			Capture capture(folder.path());
			capture.grabSucceeds = false;
			const std::shared_future<bool> written = capture.state.saveCurrentFrame(folder / L"a.png");
			// The failed grab ends the present with false and answers the waiting save with false.
			EXPECT_FALSE(capture.present());
			EXPECT_FALSE(written.get());
			EXPECT_FALSE(capture.state.hasNewFrame());
			capture.grabSucceeds = true;
			capture.grabs = 0;
			EXPECT_TRUE(capture.present());
			// No grab on the next present shows the request was dropped rather than kept for a
			// retry.
			EXPECT_EQ(capture.grabs, 0) << "the failed request was dropped";
			EXPECT_FALSE(test::FileExists(folder / L"a.png"));
		}

		struct FailedSaveCase
		{
			const char* name;

			// Made a folder, so nothing can be written there.
			const wchar_t* blocked;
		};

		// A save that cannot be written says so, in its answer and the log, and leaves the
		// file that was there whole: the new one goes to a temporary file first.
		TEST(FrameCapture, AFailedSaveKeepsTheOldFileAndAnswersFalse)
		{
			// Each case makes a directory where a file would go: under the temporary name, or
			// under the target name itself.
			const FailedSaveCase cases[] = {
				{ "the new file cannot be written", L"thumb.png.tmp/" },
				{ "the old file cannot be replaced", L"thumb.png/" },
			};
			for (const FailedSaveCase& c : cases)
			{
				SCOPED_TRACE(c.name);
				const test::TempFolder folder;
				const std::string old = "an older thumbnail";
				ASSERT_TRUE(FileSystem::CreateDirectories(folder / c.blocked));
				// In the second case thumb.png is a directory, so no old file can be written
				// there.
				if (!FileSystem::IsDirectory(folder / L"thumb.png"))
				{
					ASSERT_TRUE(test::WriteFileBytes(folder / L"thumb.png", old));
				}
				Capture capture(folder.path());
				const test::LogCapture log;
				const std::shared_future<bool> blocked = capture.state.saveCurrentFrame(folder / L"thumb.png");
				// Asked in the same frame, so both saves are served by one grab and only the
				// blocked one should fail.
				const std::shared_future<bool> other = capture.state.saveCurrentFrame(folder / L"other.png");
				ASSERT_TRUE(capture.present());
				EXPECT_FALSE(blocked.get());
				EXPECT_TRUE(other.get()) << "one failed file costs no other";
				capture.state.finishSaves();
				// With a real old file its bytes must be unchanged; with a directory in its place,
				// no temporary file may be left.
				if (!FileSystem::IsDirectory(folder / L"thumb.png"))
				{
					EXPECT_EQ(test::ReadFileBytes(folder / L"thumb.png"), old);
				}
				else
				{
					EXPECT_FALSE(test::FileExists(folder / L"thumb.png.tmp")) << "no half-written file is left";
				}
				EXPECT_TRUE(log.contains(L"ScreenCapture: the frame could not be saved to " + folder / L"thumb.png"));
			}
		}

		// Leaving finishes every screenshot handed over, and answers the ones no frame came for.
		TEST(FrameCapture, PendingSavesEndBeforeTheCaptureGoes)
		{
			const test::TempFolder folder;
			std::vector<std::shared_future<bool>> written;
			// Asked after the last present, so no frame ever comes for it.
			std::shared_future<bool> neverPresented;
			{
				Capture capture(folder.path());
				for (const wchar_t* name : { L"1.png", L"2.png", L"3.png" })
				{
					written.push_back(capture.state.saveCurrentFrame(folder / name));
					ASSERT_TRUE(capture.present());
				}
				neverPresented = capture.state.saveCurrentFrame(folder / L"4.png");
			}
			for (size_t i = 0; i < written.size(); ++i)
			{
				// A zero wait must already find each answer ready, so destruction has finished
				// every write.
				ASSERT_EQ(written[i].wait_for(std::chrono::seconds(0)), std::future_status::ready) << i;
				EXPECT_TRUE(written[i].get()) << i;
			}
			EXPECT_EQ(Image(folder / L"3.png").size(), BackBufferSize);
			ASSERT_EQ(neverPresented.wait_for(std::chrono::seconds(0)), std::future_status::ready);
			EXPECT_FALSE(neverPresented.get());
			EXPECT_FALSE(test::FileExists(folder / L"4.png"));
		}

		// The frame a save reads stays the frame handed over, whatever later presents read.
		TEST(FrameCapture, LaterFramesDoNotChangeOneBeingWritten)
		{
			const test::TempFolder folder;
			Capture capture(folder.path());
			const std::shared_future<bool> written = capture.state.saveCurrentFrame(folder / L"first.png");
			ASSERT_TRUE(capture.present());
			// Recording reads every frame, now in another colour.
			capture.colour = Color(1, 2, 3, 255);
			ASSERT_TRUE(capture.present(CtrlPrintScreen));
			for (int i = 0; i < 5; ++i)
			{
				ASSERT_TRUE(capture.present());
			}
			capture.state.endRecording();
			ASSERT_TRUE(written.get());
			// The file still holds the colour of the frame it was asked for.
			EXPECT_EQ(Image(folder / L"first.png")(3, 5), BackBufferColor);
		}

		TEST(FrameCapture, DefaultNameJoinsTheFolderAsItComes)
		{
			// The folder is joined as given, so a trailing slash yields a double slash; each field
			// is zero-padded, as 6 ms gives "006".
			EXPECT_EQ(detail::CaptureFileName(L"C:/game/", FixedTime, L".png"), L"C:/game//Screenshot/20261214-210507-042.png");
			EXPECT_EQ(detail::CaptureFileName(L"C:/game/", DateTime(2027, 1, 2, 3, 4, 5, 6), L".mp4"), L"C:/game//Screenshot/20270102-030405-006.mp4");
		}

		TEST(FrameCapture, VideoFramesKeepTheRecordingSize)
		{
			const test::TempFolder folder;
			Capture capture(folder.path());
			// The window is 12 x 6 and the back buffer 16 x 8: the key records at the window's size.
			ASSERT_TRUE(capture.present(CtrlPrintScreen));
			ASSERT_TRUE(capture.state.isRecording());
			ASSERT_TRUE(capture.present());
			capture.state.endRecording();
			const std::string bytes = test::ReadFileBytes(folder / L"Screenshot/20261214-210507-042.mp4");
			// An uncompressed 12 x 6 frame is 12 * 3 bytes a row, already a multiple of 4.
			EXPECT_GE(bytes.size(), size_t(2 * 12 * 6 * 3));
			// "00db" is the AVI chunk id of an uncompressed frame in stream 0.
			EXPECT_NE(bytes.find("00db"), std::string::npos);
		}

		// A copy of the mapped rows of a texture whose row pitch is wider than its pixels.
		TEST(FrameCapture, MappedRowsSkipTheirPadding)
		{
			struct Case
			{
				int32 width;
				int32 height;
				uint32 pitch;
			};
			// A pitch of 12 is exactly 3 * 4 bytes with no padding; 64 and 32 leave padding after
			// each row.
			for (const Case c : { Case{ 3, 2, 12 }, Case{ 3, 3, 64 }, Case{ 5, 1, 32 } })
			{
				SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pitch " << c.pitch);
				// Padding bytes stay 0xEE, a value no copied pixel should take.
				std::vector<uint8> mapped(size_t(c.pitch) * c.height, 0xEE);
				for (int32 y = 0; y < c.height; ++y)
				{
					for (int32 x = 0; x < c.width * 4; ++x)
					{
						// Byte x of row y holds y * 40 + x; for the pixel at x = 1, y = 1, red
						// (offset 4) is 44 and alpha (offset 7) is 47.
						mapped[size_t(y) * c.pitch + x] = static_cast<uint8>(y * 40 + x);
					}
				}
				Image image(c.width, c.height);
				detail::CopyMappedRows(mapped.data(), c.pitch, image);
				for (int32 y = 0; y < c.height; ++y)
				{
					for (int32 x = 0; x < c.width; ++x)
					{
						const Color& p = image(x, y);
						EXPECT_EQ(p.r, y * 40 + x * 4);
						EXPECT_EQ(p.a, y * 40 + x * 4 + 3);
					}
				}
			}
		}

		TEST(FrameCapture, GIFFramesFollowTheClock)
		{
			const test::TempFolder folder;
			Capture capture(folder.path());
			constexpr Size GIFSize{ 8, 4 };
			// Opening the GIF writer directly makes presents grab only when a GIF frame is due.
			ASSERT_TRUE(capture.state.gifWriter().open(folder / L"rec.gif", GIFSize));
			std::vector<int32> grabbedAt;
			for (int32 frame = 0; frame < 40; ++frame)
			{
				// The coin alternates with the count of grabbed frames: 0 for the first, 1 for the
				// second, and so on.
				capture.coin = static_cast<int32>(grabbedAt.size() % 2);
				capture.grabs = 0;
				ASSERT_TRUE(capture.present());
				if (capture.grabs > 0)
				{
					grabbedAt.push_back(frame);
				}
				capture.milliseconds += 16;
			}
			ASSERT_TRUE(capture.state.gifWriter().close());

			// The first frame is due at once; then one every 60 ms of a 16 ms frame: every fourth present.
			ASSERT_GE(grabbedAt.size(), size_t(9));
			EXPECT_EQ(grabbedAt[0], 0);
			for (size_t i = 1; i < grabbedAt.size(); ++i)
			{
				EXPECT_EQ(grabbedAt[i] - grabbedAt[i - 1], 4);
			}
			const test::GIFFile gif = test::ReadGIF(test::ReadFileBytes(folder / L"rec.gif"));
			ASSERT_EQ(gif.frames.size(), grabbedAt.size());
			for (size_t i = 0; i < gif.frames.size(); ++i)
			{
				SCOPED_TRACE(testing::Message() << "GIF frame " << i);
				// 60 or 64 ms in hundredths, plus the coin of that present.
				EXPECT_EQ(gif.frames[i].delay, 6 + i % 2);
			}
		}

		// Frames in a row each keep their own picture while earlier ones are still being
		// written, and the files come in the order of their frames: the last frame is the one
		// left in a file saved from every one of them.
		TEST(FrameCapture, ShotsInARowAreWrittenInTheirOrder)
		{
			const test::TempFolder folder;
			// A different colour each frame, so every file shows which frame it came from.
			const Color colours[] = { Color(10, 0, 0, 255), Color(0, 20, 0, 255), Color(0, 0, 30, 255) };
			std::vector<std::shared_future<bool>> answers;
			{
				Capture capture(folder.path());
				for (int32 i = 0; i < 3; ++i)
				{
					capture.colour = colours[i];
					// Asked every frame: if the writes land in frame order, this file ends with
					// frame 2's colour.
					answers.push_back(capture.state.saveCurrentFrame(folder / L"same.png"));
					answers.push_back(capture.state.saveCurrentFrame(folder / (ToString(i) + L".png")));
					ASSERT_TRUE(capture.present());
				}
			}
			for (const std::shared_future<bool>& answer : answers)
			{
				EXPECT_TRUE(answer.get());
			}
			for (int32 i = 0; i < 3; ++i)
			{
				EXPECT_EQ(Image(folder / (ToString(i) + L".png"))(1, 1), colours[i]) << i;
			}
			EXPECT_EQ(Image(folder / L"same.png")(1, 1), colours[2]);
		}
	}
}
