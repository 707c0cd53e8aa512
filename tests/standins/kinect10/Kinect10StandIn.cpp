// A stand-in for the first-generation depth sensor's runtime: one scripted sensor
// whose frames, skeletons and failures the tests set through the StandIn* exports.
#include <cstring>
#include <deque>
#include <string>
#include <vector>
#include "engine/media/kinectv1/KinectV1Runtime.h"

using namespace brx::kinect1;

namespace
{
	struct Stream
	{
		int imageType = -1;
		int resolution = -1;
		DWORD frameFlags = 0;
		HANDLE event = nullptr;
		std::deque<std::vector<uint8_t>> frames;
		uint32_t width = 0;
		uint32_t height = 0;
		std::vector<uint8_t> current;
	};

	struct State
	{
		int sensorCount = 1;
		std::string failing;
		DWORD initFlags = 0;
		bool initialized = false;
		Stream color;
		Stream depth;
		HANDLE skeletonEvent = nullptr;
		DWORD trackingFlags = 0;
		std::deque<SkeletonFrame> skeletonFrames;
		DWORD trackedIds[2] = {};
		LONG elevation = 0;
		LONG sentElevation = 1000;
	};

	State g_state;

	HANDLE const ColorStream = reinterpret_cast<HANDLE>(0x10);
	HANDLE const DepthStream = reinterpret_cast<HANDLE>(0x20);

	bool Fails(const char* call)
	{
		return g_state.failing == call;
	}

	Stream* StreamOf(HANDLE handle)
	{
		return handle == ColorStream ? &g_state.color : handle == DepthStream ? &g_state.depth : nullptr;
	}

	void Push(Stream& stream, const void* data, const uint32_t width, const uint32_t height, const uint32_t bytesPerPixel)
	{
		const auto* bytes = static_cast<const uint8_t*>(data);
		stream.frames.emplace_back(bytes, bytes + static_cast<size_t>(width) * height * bytesPerPixel);
		stream.width = width;
		stream.height = height;
		if (stream.event)
		{
			::SetEvent(stream.event);
		}
	}

	class Sensor final : public ISensor
	{
	public:
		ULONG Release() override { return 0; }

		HRESULT Initialize(const DWORD flags) override
		{
			if (Fails("Initialize"))
			{
				return E_FAIL;
			}
			g_state.initFlags = flags;
			g_state.initialized = true;
			return S_OK;
		}

		void Shutdown() override
		{
			g_state.initialized = false;
			g_state.color.event = nullptr;
			g_state.depth.event = nullptr;
			g_state.skeletonEvent = nullptr;
		}

		HRESULT ImageStreamOpen(const int imageType, const int resolution, const DWORD frameFlags, DWORD, const HANDLE event, HANDLE* stream) override
		{
			if (!g_state.initialized || Fails("ImageStreamOpen"))
			{
				return E_FAIL;
			}
			Stream& target = imageType == ImageColor ? g_state.color : g_state.depth;
			target.imageType = imageType;
			target.resolution = resolution;
			target.frameFlags = frameFlags;
			target.event = event;
			*stream = imageType == ImageColor ? ColorStream : DepthStream;
			return S_OK;
		}

		HRESULT ImageStreamSetFrameFlags(const HANDLE stream, const DWORD frameFlags) override
		{
			Stream* target = StreamOf(stream);
			if (!target)
			{
				return E_INVALIDARG;
			}
			target->frameFlags = frameFlags;
			return S_OK;
		}

		HRESULT ImageStreamGetNextFrame(const HANDLE stream, DWORD, ImageFrame* frame) override
		{
			Stream* source = StreamOf(stream);
			if (!source || source->frames.empty() || Fails("ImageStreamGetNextFrame"))
			{
				return E_FAIL;
			}
			source->current = std::move(source->frames.front());
			source->frames.pop_front();
			if (source->frames.empty())
			{
				::ResetEvent(source->event);
			}
			const uint32_t bytesPerPixel = source == &g_state.color ? 4 : 2;
			*frame = ImageFrame{ source->imageType, source->resolution, 0, source->width, source->height,
				source->width * bytesPerPixel, source->current.data() };
			return S_OK;
		}

		HRESULT ImageStreamReleaseFrame(const HANDLE stream, const ImageFrame*) override
		{
			return StreamOf(stream) && !Fails("ImageStreamReleaseFrame") ? S_OK : E_FAIL;
		}

