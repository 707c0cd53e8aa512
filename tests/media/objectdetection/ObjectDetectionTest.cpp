#include <gtest/gtest.h>
#include <windows.h>
#include "engine/data/enginedata/EngineData.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/media/objectdetection/CObjectDetection.h"
#include "tests/deps/DepsPaths.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		const String CascadeNames[2] = { L"facePhoto.xml", L"faceAnime.xml" };

		// Places the cascade files under the names of the engine data table for the
		// life of the object (the program ships none), or takes them away.
		class CascadeFiles
		{
		public:
			explicit CascadeFiles(const bool present)
			{
				for (const String& name : CascadeNames)
				{
					const String path = detail::engineDirectory() + name;
					FileSystem::Remove(path);
					if (present)
					{
						FileSystem::CreateParentDirectories(path);
						const std::wstring source = test::WindowsPath(BRX_OPENCV_DATA_DIR) + L"\\haarcascades\\haarcascade_frontalface_default.xml";
						EXPECT_TRUE(::CopyFileW(source.c_str(), path.c_str(), FALSE)) << path.narrow();
					}
				}
			}

			~CascadeFiles()
			{
				for (const String& name : CascadeNames)
				{
					FileSystem::Remove(detail::engineDirectory() + name);
				}
			}
		};

		[[nodiscard]] Image Photo()
		{
			return Image(String(test::WindowsPath(BRX_OPENCV_DATA_DIR) + L"\\samples\\messi5.jpg"));
		}
	}

	TEST(ObjectDetection, NothingToLookAtLoadsNothing)
	{
		test::LogCapture log;
		const CascadeFiles files(false);
		CObjectDetection detection;
		EXPECT_TRUE(detection.detect(Image(), HaarCascade::Face, 3, { 0, 0 }, { 0, 0 }).empty());
		EXPECT_TRUE(detection.detect(Image(8, 8), static_cast<HaarCascade>(2), 3, { 0, 0 }, { 0, 0 }).empty());
		EXPECT_TRUE(log.lines().empty());
	}

	TEST(ObjectDetection, AMissingCascadeIsReportedOnceAndNotRetried)
	{
		test::LogCapture log;
		log.setMessageText(60, L"顔検出カスケード \"{}\" のロードに失敗しました。");
		CObjectDetection detection;
		{
			const CascadeFiles files(false);
			EXPECT_TRUE(detection.detect(Image(64, 64), HaarCascade::Face, 3, { 0, 0 }, { 0, 0 }).empty());
		}
		// The engine data lookup may add its own line before message 60.
		ASSERT_FALSE(log.lines().empty());
		EXPECT_EQ(log.lines().back().level, LogLevel::Fail);
		EXPECT_EQ(log.lines().back().text, L"顔検出カスケード \"\" のロードに失敗しました。");
		const size_t lines = log.lines().size();

		// The file appearing later does not help this run: the cascade stays failed.
		const CascadeFiles files(true);
		const Image photo = Photo();
		ASSERT_FALSE(photo.isEmpty());
		EXPECT_TRUE(detection.detect(photo, HaarCascade::Face, 3, { 30, 30 }, { 0, 0 }).empty());
		EXPECT_EQ(log.lines().size(), lines);
		// The other cascade is loaded on its own.
		EXPECT_FALSE(detection.detect(photo, HaarCascade::FaceAnime, 3, { 30, 30 }, { 0, 0 }).empty());
		EXPECT_EQ(log.lines().size(), lines);
	}

	TEST(ObjectDetection, FindsTheFaceInAPhotograph)
	{
		const CascadeFiles files(true);
		const Image photo = Photo();
		ASSERT_FALSE(photo.isEmpty());
		CObjectDetection detection;
		const Array<Rect> faces = detection.detect(photo, HaarCascade::Face, 3, { 30, 30 }, { 0, 0 });
		ASSERT_GE(faces.size(), 1u);
		const Rect& face = faces[0];
		EXPECT_GE(face.x, 0);
		EXPECT_GE(face.y, 0);
		EXPECT_LE(face.x + face.w, photo.width());
		EXPECT_LE(face.y + face.h, photo.height());
		EXPECT_GE(face.w, 30);

		// A maximum smaller than the face leaves it out; the same matrix serves the second call.
		EXPECT_TRUE(detection.detect(photo, HaarCascade::Face, 3, { 10, 10 }, { face.w / 2, face.h / 2 }).empty());
		// A mirrored copy still shows the face, at the mirrored place.
		Image mirrored(photo.width(), photo.height());
		for (int32 y = 0; y < photo.height(); ++y)
		{
			for (int32 x = 0; x < photo.width(); ++x)
			{
				mirrored(photo.width() - 1 - x, y) = photo(x, y);
			}
		}
		const Array<Rect> again = detection.detect(mirrored, HaarCascade::Face, 3, { 30, 30 }, { 0, 0 });
		ASSERT_GE(again.size(), 1u);
		EXPECT_NEAR(again[0].x + again[0].w / 2.0, photo.width() - (face.x + face.w / 2.0), face.w / 4.0);
	}
}
