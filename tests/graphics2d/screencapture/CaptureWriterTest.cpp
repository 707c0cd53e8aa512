#include <gtest/gtest.h>
#include <future>
#include <map>
#include <memory>
#include <new>
#include <vector>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/graphics2d/screencapture/CaptureWriter.h"
#include "engine/graphics2d/screencapture/FrameCapture.h"
#include "tests/support/UnixFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

// The screenshot writer's thread answers every save, whatever its encoding throws, and goes
// on; temporary files of shots whose run was killed are cleared.
namespace brx
{
	namespace
	{
		enum class Outcome { Written, Failed, ThrowsBadAlloc, ThrowsOther };

		struct Ask
		{
			std::vector<std::shared_future<bool>> answers;

			std::vector<CaptureWriter::Save> saves;

			void add(const String& path)
			{
				CaptureWriter::Save save{ path, {} };
				answers.push_back(save.written.get_future().share());
				saves.push_back(std::move(save));
			}
		};

		TEST(CaptureWriter, AWriteThatThrowsAnswersFalseAndTheWriterGoesOn)
		{
			const struct
			{
				const wchar_t* path;

				Outcome outcome;

				bool answer;

				bool logged;
			} cases[] = {
				{ L"out of memory.png", Outcome::ThrowsBadAlloc, false, true },
				{ L"thrown value.png", Outcome::ThrowsOther, false, true },
				{ L"failed.png", Outcome::Failed, false, false },
				{ L"written.png", Outcome::Written, true, false },
			};
			std::map<String, Outcome> outcomes;
			for (const auto& c : cases)
			{
				outcomes[c.path] = c.outcome;
			}
			outcomes[L"after.png"] = Outcome::Written;
			test::LogCapture log;
			CaptureWriter writer([&](const Image&, const String& path) {
				switch (outcomes.at(path))
				{
				case Outcome::ThrowsBadAlloc:
					throw std::bad_alloc();
				case Outcome::ThrowsOther:
					throw 7;
				case Outcome::Failed:
					return false;
				case Outcome::Written:
					break;
				}
				return true;
			});

			Ask first;
			for (const auto& c : cases)
			{
				first.add(c.path);
			}
			Ask after;
			after.add(L"after.png");
			writer.write(std::make_shared<Image>(2, 2), std::move(first.saves));
			writer.write(std::make_shared<Image>(2, 2), std::move(after.saves));
			writer.finish();

			for (size_t i = 0; i < std::size(cases); ++i)
			{
				SCOPED_TRACE(String(cases[i].path).narrow());
				ASSERT_EQ(first.answers[i].wait_for(std::chrono::seconds(0)), std::future_status::ready);
				EXPECT_EQ(first.answers[i].get(), cases[i].answer);
				EXPECT_EQ(log.contains(L"ScreenCapture: the frame could not be saved to " + String(cases[i].path)), cases[i].logged);
			}
			EXPECT_TRUE(after.answers[0].get());
		}

		// A frame of the test's, read by the step.
		void TakeScreenshot(FrameCapture& capture)
		{
			(void)capture.step(CaptureKeys{ true, false }, Size(4, 4), [](Image& image)
			{
				image.resize(4, 4);
				return true;
			});
			capture.finishSaves();
		}

		// A stray's name may be a symbolic link to a file or a folder of the same name elsewhere.
		enum class Stray { File, LinkToFile, LinkToFolder };

		// What a screenshot folder may hold beside the writer's own leftovers.
		struct StrayCase
		{
			const wchar_t* name;

			// Whether the entry goes; what a link points to never does.
			bool goes;

			Stray kind = Stray::File;
		};

		constexpr StrayCase StrayCases[] = {
			{ L"20261214-210507-042.png.tmp", true },
			{ L"notes.tmp", false },
			{ L"photo.png.tmp", false },
			{ L"a b.tmp", false },
			{ L"スクショのメモ.tmp", false },
			{ L"clip.mp4.tmp", false },
			// Another program's, between its close and its rename.
			{ L"~DF3A1C.tmp", false },
			// Time-stamped, but not as the writer names shots.
			{ L"20261214-210507-042.mp4.tmp", false },
			{ L"20261214-210507-042.png.bak.tmp", false },
			{ L"20261214_210507_042.png.tmp", false },
			{ L"20261214-210507-0420.png.tmp", false },
			// Named as the writer's own; the link itself may go where the system can remove
			// a link alone (Wine cannot).
			{ L"20261214-210507-043.png.tmp", false, Stray::LinkToFile },
			{ L"20261214-210507-044.png.tmp", false, Stray::LinkToFolder },
		};

		// What a link of this name points to, in elsewhere.
		String Pointed(const String& elsewhere, const StrayCase& c)
		{
			return elsewhere + c.name + (c.kind == Stray::LinkToFolder ? L"/kept.png" : L"");
		}

		void AddStrays(const String& shots, const String& elsewhere)
		{
			for (const StrayCase& c : StrayCases)
			{
				if (c.kind == Stray::File)
				{
					ASSERT_TRUE(test::WriteFileBytes(shots + c.name, "someone's"));
				}
				else
				{
					ASSERT_TRUE(test::WriteFileBytes(Pointed(elsewhere, c), "someone's"));
					ASSERT_TRUE(test::MakeSymbolicLink(shots + c.name, elsewhere + c.name, c.kind == Stray::LinkToFolder));
				}
			}
		}

		// Removes those that are left.
		void ExpectOnlyTheWritersStraysGone(const String& shots, const String& elsewhere)
		{
			for (const StrayCase& c : StrayCases)
			{
				SCOPED_TRACE(String(c.name).narrow());
				if (c.kind != Stray::File)
				{
					EXPECT_EQ(test::ReadFileBytes(Pointed(elsewhere, c)), "someone's");
					test::RemoveSymbolicLink(shots + c.name, c.kind == Stray::LinkToFolder);
					continue;
				}
				EXPECT_EQ(test::FileExists(shots + c.name), !c.goes);
				if (!c.goes)
				{
					EXPECT_EQ(test::ReadFileBytes(shots + c.name), "someone's");
					FileSystem::Remove(shots + c.name);
				}
			}
		}

		TEST(CaptureWriter, StrayShotsGoAtTheNextStartAndTheNextScreenshot)
		{
			{
				SCOPED_TRACE("the next screenshot");
				const test::TempFolder folder;
				const String shots = folder / L"Screenshot/";
				AddStrays(shots, folder / L"elsewhere/");
				FrameCapture capture;
				capture.folder = folder.path();
				TakeScreenshot(capture);
				ExpectOnlyTheWritersStraysGone(shots, folder / L"elsewhere/");
				const Array<String> left = FileSystem::DirectoryContents(shots);
				ASSERT_EQ(left.size(), 1u);
				EXPECT_EQ(FileSystem::Extension(left[0]), L"png");
			}
			{
				SCOPED_TRACE("the next start");
				// Default names go under the start-up directory, which a test cannot move.
				const String shots = detail::CaptureFolder(FileSystem::InitialPath());
				const bool madeHere = !FileSystem::Exists(shots);
				const test::TempFolder elsewhere;
				AddStrays(shots, elsewhere.path());
				{
					FrameCapture capture;
					capture.finishSaves();
				}
				ExpectOnlyTheWritersStraysGone(shots, elsewhere.path());
				if (madeHere)
				{
					FileSystem::Remove(shots);
				}
			}
		}
	}
}
