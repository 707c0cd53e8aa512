/*
 * Declares the sensor runtime's objects and records as abstract structs over IUnknown, so the
 * engine can call them through their virtual tables. At compile time it checks that the records
 * keep the runtime's sizes and that each listed method uses the standard COM calling convention.
 * The objects lead to one another: GetDefaultSensorFunction yields the sensor, the sensor hands
 * out one source per stream and a coordinate mapper, each source opens a reader, and a reader's
 * acquire call yields a frame whose data is copied out. Bodies come from a body frame as IBody
 * objects, and the audio beam runs from a frame list through a beam frame to its sub-frames.
 */
#pragma once
// The second-generation depth sensor's runtime ("kinect20.dll") has no header for mingw, so its
// objects are declared here as the runtime lays them out: every interface on IUnknown, its
// methods in the runtime's slot order (declared up to the last slot the engine calls), each
// STDMETHODCALLTYPE, and its records pinned below for both architectures. A method of its own
// between the ones we call stays declared with its real shape, so every later slot stays right.
#include <cstddef>
#include <cstdint>
#include <windows.h>
#include <unknwn.h>

namespace brx::kinect2
{
	// The length of the IBody* array given to GetAndRefreshBodyData; it matches the six slots of
	// KinectV2Bodies.
	inline constexpr int BodyCount = 6;

	// The capacity GetJoints needs; it matches the 25 joints of KinectV2Body.
	inline constexpr int JointCount = 25;

	using WaitableHandle = INT_PTR;

	using TimeSpan = INT64;

	// The runtime's enums are C enums (4 bytes); the ones the engine only passes on stay plain integers.
	using HandState = int32_t;

	using DetectionResult = int32_t;

	// Fixed at int32_t to match the runtime's 4-byte C enum; an unfixed enum class would be int
	// anyway, but stating it keeps the static_assert below meaningful.
	enum class TrackingConfidence : int32_t
	{
		Low = 0,
		High = 1,
	};

	// The explicit numbers are the values the runtime reads in CopyConvertedFrameDataToArray's
	// format argument, so reordering must keep them.
	enum class ColorImageFormat : int32_t
	{
		None = 0,
		Rgba = 1,
		Yuv = 2,
		Bgra = 3,
		Bayer = 4,
		Yuy2 = 5,
	};

	struct CameraSpacePoint
	{
		float x, y, z;
	};

	// A point in the colour or depth image, or the body's lean.
	struct ImagePoint
	{
		float x, y;
	};

	struct Joint
	{
		int32_t jointType;
		CameraSpacePoint position;
		int32_t trackingState;
	};

	// Only floats and 4-byte enums: the same on 32 and 64 bits.
	static_assert(sizeof(HandState) == 4 && sizeof(TrackingConfidence) == 4 && sizeof(ColorImageFormat) == 4);
	// Offsets 0, 4 and 8 with a size of 12 show three packed floats and no padding.
	static_assert(sizeof(CameraSpacePoint) == 12 && offsetof(CameraSpacePoint, y) == 4 && offsetof(CameraSpacePoint, z) == 8);
	static_assert(sizeof(ImagePoint) == 8 && offsetof(ImagePoint, y) == 4);
	// jointType takes 4 bytes, so position starts at 4; position's 12 bytes put trackingState at
	// 16, and its 4 bytes make 20 in all, with no padding since every member is 4-byte aligned.
	static_assert(sizeof(Joint) == 20 && offsetof(Joint, position) == 4 && offsetof(Joint, trackingState) == 16);

	// Reached only through slots the engine never calls; pointers to them keep those slots' shape.
	struct IIsAvailableChangedEventArgs;
	struct IFrameCapturedEventArgs;
	struct IFrameArrivedEventArgs;
	struct ICoordinateMappingChangedEventArgs;
	struct ILongExposureInfraredFrameSource;
	struct IMultiSourceFrameReader;
	struct IAudioBeam;
	// Left incomplete: GetJointOrientations takes only a pointer, so its size is never needed.
	struct JointOrientation;

	// Declared ahead because frames, sources and frame lists name these before their definitions
	// below.
	struct ISensor;
	struct IColorFrameSource;
	struct IDepthFrameSource;
	struct IBodyFrameSource;
	struct IBodyIndexFrameSource;
	struct IInfraredFrameSource;
	struct IAudioSource;
	struct IBody;
	struct IAudioBeamFrameList;

