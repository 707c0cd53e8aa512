/*
 * Runs CKinectV1 against a runtime DLL that StandInRuntime loads and scripts through exported
 * functions. Those functions reset it, make named calls fail, push color, depth and skeleton
 * frames, and report through query what the component passed in. The tests cover behaviour without
 * the runtime, start flags and their depth requirements, failure messages, conversion of BGRX and
 * packed depth frames, holding the sensor once, choosing the two nearest skeletons, elevation
 * clamping and the texture size check. In the fixture the runtime is declared before the
 * component, so it is loaded before init and outlives the component.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "engine/media/kinectv1/CKinectV1.h"
#include "tests/graphics2d/StartedEngine.h"
#include "tests/media/support/StandInLibrary.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		// The first-generation stand-in runtime, scripted through its test exports.
		class StandInRuntime : public test::StandInLibrary
		{
		public:
			// Loads kinect10.dll from BRX_STANDIN_KINECT10_DIR. If that succeeds, it resets to one
			// sensor so every test starts from the same runtime state.
			StandInRuntime()
				: StandInLibrary(BRX_STANDIN_KINECT10_DIR, L"kinect10.dll")
			{
				if (loaded())
				{
					reset(1);
				}
			}

			// Each helper looks up an export by name and calls it through the given signature, so
			// the signature must match the export exactly.
			void reset(const int sensorCount) { function<void (*)(int)>("StandInReset")(sensorCount); }

			void fail(const char* call) { function<void (*)(const char*)>("StandInFail")(call); }

			void pushColor(const std::vector<uint8>& bgrx, const uint32 w, const uint32 h)
			{
				function<void (*)(const uint8*, uint32, uint32)>("StandInPushColorFrame")(bgrx.data(), w, h);
			}

			void pushDepth(const std::vector<uint16>& depth, const uint32 w, const uint32 h)
			{
				function<void (*)(const uint16*, uint32, uint32)>("StandInPushDepthFrame")(depth.data(), w, h);
			}

			void pushSkeletons(const std::vector<float>& positions, const std::vector<uint32>& ids)
			{
				// Positions carry x, y and z for each id, so they must hold three floats per id.
				// Only the id count is passed.
				function<void (*)(const float*, const uint32*, int)>("StandInPushSkeletons")(positions.data(), ids.data(), static_cast<int>(ids.size()));
			}

			// Passed to StandInQuery as a plain int, so the order of these names must match the
			// runtime's numbering.
			enum Query
			{
				InitFlags,
				ColorResolution,
				DepthResolution,
				DepthImageType,
				DepthFrameFlags,
				TrackingFlags,
				SentElevation,
				TrackedFirst,
				TrackedSecond,
				Initialized,
				SensorReferences,
				FrameMisuses,
			};

			[[nodiscard]] long long query(const Query what) { return function<long long (*)(int)>("StandInQuery")(what); }
		};

		class KinectV1 : public testing::Test
		{
		protected:
			void SetUp() override
			{
				ASSERT_TRUE(runtime.loaded());
				ASSERT_TRUE(kinect.init());
			}

			StandInRuntime runtime;

			CKinectV1 kinect;
		};

		// Maps millimetres to red. For example, 1500 mm gives a red of 150.
		[[nodiscard]] Color Grey(const uint16 millimetres)
		{
			return Color(static_cast<uint8>(millimetres / 10), 0, 0, 255);
		}
	}

	TEST(KinectV1WithoutRuntime, SaysSoAndHasNothing)
	{
		test::LogCapture log;
		CKinectV1 kinect;
		// Without the runtime, init logs exactly one Info line. Every later call returns false,
		// zero or empty, except getBodies, which returns true with no body in it.
		EXPECT_FALSE(kinect.init());
		ASSERT_EQ(log.lines().size(), 1u);
		EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
		EXPECT_EQ(log.lines()[0].text, String(L"Kinect v1 は使用できません。"));
		EXPECT_FALSE(kinect.connect());
		EXPECT_FALSE(kinect.hasSensor());
		EXPECT_FALSE(kinect.start(KinectV1Flag::Color640x480));
		kinect.update();
		Image image;
		EXPECT_FALSE(kinect.getColorFrameImage(image));
		EXPECT_FALSE(kinect.getDepthFrameImage(image, Grey));
		EXPECT_FALSE(kinect.getBodyIndexFrameImage(image, [](uint8) { return Color(); }));
		EXPECT_TRUE(kinect.getDepthData().isEmpty());
		EXPECT_EQ(kinect.getElevationAngle(), 0);
		EXPECT_EQ(kinect.getAccelerometer(), Vec3(0, 0, 0));
		KinectV1Bodies bodies;
		EXPECT_TRUE(kinect.getBodies(bodies));
		EXPECT_FALSE(bodies[0].has_value());
	}

	TEST_F(KinectV1, StartFlagsChooseStreamsAndCheckTheirNeeds)
	{
		struct Case
		{
			int32 flags;
			bool started;
			const wchar_t* failure;
			long long colorResolution;
			long long depthResolution;
			long long initFlags;
		};
		// Body (0x80) and BodyIndex (0x40) without depth are refused before the sensor is touched.
		// A resolution is expected as -1 in every row where that stream is not opened.
		const Case cases[] = {
			{ 0x80, false, L"Body を取得するには Depth を有効にしてください。", -1, -1, 0 },
			{ 0x40, false, L"BodyIndex を取得するには Depth を有効にしてください。", -1, -1, 0 },
			{ 0x3, true, nullptr, 1, -1, 0x2 },
			{ 0x38, true, nullptr, -1, 2, 0x20 },
			{ 0x8 | 0x40 | 0x80 | 0x4, true, nullptr, 2, 0, 0x2 | 0x8 | 0x1 },
		};
		for (const Case& c : cases)
		{
			// The runtime is reset before each case so that its queries describe this start alone.
			// stop at the end lets the next start begin again.
			runtime.reset(1);
			test::LogCapture log;
			EXPECT_EQ(kinect.start(c.flags), c.started) << c.flags;
			if (c.failure)
			{
				ASSERT_FALSE(log.lines().empty());
				EXPECT_EQ(log.lines().back().text, String(c.failure));
				EXPECT_EQ(runtime.query(StandInRuntime::Initialized), 0) << "the sensor is not touched";
			}
			else
			{
				EXPECT_EQ(log.lines().back().text, String(L"Kinect を初期化しました。"));
			}
			EXPECT_EQ(runtime.query(StandInRuntime::ColorResolution), c.colorResolution) << c.flags;
			EXPECT_EQ(runtime.query(StandInRuntime::DepthResolution), c.depthResolution) << c.flags;
			EXPECT_EQ(runtime.query(StandInRuntime::InitFlags), c.initFlags) << c.flags;
			kinect.stop();
		}
		// Near and seated mode with body tracking must reach the runtime as depth frame flags
		// 0x20000 and tracking flags 0x8 | 0x4.
		EXPECT_TRUE(kinect.start(0x38 | 0x80 | KinectV1Flag::NearMode | KinectV1Flag::SeatedMode));
		EXPECT_EQ(runtime.query(StandInRuntime::DepthImageType), 0) << "bodies read depth with body index";
		EXPECT_EQ(runtime.query(StandInRuntime::DepthFrameFlags), 0x20000);
		EXPECT_EQ(runtime.query(StandInRuntime::TrackingFlags), 0x8 | 0x4);
	}

	TEST_F(KinectV1, FailingRuntimeCallsAreReported)
	{
		// Each named runtime call is made to fail in turn. start must return false and log the
		// paired text, compared verbatim, at Fail level.
		const std::pair<const char*, const wchar_t*> cases[] = {
			{ "Initialize", L"Kinect v1 の初期化に失敗しました。" },
			{ "ImageStreamOpen", L"Kinect v1 Color の初期化に失敗" },
			{ "SkeletonTrackingEnable", L"fail: NuiSkeletonTrackingEnable" },
		};
		for (const auto& [function, message] : cases)
		{
			runtime.reset(1);
			runtime.fail(function);
			test::LogCapture log;
			EXPECT_FALSE(kinect.start(0x4 | 0x20 | 0x80)) << function;
			ASSERT_FALSE(log.lines().empty());
			EXPECT_EQ(log.lines().back().text, String(message));
			EXPECT_EQ(log.lines().back().level, LogLevel::Fail);
		}
	}

	TEST_F(KinectV1, FramesArriveAsRgbAndMillimetres)
	{
		ASSERT_TRUE(kinect.start(KinectV1Flag::Color80x60 | KinectV1Flag::Depth80x60 | KinectV1Flag::BodyIndex));
		std::vector<uint8> bgrx(80 * 60 * 4, 0);
		bgrx[0] = 10, bgrx[1] = 20, bgrx[2] = 30, bgrx[3] = 0;
		std::vector<uint16> depth(80 * 60, 0);
		// A depth pixel packs millimetres above its low 3 bits and a body index in them. For
		// example, (1500 << 3) | 2 is 1500 mm with index 2.
		depth[1] = static_cast<uint16>((1500 << 3) | 2);
		// The stand-in pads its rows: the last pixel is right only when rows follow the pitch.
		const size_t last = 59 * 80 + 79;
		// The last pixel is 59 × 80 + 79 = 4799.
		bgrx[last * 4] = 1, bgrx[last * 4 + 1] = 2, bgrx[last * 4 + 2] = 3;
		depth[last] = static_cast<uint16>((700 << 3) | 1);
		runtime.pushColor(bgrx, 80, 60);
		runtime.pushDepth(depth, 80, 60);
		// Pushed frames only show after update.
		EXPECT_FALSE(kinect.hasNewColorFrame());
		kinect.update();
		ASSERT_TRUE(kinect.hasNewColorFrame());
		ASSERT_TRUE(kinect.hasNewDepthFrame());
		ASSERT_TRUE(kinect.hasNewBodyIndexFrame());

		Image color;
		ASSERT_TRUE(kinect.getColorFrameImage(color));
		EXPECT_FALSE(kinect.hasNewColorFrame());
		EXPECT_EQ(color.size(), Size(80, 60));
		// BGRX bytes 10, 20, 30 become RGBA (30, 20, 10, 255). The alpha is 255 even though the X
		// byte was 0.
		EXPECT_EQ(color(0, 0), Color(30, 20, 10, 255));
		// The depth data keeps the packed value. Only the image converter is given millimetres.
		EXPECT_EQ(kinect.getDepthData()(1, 0), depth[1]);
		EXPECT_EQ(kinect.getBodyIndexData()(1, 0), 2);
		EXPECT_EQ(color(79, 59), Color(3, 2, 1, 255));
		EXPECT_EQ(kinect.getDepthData()(79, 59), depth[last]);
		EXPECT_EQ(kinect.getBodyIndexData()(79, 59), 1);
		EXPECT_EQ(runtime.query(StandInRuntime::FrameMisuses), 0) << "each texture unlocked and left to its frame, each frame given back";
		Image depthImage;
		ASSERT_TRUE(kinect.getDepthFrameImage(depthImage, Grey));
		EXPECT_EQ(depthImage(1, 0), Grey(1500)) << "the function sees millimetres";
		EXPECT_FALSE(kinect.hasNewDepthFrame());
		EXPECT_TRUE(kinect.hasNewBodyIndexFrame()) << "only its own getter clears a flag";
		// The empty std::function is called, not checked, so the call throws
		// std::bad_function_call.
		EXPECT_THROW(kinect.getDepthFrameImage(depthImage, {}), std::bad_function_call);
	}

	TEST_F(KinectV1, TheSensorIsHeldOnceAndGivenBackAtTheEnd)
	{
		{
			// A second component in the same process. connect still succeeds after stop, and the
			// runtime sees exactly one sensor reference until this component is destroyed.
			CKinectV1 other;
			ASSERT_TRUE(other.init());
			ASSERT_TRUE(other.connect());
			ASSERT_TRUE(other.start(KinectV1Flag::Color80x60));
			other.stop();
			EXPECT_TRUE(other.connect());
			EXPECT_EQ(runtime.query(StandInRuntime::SensorReferences), 1);
		}
		EXPECT_EQ(runtime.query(StandInRuntime::SensorReferences), 0);
	}

	TEST_F(KinectV1, ChoosesTheTwoNearestBodies)
	{
		ASSERT_TRUE(kinect.start(KinectV1Flag::Depth320x240 | KinectV1Flag::Body));
		// 4.5 m is out of range; the others in any order: nearest first.
		runtime.pushSkeletons({ 0, 0, 4.5f, 0.2f, 0.1f, 2.0f, -0.3f, 0.0f, 1.0f }, { 7, 8, 9 });
		kinect.update();
		KinectV1Bodies bodies;
		ASSERT_TRUE(kinect.getBodies(bodies));
		ASSERT_TRUE(bodies[0].has_value());
		ASSERT_TRUE(bodies[1].has_value());
		EXPECT_EQ(bodies[0]->trackingId, 9u);
		EXPECT_EQ(bodies[1]->trackingId, 8u);
		// The two chosen ids are also sent back to the runtime as the skeletons to track.
		EXPECT_EQ(runtime.query(StandInRuntime::TrackedFirst), 9);
		EXPECT_EQ(runtime.query(StandInRuntime::TrackedSecond), 8);
		EXPECT_FLOAT_EQ(static_cast<float>(bodies[1]->position.z), 2.0f);
		// Before any depth image was asked for, points are projected at 640 x 480.
		EXPECT_NEAR(bodies[0]->depthPoint.x, 320 - 0.3 * 2 * 285.63, 1e-3);
		EXPECT_NEAR(bodies[0]->depthPoint.y, 240, 1e-3);
		EXPECT_EQ(bodies[0]->joints[1].trackingState, 1);
		EXPECT_EQ(bodies[0]->joints[2].trackingState, 2);
		EXPECT_EQ(bodies[0]->joints[3].trackingState, 0);

		// A depth frame sets the body flag, but without a skeleton frame both bodies are empty.
		runtime.pushDepth(std::vector<uint16>(320 * 240, 0), 320, 240);
		kinect.update();
		EXPECT_TRUE(kinect.hasNewBodyFrame());
		ASSERT_TRUE(kinect.getBodies(bodies));
		EXPECT_FALSE(bodies[0].has_value());
		EXPECT_FALSE(bodies[1].has_value());
		EXPECT_FALSE(kinect.hasNewBodyFrame());
	}

	TEST_F(KinectV1, ElevationIsClampedAndNeedsAStart)
	{
		// Before start nothing is sent, so SentElevation stays at the value it holds after reset.
		kinect.setElevationAngle(10);
		EXPECT_EQ(runtime.query(StandInRuntime::SentElevation), 1000) << "nothing is sent before start";
		EXPECT_EQ(kinect.getAccelerometer(), Vec3(0, 0, 0));
		ASSERT_TRUE(kinect.start(KinectV1Flag::Color80x60));
		// Angles are clamped to ±27. For example, 40 becomes 27, −30 becomes −27 and 5 is kept.
		// getElevationAngle reads back the value that was sent.
		const std::pair<int32, int32> cases[] = { { 40, 27 }, { -30, -27 }, { 5, 5 } };
		for (const auto& [asked, sent] : cases)
		{
			kinect.setElevationAngle(asked);
			EXPECT_EQ(runtime.query(StandInRuntime::SentElevation), sent);
			EXPECT_EQ(kinect.getElevationAngle(), sent);
		}
		EXPECT_EQ(kinect.getAccelerometer(), Vec3(0, -1, 0.25));
		runtime.fail("AccelerometerGetCurrentReading");
		// A failed accelerometer reading gives the zero vector.
		EXPECT_EQ(kinect.getAccelerometer(), Vec3(0, 0, 0));
	}

	// Uses the StartedEngine fixture, because DynamicTexture needs a running engine.
	class KinectV1Textures : public test::StartedEngine
	{
	};

	TEST_F(KinectV1Textures, ATextureOfAnotherSizeIsRefusedAndTheFlagKept)
	{
		StandInRuntime runtime;
		CKinectV1 kinect;
		ASSERT_TRUE(kinect.init());
		ASSERT_TRUE(kinect.start(KinectV1Flag::Color640x480));
		runtime.pushColor(std::vector<uint8>(640 * 480 * 4, 200), 640, 480);
		kinect.update();
		ASSERT_TRUE(kinect.hasNewColorFrame());
		// A 320×240 texture is refused for a 640×480 frame and the new-frame flag is kept. An
		// empty texture is created at the frame's size, and only then is the flag cleared.
		DynamicTexture small(320, 240, DXGI_FORMAT_R8G8B8A8_UNORM);
		EXPECT_FALSE(kinect.getColorFrameTexture(small));
		EXPECT_TRUE(kinect.hasNewColorFrame());
		DynamicTexture made;
		EXPECT_TRUE(kinect.getColorFrameTexture(made));
		EXPECT_EQ(made.size(), Size(640, 480));
		EXPECT_FALSE(kinect.hasNewColorFrame());
	}
}
