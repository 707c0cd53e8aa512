#pragma once
// What the engine calls in the second-generation depth sensor's runtime ("kinect20.dll"):
// one entry point and the sensor, readers, frames, bodies and coordinate mapper it hands
// out. Written from what the engine needs; the test stand-in implements the same declarations.
#include <cstdint>
#include <windows.h>

namespace brx::kinect2
{
	inline constexpr int BodyCount = 6;

	inline constexpr int JointCount = 25;

	// Frame sources, in the engine's stream order.
	inline constexpr int SourceColor = 0;
	inline constexpr int SourceDepth = 1;
	inline constexpr int SourceBodyIndex = 2;
	inline constexpr int SourceBody = 3;
	inline constexpr int SourceInfrared = 4;
	inline constexpr int SourceAudioBeam = 5;

	inline constexpr int ConfidenceHigh = 1;

	struct CameraSpacePoint
	{
		float x, y, z;
	};

	struct ImagePoint
	{
		float x, y;
	};

	struct Joint
	{
		int jointType;
		CameraSpacePoint position;
		int trackingState;
	};

	class IObject
	{
	public:
		virtual ULONG Release() = 0;

	protected:
		~IObject() = default;
	};

	class IBody : public IObject
	{
	public:
		virtual HRESULT GetIsTracked(BOOLEAN* tracked) = 0;

		virtual HRESULT GetJoints(UINT capacity, Joint* joints) = 0;

		virtual HRESULT GetHandStates(int* left, int* right) = 0;

		virtual HRESULT GetHandConfidences(int* left, int* right) = 0;

		virtual HRESULT GetLean(ImagePoint* lean) = 0;

	protected:
		~IBody() = default;
	};

	// One frame of any source; a source answers only the calls that fit it.
	class IFrame : public IObject
	{
	public:
		virtual HRESULT GetSize(int* width, int* height) = 0;

		// Depth frames: the reliable range in millimetres.
		virtual HRESULT GetDepthRange(uint16_t* nearest, uint16_t* farthest) = 0;

		// Depth, body-index and infrared frames: the raw values.
		virtual HRESULT CopyFrameData(UINT bytes, void* buffer) = 0;

		// Colour frames: red-green-blue-alpha bytes.
		virtual HRESULT CopyConvertedToRgba(UINT bytes, uint8_t* buffer) = 0;

		// Body frames: refreshes the runtime's body objects, made on the first call.
		virtual HRESULT GetAndRefreshBodyData(UINT capacity, IBody** bodies) = 0;

		// Audio-beam frames: the first sub-frame of the first beam.
		virtual HRESULT GetBeam(float* angle, float* confidence) = 0;

	protected:
		~IFrame() = default;
	};

	class IFrameReader : public IObject
	{
	public:
		virtual HRESULT SetIsPaused(BOOLEAN paused) = 0;

		// Fails when no new frame is ready.
		virtual HRESULT AcquireLatestFrame(IFrame** frame) = 0;

	protected:
		~IFrameReader() = default;
	};

	class ICoordinateMapper : public IObject
	{
	public:
		virtual HRESULT MapCameraPointToColorSpace(CameraSpacePoint point, ImagePoint* color) = 0;

		virtual HRESULT MapCameraPointToDepthSpace(CameraSpacePoint point, ImagePoint* depth) = 0;

	protected:
		~ICoordinateMapper() = default;
	};

	class ISensor : public IObject
	{
	public:
		virtual HRESULT Open() = 0;

		virtual HRESULT Close() = 0;

		virtual HRESULT GetIsAvailable(BOOLEAN* available) = 0;

		virtual HRESULT OpenReader(int source, IFrameReader** reader) = 0;

		virtual HRESULT GetCoordinateMapper(ICoordinateMapper** mapper) = 0;

	protected:
		~ISensor() = default;
	};

	using GetDefaultSensorFunction = HRESULT(WINAPI*)(ISensor** sensor);
}