	// get_Width and get_Height fill slots 3 and 4, after IUnknown's QueryInterface, AddRef and
	// Release.
	struct IFrameDescription : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE get_Width(int* width) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_Height(int* height) = 0;
	};

	// CopyConvertedFrameDataToArray is slot 7 (three IUnknown slots plus four before it), so the
	// four methods above it stay declared even where unused; its capacity counts bytes of the
	// converted format.
	struct IColorFrame : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE get_RawColorImageFormat(ColorImageFormat* rawFormat) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_FrameDescription(IFrameDescription** rawDescription) = 0;

		virtual HRESULT STDMETHODCALLTYPE CopyRawFrameDataToArray(UINT capacityBytes, BYTE* frameData) = 0;

		virtual HRESULT STDMETHODCALLTYPE AccessRawUnderlyingBuffer(UINT* capacityBytes, BYTE** buffer) = 0;

		virtual HRESULT STDMETHODCALLTYPE CopyConvertedFrameDataToArray(UINT capacityBytes, BYTE* frameData, ColorImageFormat format) = 0;
	};

	// Depth and infrared capacities count 16-bit values, not bytes.
	struct IDepthFrame : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE CopyFrameDataToArray(UINT capacityValues, UINT16* frameData) = 0;

		virtual HRESULT STDMETHODCALLTYPE AccessUnderlyingBuffer(UINT* capacityValues, UINT16** buffer) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_FrameDescription(IFrameDescription** description) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_RelativeTime(TimeSpan* relativeTime) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_DepthFrameSource(IDepthFrameSource** source) = 0;

		// Slots 8 and 9 give the reliable depth range in millimetres.
		virtual HRESULT STDMETHODCALLTYPE get_DepthMinReliableDistance(USHORT* millimetres) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_DepthMaxReliableDistance(USHORT* millimetres) = 0;
	};

	struct IBodyIndexFrame : public IUnknown
	{
		// The capacity counts bytes, and with BYTE elements that is also the element count.
		virtual HRESULT STDMETHODCALLTYPE CopyFrameDataToArray(UINT capacityBytes, BYTE* frameData) = 0;

		virtual HRESULT STDMETHODCALLTYPE AccessUnderlyingBuffer(UINT* capacityBytes, BYTE** buffer) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_FrameDescription(IFrameDescription** description) = 0;
	};

	// The same first three slots as IBodyIndexFrame, but with 16-bit values.
	struct IInfraredFrame : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE CopyFrameDataToArray(UINT capacityValues, UINT16* frameData) = 0;

		virtual HRESULT STDMETHODCALLTYPE AccessUnderlyingBuffer(UINT* capacityValues, UINT16** buffer) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_FrameDescription(IFrameDescription** description) = 0;
	};

	struct IBodyFrame : public IUnknown
	{
		// Fills the empty entries with new bodies (ours to release) and refreshes the others.
		virtual HRESULT STDMETHODCALLTYPE GetAndRefreshBodyData(UINT capacity, IBody** bodies) = 0;
	};

	// Of these fifteen methods, the checks below list GetJoints, the four hand getters,
	// get_IsTracked and get_Lean; the rest keep get_Lean at slot 17, three IUnknown slots plus
	// fourteen before it.
	struct IBody : public IUnknown
	{
		// The capacity must be JointCount.
		virtual HRESULT STDMETHODCALLTYPE GetJoints(UINT capacity, Joint* joints) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetJointOrientations(UINT capacity, JointOrientation* orientations) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_Engaged(DetectionResult* engaged) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetExpressionDetectionResults(UINT capacity, DetectionResult* results) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetActivityDetectionResults(UINT capacity, DetectionResult* results) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetAppearanceDetectionResults(UINT capacity, DetectionResult* results) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_HandLeftState(HandState* state) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_HandLeftConfidence(TrackingConfidence* confidence) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_HandRightState(HandState* state) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_HandRightConfidence(TrackingConfidence* confidence) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_ClippedEdges(DWORD* clippedEdges) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_TrackingId(UINT64* trackingId) = 0;

		// BOOLEAN is a one-byte value, where zero means false.
		virtual HRESULT STDMETHODCALLTYPE get_IsTracked(BOOLEAN* tracked) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_IsRestricted(BOOLEAN* restricted) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_Lean(ImagePoint* amount) = 0;
	};

	// get_BeamAngle and get_BeamAngleConfidence are slots 5 and 6, both reported as floats.
	struct IAudioBeamSubFrame : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE get_FrameLengthInBytes(UINT* length) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_Duration(TimeSpan* duration) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_BeamAngle(float* angle) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_BeamAngleConfidence(float* confidence) = 0;
	};

	// A beam is read by opening a frame from the list, asking get_SubFrameCount, then taking each
	// sub-frame with GetSubFrame (slot 7) at an index below that count.
	struct IAudioBeamFrame : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE get_AudioSource(IAudioSource** source) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_Duration(TimeSpan* duration) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_AudioBeam(IAudioBeam** beam) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_SubFrameCount(UINT32* count) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetSubFrame(UINT32 index, IAudioBeamSubFrame** subFrame) = 0;
	};

	// OpenAudioBeamFrame takes an index below the count from get_BeamCount.
	struct IAudioBeamFrameList : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE get_BeamCount(UINT* count) = 0;

		virtual HRESULT STDMETHODCALLTYPE OpenAudioBeamFrame(UINT32 index, IAudioBeamFrame** frame) = 0;
	};

	// The colour, depth, body-index, infrared and body readers differ only in the frame they hand out.
	template <class Frame>
	struct IFrameReader : public IUnknown
	{
		// As a template, each alias below is its own type, so each reader's AcquireLatestFrame
		// (slot 6) hands out only its own frame type, while put_IsPaused stays at slot 8 for all
		// five.
		virtual HRESULT STDMETHODCALLTYPE SubscribeFrameArrived(WaitableHandle* waitableHandle) = 0;

		virtual HRESULT STDMETHODCALLTYPE UnsubscribeFrameArrived(WaitableHandle waitableHandle) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetFrameArrivedEventData(WaitableHandle waitableHandle, IFrameArrivedEventArgs** eventData) = 0;

		// Fails when no new frame is ready.
		virtual HRESULT STDMETHODCALLTYPE AcquireLatestFrame(Frame** frame) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_IsPaused(BOOLEAN* paused) = 0;

		// Takes a BOOLEAN by value; zero resumes the reader and nonzero pauses it.
		virtual HRESULT STDMETHODCALLTYPE put_IsPaused(BOOLEAN paused) = 0;
	};

	using IColorFrameReader = IFrameReader<IColorFrame>;
	using IDepthFrameReader = IFrameReader<IDepthFrame>;
	using IBodyIndexFrameReader = IFrameReader<IBodyIndexFrame>;
	using IInfraredFrameReader = IFrameReader<IInfraredFrame>;
	using IBodyFrameReader = IFrameReader<IBodyFrame>;

	// Kept apart from IFrameReader because it acquires a frame list rather than one frame, though
	// its acquire and pause methods keep the same slots 6 and 8.
	struct IAudioBeamFrameReader : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE SubscribeFrameArrived(WaitableHandle* waitableHandle) = 0;

		virtual HRESULT STDMETHODCALLTYPE UnsubscribeFrameArrived(WaitableHandle waitableHandle) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetFrameArrivedEventData(WaitableHandle waitableHandle, IFrameArrivedEventArgs** eventData) = 0;

		// Fails when no new beam frames are ready.
		virtual HRESULT STDMETHODCALLTYPE AcquireLatestBeamFrames(IAudioBeamFrameList** frames) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_IsPaused(BOOLEAN* paused) = 0;

		virtual HRESULT STDMETHODCALLTYPE put_IsPaused(BOOLEAN paused) = 0;
	};

	// What the colour, depth, body, body-index and infrared sources share before their own methods.
	struct IFrameSource : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE SubscribeFrameCaptured(WaitableHandle* waitableHandle) = 0;

		virtual HRESULT STDMETHODCALLTYPE UnsubscribeFrameCaptured(WaitableHandle waitableHandle) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetFrameCapturedEventData(WaitableHandle waitableHandle, IFrameCapturedEventArgs** eventData) = 0;

		// get_IsActive is slot 6, so the first method each derived source adds is slot 7.
		virtual HRESULT STDMETHODCALLTYPE get_IsActive(BOOLEAN* active) = 0;
	};

	struct IColorFrameSource : public IFrameSource
	{
		virtual HRESULT STDMETHODCALLTYPE OpenReader(IColorFrameReader** reader) = 0;
	};

	struct IDepthFrameSource : public IFrameSource
	{
		virtual HRESULT STDMETHODCALLTYPE OpenReader(IDepthFrameReader** reader) = 0;
	};

	struct IBodyIndexFrameSource : public IFrameSource
	{
		virtual HRESULT STDMETHODCALLTYPE OpenReader(IBodyIndexFrameReader** reader) = 0;
	};

	struct IInfraredFrameSource : public IFrameSource
	{
		virtual HRESULT STDMETHODCALLTYPE OpenReader(IInfraredFrameReader** reader) = 0;
	};

	// The body count comes first, so this source's reader is one slot later than the others'.
	struct IBodyFrameSource : public IFrameSource
	{
		// Slot 7 here, which pushes this OpenReader to slot 8.
		virtual HRESULT STDMETHODCALLTYPE get_BodyCount(INT32* bodyCount) = 0;

		virtual HRESULT STDMETHODCALLTYPE OpenReader(IBodyFrameReader** reader) = 0;
	};

	// Not derived from IFrameSource, because get_KinectSensor sits before get_IsActive; that puts
	// OpenReader at slot 11 (three IUnknown slots plus eight before it).
	struct IAudioSource : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE SubscribeFrameCaptured(WaitableHandle* waitableHandle) = 0;

		virtual HRESULT STDMETHODCALLTYPE UnsubscribeFrameCaptured(WaitableHandle waitableHandle) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetFrameCapturedEventData(WaitableHandle waitableHandle, IFrameCapturedEventArgs** eventData) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_KinectSensor(ISensor** sensor) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_IsActive(BOOLEAN* active) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_SubFrameLengthInBytes(UINT* length) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_SubFrameDuration(TimeSpan* duration) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_MaxSubFrameCount(UINT* count) = 0;

		virtual HRESULT STDMETHODCALLTYPE OpenReader(IAudioBeamFrameReader** reader) = 0;
	};

	struct ICoordinateMapper : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE SubscribeCoordinateMappingChanged(WaitableHandle* waitableHandle) = 0;

		virtual HRESULT STDMETHODCALLTYPE UnsubscribeCoordinateMappingChanged(WaitableHandle waitableHandle) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetCoordinateMappingChangedEventData(WaitableHandle waitableHandle, ICoordinateMappingChangedEventArgs** eventData) = 0;

		// The point goes by value: pushed whole on 32 bits, through a hidden copy on 64.
		virtual HRESULT STDMETHODCALLTYPE MapCameraPointToDepthSpace(CameraSpacePoint cameraPoint, ImagePoint* depthPoint) = 0;

		// Slot 7; like MapCameraPointToDepthSpace at slot 6, it writes the mapped point through
		// the pointer.
		virtual HRESULT STDMETHODCALLTYPE MapCameraPointToColorSpace(CameraSpacePoint cameraPoint, ImagePoint* colorPoint) = 0;
	};

	struct ISensor : public IUnknown
	{
		virtual HRESULT STDMETHODCALLTYPE SubscribeIsAvailableChanged(WaitableHandle* waitableHandle) = 0;

		virtual HRESULT STDMETHODCALLTYPE UnsubscribeIsAvailableChanged(WaitableHandle waitableHandle) = 0;

		virtual HRESULT STDMETHODCALLTYPE GetIsAvailableChangedEventData(WaitableHandle waitableHandle, IIsAvailableChangedEventArgs** eventData) = 0;

		virtual HRESULT STDMETHODCALLTYPE Open() = 0;

		virtual HRESULT STDMETHODCALLTYPE Close() = 0;

		virtual HRESULT STDMETHODCALLTYPE get_IsOpen(BOOLEAN* open) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_IsAvailable(BOOLEAN* available) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_ColorFrameSource(IColorFrameSource** source) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_DepthFrameSource(IDepthFrameSource** source) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_BodyFrameSource(IBodyFrameSource** source) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_BodyIndexFrameSource(IBodyIndexFrameSource** source) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_InfraredFrameSource(IInfraredFrameSource** source) = 0;

		// Declared with an opaque type only to hold slot 15, which keeps get_AudioSource at 16.
		virtual HRESULT STDMETHODCALLTYPE get_LongExposureInfraredFrameSource(ILongExposureInfraredFrameSource** source) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_AudioSource(IAudioSource** source) = 0;

		// Holds slot 17, which keeps get_CoordinateMapper at slot 18.
		virtual HRESULT STDMETHODCALLTYPE OpenMultiSourceFrameReader(DWORD enabledFrameSourceTypes, IMultiSourceFrameReader** reader) = 0;

		virtual HRESULT STDMETHODCALLTYPE get_CoordinateMapper(ICoordinateMapper** mapper) = 0;
	};

	// Returns the sensor with a reference of ours.
	using GetDefaultSensorFunction = HRESULT(WINAPI*)(ISensor** sensor);

	// On 32 bits the convention is part of a method's type, so a method the engine calls without
	// it fails here instead of unbalancing the stack at run time (on 64 bits there is one convention).
	template <class Method>
	inline constexpr bool IsStdcall = false;

	// The pattern has no const or noexcept, so a method declared with either also fails the check;
	// every method here is non-const, so each one matches when it carries the convention.
	template <class Result, class Object, class... Arguments>
	inline constexpr bool IsStdcall<Result (STDMETHODCALLTYPE Object::*)(Arguments...)> = true;

	// A fold over &&, so an empty list would pass; each listed method must be named explicitly to
	// be checked.
	template <auto... Methods>
	inline constexpr bool AllStdcall = (IsStdcall<decltype(Methods)> && ...);

	// Checks only the reader's acquire and pause slots.
	template <class Reader>
	inline constexpr bool ReaderStdcall = AllStdcall<&Reader::AcquireLatestFrame, &Reader::put_IsPaused>;

	// Release resolves to IUnknown's own declaration, and since no interface here redeclares it,
	// this one check covers releasing any of them.
	static_assert(AllStdcall<&ISensor::Release, &ISensor::Open, &ISensor::Close, &ISensor::get_IsAvailable,
		&ISensor::get_ColorFrameSource, &ISensor::get_DepthFrameSource, &ISensor::get_BodyFrameSource,
		&ISensor::get_BodyIndexFrameSource, &ISensor::get_InfraredFrameSource, &ISensor::get_AudioSource,
		&ISensor::get_CoordinateMapper>);
	static_assert(AllStdcall<&IColorFrameSource::OpenReader, &IDepthFrameSource::OpenReader, &IBodyIndexFrameSource::OpenReader,
		&IInfraredFrameSource::OpenReader, &IBodyFrameSource::OpenReader, &IAudioSource::OpenReader>);
	static_assert(ReaderStdcall<IColorFrameReader> && ReaderStdcall<IDepthFrameReader> && ReaderStdcall<IBodyIndexFrameReader>
		&& ReaderStdcall<IInfraredFrameReader> && ReaderStdcall<IBodyFrameReader>);
	static_assert(AllStdcall<&IAudioBeamFrameReader::AcquireLatestBeamFrames, &IAudioBeamFrameReader::put_IsPaused>);
	static_assert(AllStdcall<&IFrameDescription::get_Width, &IFrameDescription::get_Height,
		&IColorFrame::get_FrameDescription, &IColorFrame::CopyConvertedFrameDataToArray,
		&IDepthFrame::CopyFrameDataToArray, &IDepthFrame::get_FrameDescription,
		&IDepthFrame::get_DepthMinReliableDistance, &IDepthFrame::get_DepthMaxReliableDistance,
		&IBodyIndexFrame::CopyFrameDataToArray, &IBodyIndexFrame::get_FrameDescription,
		&IInfraredFrame::CopyFrameDataToArray, &IInfraredFrame::get_FrameDescription,
		&IBodyFrame::GetAndRefreshBodyData>);
	static_assert(AllStdcall<&IBody::GetJoints, &IBody::get_HandLeftState, &IBody::get_HandLeftConfidence,
		&IBody::get_HandRightState, &IBody::get_HandRightConfidence, &IBody::get_IsTracked, &IBody::get_Lean,
		&ICoordinateMapper::MapCameraPointToDepthSpace, &ICoordinateMapper::MapCameraPointToColorSpace>);
	// A newly called runtime method goes unchecked until it is added to one of these lists.
	static_assert(AllStdcall<&IAudioBeamFrameList::OpenAudioBeamFrame, &IAudioBeamFrame::GetSubFrame,
		&IAudioBeamSubFrame::get_BeamAngle, &IAudioBeamSubFrame::get_BeamAngleConfidence>);
}
