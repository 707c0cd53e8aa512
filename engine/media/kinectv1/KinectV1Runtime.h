#pragma once
// What the engine calls in the first-generation depth sensor's runtime ("kinect10.dll"):
// two entry points and the sensor object they hand out. Written from what the
// engine needs; the test stand-in implements the same declarations.
#include <cstdint>
#include <windows.h>

namespace brx::kinect1
{
	inline constexpr int SkeletonCount = 6;

	inline constexpr int JointCount = 20;

	// Initialize flags.
	inline constexpr DWORD UsesDepthAndBodyIndex = 0x1;
	inline constexpr DWORD UsesColor = 0x2;
	inline constexpr DWORD UsesSkeleton = 0x8;
	inline constexpr DWORD UsesDepth = 0x20;

	// Image stream types.
	inline constexpr int ImageDepthAndBodyIndex = 0;
	inline constexpr int ImageColor = 1;
	inline constexpr int ImageDepth = 4;

	// Resolution codes: 80 x 60, 320 x 240, 640 x 480, 1280 x 960.
	inline constexpr int Resolution80x60 = 0;
	inline constexpr int Resolution320x240 = 1;
	inline constexpr int Resolution640x480 = 2;
	inline constexpr int Resolution1280x960 = 3;

	inline constexpr DWORD FrameFlagNearRange = 0x20000;

	// Skeleton tracking flags.
	inline constexpr DWORD TrackNearRange = 0x8;
	inline constexpr DWORD TrackSeated = 0x4;

	// Tracking states of skeletons and joints.
	inline constexpr int NotTracked = 0;
	inline constexpr int PositionOnly = 1;
	inline constexpr int Tracked = 2;

	struct Vector4
	{
		float x, y, z, w;
	};

	// One frame of an image stream; the pixels stay valid until the frame is released.
	// Colour pixels are 4 bytes, blue-green-red-unused; depth pixels are uint16.
	struct ImageFrame
	{
		int imageType;
		int resolution;
		uint32_t frameNumber;
		uint32_t width;
		uint32_t height;
		uint32_t pitch;
		const uint8_t* pixels;
	};

	struct SkeletonData
	{
		int trackingState;
		uint32_t trackingId;
		Vector4 position;
		Vector4 joints[JointCount];
		int jointStates[JointCount];
	};

	struct SkeletonFrame
	{
		int64_t timestamp;
		uint32_t frameNumber;
		SkeletonData skeletons[SkeletonCount];
	};

	class ISensor
	{
	public:
		virtual ULONG Release() = 0;

		virtual HRESULT Initialize(DWORD flags) = 0;

		virtual void Shutdown() = 0;

		virtual HRESULT ImageStreamOpen(int imageType, int resolution, DWORD frameFlags, DWORD framesBuffered, HANDLE nextFrameEvent, HANDLE* stream) = 0;

		virtual HRESULT ImageStreamSetFrameFlags(HANDLE stream, DWORD frameFlags) = 0;

		virtual HRESULT ImageStreamGetNextFrame(HANDLE stream, DWORD waitMilliseconds, ImageFrame* frame) = 0;

		virtual HRESULT ImageStreamReleaseFrame(HANDLE stream, const ImageFrame* frame) = 0;

		virtual HRESULT SkeletonTrackingEnable(HANDLE nextFrameEvent, DWORD flags) = 0;

		virtual HRESULT SkeletonGetNextFrame(DWORD waitMilliseconds, SkeletonFrame* frame) = 0;

		// Null parameters: the runtime's default smoothing.
		virtual HRESULT TransformSmooth(SkeletonFrame* frame, const void* parameters) = 0;

		virtual HRESULT SkeletonSetTrackedSkeletons(const DWORD trackingIds[2]) = 0;

		virtual HRESULT CameraElevationGetAngle(LONG* degrees) = 0;

		virtual HRESULT CameraElevationSetAngle(LONG degrees) = 0;

		virtual HRESULT AccelerometerGetCurrentReading(Vector4* reading) = 0;

	protected:
		~ISensor() = default;
	};

	using GetSensorCountFunction = HRESULT(WINAPI*)(int* count);

	using CreateSensorByIndexFunction = HRESULT(WINAPI*)(int index, ISensor** sensor);
}
