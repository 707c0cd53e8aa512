/*
 * Declares the engine's implementation of the first-generation sensor interface over the runtime
 * records and slots in KinectV1Runtime.h. It holds the runtime module, its two entry points and a
 * sensor, along with the event and stream handles. For each stream it also keeps an image or data
 * array and a new-frame flag, and the inline has-new queries return those flags directly.
 */
#pragma once
#include <windows.h>
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/media/kinectv1/IBrixKinectV1.h"
#include "engine/media/kinectv1/KinectV1Runtime.h"

namespace brx
{
	class CKinectV1 final : public IBrixKinectV1
	{
	public:
		CKinectV1() = default;

		// Copying is deleted because the object holds raw module, event and stream handles and a
		// sensor pointer, which two owners would then share.
		CKinectV1(const CKinectV1&) = delete;

		CKinectV1& operator=(const CKinectV1&) = delete;

		~CKinectV1() override;

		bool init() override;

		bool connect() override;

		[[nodiscard]] bool hasSensor() override;

		bool start(int32 flags) override;

		void stop() override;

		void update() override;

		[[nodiscard]] bool hasNewColorFrame() const override { return m_newColor; }

		bool getColorFrameTexture(DynamicTexture& texture) override;

		bool getColorFrameImage(Image& image) override;

		[[nodiscard]] bool hasNewDepthFrame() const override { return m_newDepth; }

		// Returns a reference to the member, so it is valid only while this object lives and shows
		// whatever the member holds when it is read.
		[[nodiscard]] const Array2D<uint16>& getDepthData() const override { return m_depthData; }

		bool getDepthFrameTexture(DynamicTexture& texture, const DepthColorFunction& toColor) override;

		bool getDepthFrameImage(Image& image, const DepthColorFunction& toColor) override;

		[[nodiscard]] bool hasNewBodyIndexFrame() const override { return m_newBodyIndex; }

		[[nodiscard]] const Array2D<uint8>& getBodyIndexData() const override { return m_bodyIndexData; }

		bool getBodyIndexFrameTexture(DynamicTexture& texture, const BodyIndexColorFunction& toColor) override;

		bool getBodyIndexFrameImage(Image& image, const BodyIndexColorFunction& toColor) override;

		[[nodiscard]] bool hasNewBodyFrame() const override { return m_newBody; }

		bool getBodies(KinectV1Bodies& bodies) override;

		[[nodiscard]] int32 getElevationAngle() override;

		void setElevationAngle(int32 degrees) override;

		[[nodiscard]] Vec3 getAccelerometer() override;

		// The skeleton-to-depth projection for a depth image of width x height.
		[[nodiscard]] static Vec2 ProjectToDepth(const kinect1::Vector4& point, uint32 width, uint32 height);

	private:
		HMODULE m_library = nullptr;

		// Matches the runtime's count entry point, HRESULT(int*), and stays null until it is set.
		kinect1::GetSensorCountFunction m_getSensorCount = nullptr;

		kinect1::CreateSensorByIndexFunction m_createSensorByIndex = nullptr;

		ComPtr<kinect1::ISensor> m_sensor;

		HANDLE m_colorEvent = nullptr;

		HANDLE m_depthEvent = nullptr;

		HANDLE m_skeletonEvent = nullptr;

		HANDLE m_colorStream = nullptr;

		HANDLE m_depthStream = nullptr;

		int32 m_flags = 0;

		Image m_colorImage;

		Image m_depthImage;

		Image m_bodyIndexImage;

		Array2D<uint16> m_depthData;

		Array2D<uint8> m_bodyIndexData;

		KinectV1Bodies m_bodies;

		// A full runtime skeleton frame of 2664 bytes with six skeleton records, kept as a member.
		kinect1::SkeletonFrame m_skeletonFrame = {};

		// Holds two ids, the count that SkeletonSetTrackedSkeletons takes, just as KinectV1Bodies
		// holds two bodies.
		DWORD m_trackedIds[2] = {};

		bool m_started = false;

		bool m_newColor = false;

		bool m_newDepth = false;

		bool m_newBodyIndex = false;

		bool m_newBody = false;

		void updateColor();

		void updateDepth();

		void updateBodies();
	};
}
