/*
 * Runs CKinectV2 against the kinect20.dll that StandInRuntime loads and scripts. Tests can push
 * raw frames for each source, an audio beam and tracked bodies, and can read back pause states,
 * the open state, held references and the first unexpected call. TearDown fails any fixture test
 * in which the component called a runtime method it has no use for. The tests cover behaviour
 * without the runtime, pausing streams by flag bit, open failures, the contents of every stream,
 * releasing runtime objects, and keeping the last frames when the sensor becomes unavailable.
 */
#include <gtest/gtest.h>
#include <vector>
#include "engine/media/kinectv2/CKinectV2.h"
#include "tests/media/support/StandInLibrary.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		// The second-generation stand-in runtime, scripted through its test exports.
		class StandInRuntime : public test::StandInLibrary
		{
		public:
			StandInRuntime()
				: StandInLibrary(BRX_STANDIN_KINECT20_DIR, L"kinect20.dll")
			{
				if (loaded())
				{
					reset(true);
				}
			}

			// Resetting with false lets a case run with no sensor present.
			void reset(const bool hasSensor) { function<void (*)(int)>("StandInReset")(hasSensor ? 1 : 0); }

			void fail(const char* call) { function<void (*)(const char*)>("StandInFail")(call); }

			void setAvailable(const bool available) { function<void (*)(int)>("StandInSetAvailable")(available ? 1 : 0); }

			// Sends raw bytes, values.size() × sizeof(Element), so the runtime sees bytes, not
			// elements. In these tests source 0 is color, 1 depth, 2 body index and 4 infrared.
			template <class Element>
			void pushFrame(const int source, const std::vector<Element>& values, const int width, const int height)
			{
				function<void (*)(int, const void*, uint32, int, int)>("StandInPushFrame")(
					source, values.data(), static_cast<uint32>(values.size() * sizeof(Element)), width, height);
			}

			void pushBeam(const float angle, const float confidence) { function<void (*)(float, float)>("StandInPushBeam")(angle, confidence); }

			void setBody(const int slot, const bool tracked, const float x, const float y, const float z)
			{
				function<void (*)(int, int, float, float, float)>("StandInSetBody")(slot, tracked ? 1 : 0, x, y, z);
			}

			void pushBodyFrame() { function<void (*)()>("StandInPushBodyFrame")(); }

			// 1 paused, 0 running, -1 never opened.
			[[nodiscard]] int paused(const int source) { return function<int (*)(int)>("StandInPaused")(source); }

			[[nodiscard]] bool opened() { return function<int (*)()>("StandInOpened")() != 0; }

			// References held now on everything the runtime handed out.
			[[nodiscard]] int references() { return function<int (*)()>("StandInReferences")(); }

			// 0, or interface * 100 + slot of the first call to a method the component has no use for.
			[[nodiscard]] int unexpectedCall() { return function<int (*)()>("StandInUnexpectedCall")(); }
		};

		class KinectV2 : public testing::Test
		{
		protected:
			void SetUp() override
			{
				ASSERT_TRUE(runtime.loaded());
				ASSERT_TRUE(kinect.init());
			}

			// Runs after every fixture test, even after a failed assertion.
			void TearDown() override
			{
				EXPECT_EQ(runtime.unexpectedCall(), 0);
			}

			// One frame of every stream and a body tracked in slot 2.
			void pushEveryStream()
			{
				// Color is 2×1 at 4 bytes per pixel. Its second pixel comes back unchanged as
				// Color(5, 6, 7, 8).
				runtime.pushFrame<uint8>(0, { 1, 2, 3, 4, 5, 6, 7, 8 }, 2, 1);
				runtime.pushFrame<uint16>(1, { 500, 4500, 1234 }, 3, 1);
				runtime.pushFrame<uint8>(2, { 0, 255 }, 2, 1);
				runtime.pushFrame<uint16>(4, { 0x1234 }, 1, 1);
				runtime.pushBeam(0.5f, 0.75f);
				// The body in slot 2 is at x 0.5 m, z 2.0 m.
				runtime.setBody(2, true, 0.5f, 0.0f, 2.0f);
				runtime.pushBodyFrame();
			}

			// Reads the pause state of sources 0 to 5. Bit i of start's flags runs source i.
			[[nodiscard]] std::vector<int> pausedStreams()
			{
				std::vector<int> states;
				for (int source = 0; source < 6; ++source)
				{
					states.push_back(runtime.paused(source));
				}
				return states;
			}

			StandInRuntime runtime;

			CKinectV2 kinect;
		};

		// Keeps the low byte in red. For example, 1234 (0x4D2) gives 0xD2, which is 210.
		[[nodiscard]] Color Low(const uint16 value)
		{
			return Color(static_cast<uint8>(value & 0xFF), 0, 0, 255);
		}
	}

	TEST(KinectV2WithoutRuntime, SaysSoAndHasNothing)
	{
		test::LogCapture log;
		CKinectV2 kinect;
		EXPECT_FALSE(kinect.init());
		ASSERT_EQ(log.lines().size(), 1u);
		EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
		EXPECT_EQ(log.lines()[0].text, String(L"Kinect v2 は使用できません。"));
		EXPECT_FALSE(kinect.connect());
		// 0x3F sets all six stream bits.
		EXPECT_FALSE(kinect.start(0x3F));
		EXPECT_FALSE(kinect.enableColor(true));
		kinect.update();
		Image image;
		EXPECT_FALSE(kinect.getColorFrameImage(image));
		EXPECT_FALSE(kinect.getDepthFrameImage(image, Low));
		EXPECT_FALSE(kinect.getInfraredFrameImage(image, Low));
		EXPECT_TRUE(kinect.getBodyIndexData().isEmpty());
		KinectV2Bodies bodies;
		EXPECT_TRUE(kinect.getBodies(bodies));
		EXPECT_FALSE(bodies[0].has_value());
	}

	TEST_F(KinectV2, StartRunsTheFlaggedStreamsAndPausesTheRest)
	{
		EXPECT_FALSE(kinect.enableDepth(true)) << "no reader before the first start";
		test::LogCapture log;
		// 0x9 sets bits 0 and 3, so sources 0 and 3 run and the other four are paused.
		ASSERT_TRUE(kinect.start(0x9));
		EXPECT_EQ(log.lines().front().text, String(L"Kinect v2 センサーを使用できます。"));
		EXPECT_EQ(pausedStreams(), (std::vector<int>{ 0, 1, 1, 0, 1, 1 }));
		EXPECT_TRUE(kinect.isColorEnabled());
		EXPECT_TRUE(kinect.isBodyEnabled());
		EXPECT_FALSE(kinect.isDepthEnabled());

		ASSERT_TRUE(kinect.start(0x2));
		EXPECT_EQ(pausedStreams(), (std::vector<int>{ 1, 0, 1, 1, 1, 1 }));
		EXPECT_TRUE(kinect.isDepthEnabled());
		EXPECT_FALSE(kinect.isColorEnabled());

		// When SetIsPaused fails, enableInfrared returns false and the enabled flag stays as it
		// was.
		runtime.fail("SetIsPaused");
		EXPECT_FALSE(kinect.enableInfrared(true));
		EXPECT_FALSE(kinect.isInfraredEnabled()) << "a failed switch keeps the flag";
	}

	TEST_F(KinectV2, OpeningFailuresAreReported)
	{
		// In the third row a reader fails to open. The last line is still the message a successful
		// start logs first, so that failure adds no line of its own.
		const struct
		{
			bool sensor;
			const char* failing;
			const wchar_t* message;
		} cases[] = {
			{ false, "", L"Kinect v2 センサーを使用できません。" },
			{ true, "Open", L"IKinectSensor::Open() に失敗しました。" },
			{ true, "OpenReader4", L"Kinect v2 センサーを使用できます。" },
		};
		for (const auto& c : cases)
		{
			runtime.reset(c.sensor);
			runtime.fail(c.failing);
			// A new component for each case, initialised after the runtime was reset for that
			// case.
			CKinectV2 fresh;
			ASSERT_TRUE(fresh.init());
			test::LogCapture log;
			EXPECT_FALSE(fresh.start(0x1)) << c.failing;
			ASSERT_FALSE(log.lines().empty());
			EXPECT_EQ(log.lines().back().text, String(c.message));
		}
	}

	TEST_F(KinectV2, FramesOfEveryStream)
	{
		ASSERT_TRUE(kinect.start(0x3F));
		pushEveryStream();
		kinect.update();

		Image color;
		ASSERT_TRUE(kinect.getColorFrameImage(color));
		EXPECT_EQ(color.size(), Size(2, 1));
		EXPECT_EQ(color(1, 0), Color(5, 6, 7, 8));
		ASSERT_EQ(kinect.getDepthData().width(), 3u);
		EXPECT_EQ(kinect.getDepthData()(2, 0), 1234);
		Image depth;
		ASSERT_TRUE(kinect.getDepthFrameImage(depth, Low));
		EXPECT_EQ(depth(2, 0), Low(1234)) << "depth values are passed unchanged";
		EXPECT_EQ(kinect.getBodyIndexData()(1, 0), 255);
		EXPECT_EQ(kinect.getInfraredData()(0, 0), 0x1234);

		ASSERT_TRUE(kinect.hasNewAudioBeam());
		KinectV2AudioBeam beam;
		ASSERT_TRUE(kinect.getAudioBeam(beam));
		EXPECT_DOUBLE_EQ(beam.angle, 0.5);
		EXPECT_DOUBLE_EQ(beam.confidence, 0.75);
		EXPECT_FALSE(kinect.hasNewAudioBeam());

		KinectV2Bodies bodies;
		ASSERT_TRUE(kinect.getBodies(bodies));
		for (int i = 0; i < 6; ++i)
		{
			EXPECT_EQ(bodies[i].has_value(), i == 2) << i;
		}
		const KinectV2Body& body = *bodies[2];
		EXPECT_FLOAT_EQ(static_cast<float>(body.joints[0].position.z), 2.0f);
		// For x 0.5 and z 2.0 the runtime's mapping gives color x = 960 + 250 and depth x = 256 +
		// 90.
		EXPECT_FLOAT_EQ(static_cast<float>(body.joints[0].colorPoint.x), 960 + 250);
		EXPECT_FLOAT_EQ(static_cast<float>(body.joints[0].depthPoint.x), 256 + 90);
		EXPECT_EQ(body.joints[2].trackingState, 2);
		EXPECT_EQ(body.handLeftState, 2);
		EXPECT_EQ(body.handRightState, 3);
		EXPECT_TRUE(body.handLeftConfident);
		EXPECT_FALSE(body.handRightConfident);
		EXPECT_EQ(body.lean, Vec2(0.5, -0.25));

		// A failed copy leaves the stream's data and flag as they were.
		runtime.fail("CopyFrameData");
		runtime.pushFrame<uint16>(1, { 9, 9, 9, 9 }, 4, 1);
		kinect.update();
		EXPECT_EQ(kinect.getDepthData().width(), 3u);
		// getDepthFrameImage above already cleared the flag. The failed copy neither sets it again
		// nor replaces the 3-wide data.
		EXPECT_FALSE(kinect.hasNewDepthFrame());
	}

	// Sources, frame descriptions, frames and the beam chain are released once read; only the
	// sensor, the mapper, the readers and the body objects stay, until the destructor.
	TEST_F(KinectV2, ReleasesWhatTheRuntimeHandsOut)
	{
		{
			CKinectV2 scoped;
			ASSERT_TRUE(scoped.init());
			ASSERT_TRUE(scoped.start(0x3F));
			// Six readers, one per stream bit in 0x3F.
			EXPECT_EQ(runtime.references(), 8) << "sensor, mapper and six readers";
			for (int round = 0; round < 2; ++round)
			{
				pushEveryStream();
				scoped.update();
				// Stays at 14 in the second round, so every per-frame object from the first round
				// was released.
				EXPECT_EQ(runtime.references(), 8 + 6) << "and the six body objects, round " << round;
			}
			EXPECT_TRUE(scoped.hasNewAudioBeam());
			EXPECT_TRUE(scoped.hasNewBodyFrame());
			EXPECT_TRUE(runtime.opened());
		}
		// Destruction closes the sensor and leaves no reference held.
		EXPECT_FALSE(runtime.opened());
		EXPECT_EQ(runtime.references(), 0);
	}

	TEST_F(KinectV2, AnUnpluggedSensorKeepsItsLastFrames)
	{
		ASSERT_TRUE(kinect.start(KinectV2Flag::Depth));
		runtime.pushFrame<uint16>(1, { 700, 800 }, 2, 1);
		kinect.update();
		ASSERT_TRUE(kinect.hasNewDepthFrame());
		// connect reports whether the sensor is available at this moment.
		EXPECT_TRUE(kinect.connect());

		runtime.setAvailable(false);
		EXPECT_FALSE(kinect.connect());
		runtime.pushFrame<uint16>(1, { 1, 2, 3 }, 3, 1);
		kinect.update();
		// The frame pushed while unavailable is ignored, and the 2-wide data stays. The flag set
		// before is still up, so the image is built from 800, giving Low(800), a red of 0x20.
		EXPECT_EQ(kinect.getDepthData().width(), 2u);
		Image image;
		EXPECT_TRUE(kinect.getDepthFrameImage(image, Low));
		EXPECT_EQ(image(1, 0), Low(800));
	}
}