		HRESULT SkeletonTrackingEnable(const HANDLE event, const DWORD flags) override
		{
			if (Fails("SkeletonTrackingEnable"))
			{
				return E_FAIL;
			}
			g_state.skeletonEvent = event;
			g_state.trackingFlags = flags;
			return S_OK;
		}

		HRESULT SkeletonGetNextFrame(DWORD, SkeletonFrame* frame) override
		{
			if (g_state.skeletonFrames.empty())
			{
				return E_FAIL;
			}
			*frame = g_state.skeletonFrames.front();
			g_state.skeletonFrames.pop_front();
			return S_OK;
		}

		HRESULT TransformSmooth(SkeletonFrame*, const void*) override { return S_OK; }

		HRESULT SkeletonSetTrackedSkeletons(const DWORD trackingIds[2]) override
		{
			g_state.trackedIds[0] = trackingIds[0];
			g_state.trackedIds[1] = trackingIds[1];
			return S_OK;
		}

		HRESULT CameraElevationGetAngle(LONG* degrees) override
		{
			*degrees = g_state.elevation;
			return S_OK;
		}

		HRESULT CameraElevationSetAngle(const LONG degrees) override
		{
			g_state.sentElevation = degrees;
			g_state.elevation = degrees;
			return S_OK;
		}

		HRESULT AccelerometerGetCurrentReading(Vector4* reading) override
		{
			if (Fails("AccelerometerGetCurrentReading"))
			{
				return E_FAIL;
			}
			*reading = Vector4{ 0.0f, -1.0f, 0.25f, 0.0f };
			return S_OK;
		}
	};

	Sensor g_sensor;
}

extern "C"
{
	__declspec(dllexport) HRESULT WINAPI NuiGetSensorCount(int* count)
	{
		*count = g_state.sensorCount;
		return S_OK;
	}

	__declspec(dllexport) HRESULT WINAPI NuiCreateSensorByIndex(const int index, ISensor** sensor)
	{
		if (index < 0 || index >= g_state.sensorCount)
		{
			return E_FAIL;
		}
		*sensor = &g_sensor;
		return S_OK;
	}

	// Script exports, called by the tests only.

	__declspec(dllexport) void StandInReset(const int sensorCount)
	{
		g_state = State();
		g_state.sensorCount = sensorCount;
	}

	// The named sensor call fails from now on; an empty name fails none.
	__declspec(dllexport) void StandInFail(const char* call)
	{
		g_state.failing = call ? call : "";
	}

	__declspec(dllexport) void StandInPushColorFrame(const uint8_t* bgrx, const uint32_t width, const uint32_t height)
	{
		Push(g_state.color, bgrx, width, height, 4);
	}

	__declspec(dllexport) void StandInPushDepthFrame(const uint16_t* depth, const uint32_t width, const uint32_t height)
	{
		Push(g_state.depth, depth, width, height, 2);
	}

	// One skeleton frame with a tracked body of that id at each position (x, y, z in metres).
	__declspec(dllexport) void StandInPushSkeletons(const float* positions, const uint32_t* ids, const int count)
	{
		SkeletonFrame frame = {};
		for (int i = 0; i < count && i < SkeletonCount; ++i)
		{
			SkeletonData& skeleton = frame.skeletons[i];
			skeleton.trackingState = Tracked;
			skeleton.trackingId = ids[i];
			skeleton.position = Vector4{ positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2], 1.0f };
			for (int j = 0; j < JointCount; ++j)
			{
				skeleton.joints[j] = skeleton.position;
				skeleton.joints[j].y += 0.01f * static_cast<float>(j);
				skeleton.jointStates[j] = j % 3;
			}
		}
		g_state.skeletonFrames.push_back(frame);
		if (g_state.skeletonEvent)
		{
			::SetEvent(g_state.skeletonEvent);
		}
	}

	// What the sensor was asked for: 0 init flags, 1 colour resolution, 2 depth resolution,
	// 3 depth image type, 4 depth frame flags, 5 tracking flags, 6 last elevation sent,
	// 7 and 8 the tracked ids, 9 whether the sensor is initialised.
	__declspec(dllexport) long long StandInQuery(const int what)
	{
		switch (what)
		{
		case 0: return g_state.initFlags;
		case 1: return g_state.color.resolution;
		case 2: return g_state.depth.resolution;
		case 3: return g_state.depth.imageType;
		case 4: return g_state.depth.frameFlags;
		case 5: return g_state.trackingFlags;
		case 6: return g_state.sentElevation;
		case 7: return g_state.trackedIds[0];
		case 8: return g_state.trackedIds[1];
		case 9: return g_state.initialized ? 1 : 0;
		default: return -1;
		}
	}
}
