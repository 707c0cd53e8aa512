#pragma once
// The first-generation depth sensor's runtime ("kinect10.dll") as the runtime lays it out:
// two entry points and the COM objects they hand out. There is no mingw header for it, so
// slots, conventions and records are declared here and pinned below for both architectures.
#include <cstddef>
#include <cstdint>
#include <windows.h>
#include <unknwn.h>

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

	// Objects the engine never uses; only their pointers appear in the sensor's slots.
	struct IAudioBeam;
	struct ICoordinateMapper;
	struct IColorCameraSettings;
	struct IDepthFilter;

	struct IFrameTexture;

#pragma pack(push, 8)
	struct Vector4
	{
		float x, y, z, w;
	};

	struct ImageViewArea
	{
		int digitalZoom;
		LONG centerX;
		LONG centerY;
	};

	// One frame of an image stream. The pixels are in the texture, which belongs to the frame:
	// it stays valid until the frame is released and is not released by the reader.
	// Colour pixels are 4 bytes, blue-green-red-unused; depth pixels are uint16.
	struct ImageFrame
	{
		LARGE_INTEGER timestamp;
		DWORD frameNumber;
		int imageType;
		int resolution;
		IFrameTexture* texture;
		DWORD frameFlags;
		ImageViewArea viewArea;
	};

	struct LockedRect
	{
		INT pitch;
		INT size;
		BYTE* bits;
	};

	struct SurfaceDesc
	{
		UINT width;
		UINT height;
	};

	struct SkeletonData
	{
		int trackingState;
		DWORD trackingId;
		DWORD enrollmentIndex;
		DWORD userIndex;
		Vector4 position;
		Vector4 joints[JointCount];
		int jointStates[JointCount];
		DWORD qualityFlags;
	};

	struct TransformSmoothParameters
	{
		float smoothing;
		float correction;
		float prediction;
		float jitterRadius;
		float maxDeviationRadius;
	};
#pragma pack(pop)

#pragma pack(push, 16)
	struct SkeletonFrame
	{
		LARGE_INTEGER timestamp;
		DWORD frameNumber;
		DWORD flags;
		Vector4 floorClipPlane;
		Vector4 normalToGravity;
		SkeletonData skeletons[SkeletonCount];
	};
#pragma pack(pop)

	// Pointers make the image frame 40 bytes on 32-bit and 48 on 64-bit; the rest are the same on both.
#if defined(_WIN64)
	inline constexpr size_t ImageFrameSize = 48;
	inline constexpr size_t ImageFrameTextureOffset = 24;
	inline constexpr size_t LockedRectSize = 16;
#else
	inline constexpr size_t ImageFrameSize = 40;
	inline constexpr size_t ImageFrameTextureOffset = 20;
	inline constexpr size_t LockedRectSize = 12;
