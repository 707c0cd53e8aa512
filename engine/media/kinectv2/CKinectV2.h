#pragma once
#include <windows.h>
#include "engine/media/kinectv2/IBrixKinectV2.h"
#include "engine/media/kinectv2/KinectV2Runtime.h"

namespace brx
{
	class CKinectV2 final : public IBrixKinectV2
	{
	public:
		CKinectV2() = default;

		CKinectV2(const CKinectV2&) = delete;

		CKinectV2& operator=(const CKinectV2&) = delete;

		~CKinectV2() override;

		bool init() override;

		bool connect() override;

		bool start(int32 flags) override;

		void update() override;

		bool enableColor(bool enabled) override { return enable(kinect2::SourceColor, enabled); }

		[[nodiscard]] bool isColorEnabled() const override { return m_enabled[kinect2::SourceColor]; }

		[[nodiscard]] bool hasNewColorFrame() const override { return m_new[kinect2::SourceColor]; }

		bool getColorFrameTexture(DynamicTexture& texture) override;

		bool getColorFrameImage(Image& image) override;

		bool enableDepth(bool enabled) override { return enable(kinect2::SourceDepth, enabled); }

		[[nodiscard]] bool isDepthEnabled() const override { return m_enabled[kinect2::SourceDepth]; }

		[[nodiscard]] bool hasNewDepthFrame() const override { return m_new[kinect2::SourceDepth]; }

		[[nodiscard]] const Array2D<uint16>& getDepthData() const override { return m_depthData; }

		bool getDepthFrameTexture(DynamicTexture& texture, const ValueColorFunction& toColor) override;

		bool getDepthFrameImage(Image& image, const ValueColorFunction& toColor) override;

		bool enableBodyIndex(bool enabled) override { return enable(kinect2::SourceBodyIndex, enabled); }

		[[nodiscard]] bool isBodyIndexEnabled() const override { return m_enabled[kinect2::SourceBodyIndex]; }

		[[nodiscard]] bool hasNewBodyIndexFrame() const override { return m_new[kinect2::SourceBodyIndex]; }

		[[nodiscard]] const Array2D<uint8>& getBodyIndexData() const override { return m_bodyIndexData; }

		bool getBodyIndexFrameTexture(DynamicTexture& texture, const BodyIndexColorFunction& toColor) override;

		bool getBodyIndexFrameImage(Image& image, const BodyIndexColorFunction& toColor) override;

		bool enableBody(bool enabled) override { return enable(kinect2::SourceBody, enabled); }

		[[nodiscard]] bool isBodyEnabled() const override { return m_enabled[kinect2::SourceBody]; }

		[[nodiscard]] bool hasNewBodyFrame() const override { return m_new[kinect2::SourceBody]; }

		bool getBodies(KinectV2Bodies& bodies) override;

		bool enableInfrared(bool enabled) override { return enable(kinect2::SourceInfrared, enabled); }

		[[nodiscard]] bool isInfraredEnabled() const override { return m_enabled[kinect2::SourceInfrared]; }

		[[nodiscard]] bool hasNewInfraredFrame() const override { return m_new[kinect2::SourceInfrared]; }

		[[nodiscard]] const Array2D<uint16>& getInfraredData() const override { return m_infraredData; }

		bool getInfraredFrameTexture(DynamicTexture& texture, const ValueColorFunction& toColor) override;

		bool getInfraredFrameImage(Image& image, const ValueColorFunction& toColor) override;

		bool enableAudio(bool enabled) override { return enable(kinect2::SourceAudioBeam, enabled); }

		[[nodiscard]] bool isAudioEnabled() const override { return m_enabled[kinect2::SourceAudioBeam]; }

		[[nodiscard]] bool hasNewAudioBeam() const override { return m_new[kinect2::SourceAudioBeam]; }

		bool getAudioBeam(KinectV2AudioBeam& beam) override;

	private:
		static constexpr int StreamCount = 6;

		HMODULE m_library = nullptr;

		kinect2::GetDefaultSensorFunction m_getDefaultSensor = nullptr;

		kinect2::ISensor* m_sensor = nullptr;

		// By stream: colour, depth, body index, bodies, infrared, audio beam.
		kinect2::IFrameReader* m_readers[StreamCount] = {};

		kinect2::ICoordinateMapper* m_mapper = nullptr;

		kinect2::IBody* m_bodyObjects[kinect2::BodyCount] = {};

		Image m_colorImage;

		Image m_depthImage;

		Image m_bodyIndexImage;

		Image m_infraredImage;

		Array2D<uint16> m_depthData;

		Array2D<uint8> m_bodyIndexData;

		KinectV2Bodies m_bodies;

		Array2D<uint16> m_infraredData;

		KinectV2AudioBeam m_audioBeam;

		bool m_opened = false;

		bool m_available = false;

		bool m_new[StreamCount] = {};

		bool m_enabled[StreamCount] = {};

		bool open();

		bool enable(int stream, bool enabled);

		// Each reads the reader's latest frame; a missing frame or a failed step leaves the stream as it was.
		void readColor(kinect2::IFrame& frame);

		template <class Element>
		void readValues(kinect2::IFrame& frame, Array2D<Element>& data, int stream);

		void readBodies(kinect2::IFrame& frame);

		void readAudioBeam(kinect2::IFrame& frame);

		[[nodiscard]] KinectV2Body makeBody(kinect2::IBody& source) const;
	};
}