#endif
	static_assert(sizeof(Vector4) == 16);
	static_assert(sizeof(ImageFrame) == ImageFrameSize);
	static_assert(offsetof(ImageFrame, frameNumber) == 8);
	static_assert(offsetof(ImageFrame, imageType) == 12);
	static_assert(offsetof(ImageFrame, resolution) == 16);
	static_assert(offsetof(ImageFrame, texture) == ImageFrameTextureOffset);
	static_assert(sizeof(LockedRect) == LockedRectSize);
	static_assert(offsetof(LockedRect, size) == 4);
	static_assert(offsetof(LockedRect, bits) == 8);
	static_assert(sizeof(SurfaceDesc) == 8);
	static_assert(sizeof(SkeletonData) == 436);
	static_assert(offsetof(SkeletonData, trackingId) == 4);
	static_assert(offsetof(SkeletonData, position) == 16);
	static_assert(offsetof(SkeletonData, joints) == 32);
	static_assert(offsetof(SkeletonData, jointStates) == 352);
	static_assert(sizeof(SkeletonFrame) == 2664);
	static_assert(offsetof(SkeletonFrame, skeletons) == 48);
	static_assert(sizeof(TransformSmoothParameters) == 20);

	// Every method below is at the runtime's slot (counted from IUnknown's three); unused ones
	// are declared too, since the slots after them depend on them.
	struct IFrameTexture : public IUnknown
	{
		virtual int STDMETHODCALLTYPE BufferLen() = 0;

		virtual int STDMETHODCALLTYPE Pitch() = 0;

		// Level 0, a null rect for the whole image, flags 0.
		virtual HRESULT STDMETHODCALLTYPE LockRect(UINT level, LockedRect* lockedRect, RECT* rect, DWORD flags) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, SurfaceDesc* desc) = 0;

		virtual HRESULT STDMETHODCALLTYPE UnlockRect(UINT level) = 0;
	};

	struct ISensor : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE Initialize(DWORD flags) = 0;

		virtual void STDMETHODCALLTYPE Shutdown() = 0;

		virtual HRESULT STDMETHODCALLTYPE SetFrameEndEvent(HANDLE event, DWORD frameEventFlag) = 0;

		virtual HRESULT STDMETHODCALLTYPE ImageStreamOpen(int imageType, int resolution, DWORD frameFlags, DWORD framesBuffered, HANDLE nextFrameEvent, HANDLE* stream) = 0;

		virtual HRESULT STDMETHODCALLTYPE ImageStreamSetFrameFlags(HANDLE stream, DWORD frameFlags) = 0;

		virtual HRESULT STDMETHODCALLTYPE ImageStreamGetFrameFlags(HANDLE stream, DWORD* frameFlags) = 0;

		virtual HRESULT STDMETHODCALLTYPE ImageStreamGetNextFrame(HANDLE stream, DWORD waitMilliseconds, ImageFrame* frame) = 0;

		virtual HRESULT STDMETHODCALLTYPE ImageStreamReleaseFrame(HANDLE stream, ImageFrame* frame) = 0;

		virtual HRESULT STDMETHODCALLTYPE ImageGetColorPixelCoordinatesFromDepthPixel(int colorResolution, const ImageViewArea* viewArea, LONG depthX, LONG depthY, USHORT depthValue, LONG* colorX, LONG* colorY) = 0;

		virtual HRESULT STDMETHODCALLTYPE ImageGetColorPixelCoordinatesFromDepthPixelAtResolution(int colorResolution, int depthResolution, const ImageViewArea* viewArea, LONG depthX, LONG depthY, USHORT depthValue, LONG* colorX, LONG* colorY) = 0;

		virtual HRESULT STDMETHODCALLTYPE ImageGetColorPixelCoordinateFrameFromDepthPixelFrameAtResolution(int colorResolution, int depthResolution, DWORD depthValueCount, USHORT* depthValues, DWORD colorCoordinateCount, LONG* colorCoordinates) = 0;

		virtual HRESULT STDMETHODCALLTYPE CameraElevationSetAngle(LONG degrees) = 0;

		virtual HRESULT STDMETHODCALLTYPE CameraElevationGetAngle(LONG* degrees) = 0;

		virtual HRESULT STDMETHODCALLTYPE SkeletonTrackingEnable(HANDLE nextFrameEvent, DWORD flags) = 0;

		virtual HRESULT STDMETHODCALLTYPE SkeletonTrackingDisable() = 0;

		// Two ids; the runtime follows them only when tracking was enabled with flag 0x2.
		virtual HRESULT STDMETHODCALLTYPE SkeletonSetTrackedSkeletons(DWORD* trackingIds) = 0;

		virtual HRESULT STDMETHODCALLTYPE SkeletonGetNextFrame(DWORD waitMilliseconds, SkeletonFrame* frame) = 0;

		// Null parameters: the runtime's default smoothing.
		virtual HRESULT STDMETHODCALLTYPE TransformSmooth(SkeletonFrame* frame, const TransformSmoothParameters* parameters) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetAudioSource(IAudioBeam** audioBeam) = 0;

		virtual int STDMETHODCALLTYPE InstanceIndex() = 0;

		virtual BSTR STDMETHODCALLTYPE DeviceConnectionId() = 0;

		virtual BSTR STDMETHODCALLTYPE UniqueId() = 0;

		virtual BSTR STDMETHODCALLTYPE AudioArrayId() = 0;

		virtual HRESULT STDMETHODCALLTYPE Status() = 0;

		virtual DWORD STDMETHODCALLTYPE InitializationFlags() = 0;

		virtual HRESULT STDMETHODCALLTYPE GetCoordinateMapper(ICoordinateMapper** mapper) = 0;

		virtual HRESULT STDMETHODCALLTYPE ImageFrameGetDepthImagePixelFrameTexture(HANDLE stream, ImageFrame* frame, BOOL* nearMode, IFrameTexture** texture) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetColorCameraSettings(IColorCameraSettings** settings) = 0;

		virtual BOOL STDMETHODCALLTYPE GetForceInfraredEmitterOff() = 0;

		virtual HRESULT STDMETHODCALLTYPE SetForceInfraredEmitterOff(BOOL off) = 0;

		// The oldest 1.x runtimes end their table at slot 27, before this one.
		virtual HRESULT STDMETHODCALLTYPE AccelerometerGetCurrentReading(Vector4* reading) = 0;

		virtual HRESULT STDMETHODCALLTYPE SetDepthFilter(IDepthFilter* filter) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetDepthFilter(IDepthFilter** filter) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetDepthFilterForTimeStamp(LARGE_INTEGER timestamp, IDepthFilter** filter) = 0;
	};

	using GetSensorCountFunction = HRESULT(WINAPI*)(int* count);

	using CreateSensorByIndexFunction = HRESULT(WINAPI*)(int index, ISensor** sensor);
}
