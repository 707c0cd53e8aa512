// A stand-in for the second-generation depth sensor's runtime: one scripted sensor
// whose frames, bodies, availability and failures the tests set through the StandIn* exports.
#include <cstring>
#include <deque>
#include <string>
#include <vector>
#include "engine/media/kinectv2/KinectV2Runtime.h"

using namespace brx::kinect2;

namespace
{
	constexpr int SourceCount = 6;

	struct Pushed
	{
		int width = 0;
		int height = 0;
		std::vector<uint8_t> bytes;
		float angle = 0;
		float confidence = 0;
	};

	struct BodyScript
	{
		bool tracked = false;
		float x = 0, y = 0, z = 0;
	};

	struct State
	{
		bool sensor = true;
		bool available = true;
		bool opened = false;
		std::string failing;
		bool paused[SourceCount] = {};
		bool readerOpen[SourceCount] = {};
		std::deque<Pushed> frames[SourceCount];
		BodyScript bodies[BodyCount];
	};

	State g_state;

	bool Fails(const std::string& call)
	{
		return g_state.failing == call;
	}

	class Body final : public IBody
	{
	public:
		explicit Body(const int index) : m_index(index) {}

		ULONG Release() override { return 0; }

		HRESULT GetIsTracked(BOOLEAN* tracked) override
		{
			*tracked = g_state.bodies[m_index].tracked ? TRUE : FALSE;
			return S_OK;
		}

		HRESULT GetJoints(const UINT capacity, Joint* joints) override
		{
			const BodyScript& body = g_state.bodies[m_index];
			for (UINT j = 0; j < capacity && j < static_cast<UINT>(JointCount); ++j)
			{
				joints[j] = Joint{ static_cast<int>(j), { body.x, body.y + 0.1f * static_cast<float>(j), body.z }, static_cast<int>(j % 3) };
			}
			return S_OK;
		}

		HRESULT GetHandStates(int* left, int* right) override
		{
			*left = 2;
			*right = 3;
			return S_OK;
		}

		HRESULT GetHandConfidences(int* left, int* right) override
		{
			*left = ConfidenceHigh;
			*right = 0;
			return S_OK;
		}

		HRESULT GetLean(ImagePoint* lean) override
		{
			*lean = ImagePoint{ 0.5f, -0.25f };
			return S_OK;
		}

	private:
		int m_index;
	};

	Body g_bodies[BodyCount] = { Body(0), Body(1), Body(2), Body(3), Body(4), Body(5) };

	class Frame final : public IFrame
	{
	public:
		Pushed data;

		ULONG Release() override
		{
			delete this;
			return 0;
		}

		HRESULT GetSize(int* width, int* height) override
		{
			*width = data.width;
			*height = data.height;
			return S_OK;
		}

		HRESULT GetDepthRange(uint16_t* nearest, uint16_t* farthest) override
		{
			*nearest = 500;
			*farthest = 4500;
			return S_OK;
		}

		HRESULT CopyFrameData(const UINT bytes, void* buffer) override
		{
			if (bytes != data.bytes.size() || Fails("CopyFrameData"))
			{
				return E_INVALIDARG;
			}
			std::memcpy(buffer, data.bytes.data(), bytes);
			return S_OK;
		}

		HRESULT CopyConvertedToRgba(const UINT bytes, uint8_t* buffer) override
		{
			return CopyFrameData(bytes, buffer);
		}

		HRESULT GetAndRefreshBodyData(const UINT capacity, IBody** bodies) override
		{
			for (UINT i = 0; i < capacity && i < static_cast<UINT>(BodyCount); ++i)
			{
				bodies[i] = &g_bodies[i];
			}
			return S_OK;
		}

		HRESULT GetBeam(float* angle, float* confidence) override
		{
			*angle = data.angle;
			*confidence = data.confidence;
			return S_OK;
		}
	};

	class Reader final : public IFrameReader
	{
	public:
		explicit Reader(const int source) : m_source(source) {}

		ULONG Release() override { return 0; }

		HRESULT SetIsPaused(const BOOLEAN paused) override
		{
			if (Fails("SetIsPaused"))
			{
				return E_FAIL;
			}
			g_state.paused[m_source] = paused != FALSE;
			return S_OK;
		}

		HRESULT AcquireLatestFrame(IFrame** frame) override
		{
			auto& queue = g_state.frames[m_source];
			if (queue.empty() || g_state.paused[m_source] || !g_state.available)
			{
				return E_PENDING;
			}
			auto* made = new Frame();
			made->data = std::move(queue.back());
			queue.clear();
			*frame = made;
			return S_OK;
		}

	private:
		int m_source;
	};

	Reader g_readers[SourceCount] = { Reader(0), Reader(1), Reader(2), Reader(3), Reader(4), Reader(5) };

	class Mapper final : public ICoordinateMapper
	{
	public:
		ULONG Release() override { return 0; }

		// Simple pinhole projections, enough to tell the two spaces apart.
		HRESULT MapCameraPointToColorSpace(const CameraSpacePoint point, ImagePoint* color) override
		{
			*color = ImagePoint{ 960 + point.x * 1000 / point.z, 540 - point.y * 1000 / point.z };
			return S_OK;
		}

		HRESULT MapCameraPointToDepthSpace(const CameraSpacePoint point, ImagePoint* depth) override
		{
			*depth = ImagePoint{ 256 + point.x * 360 / point.z, 212 - point.y * 360 / point.z };
			return S_OK;
		}
	};

	Mapper g_mapper;

	class Sensor final : public ISensor
	{
	public:
		ULONG Release() override { return 0; }

		HRESULT Open() override
		{
			if (Fails("Open"))
			{
				return E_FAIL;
			}
			g_state.opened = true;
			return S_OK;
		}

		HRESULT Close() override
		{
			g_state.opened = false;
			return S_OK;
		}

		HRESULT GetIsAvailable(BOOLEAN* available) override
		{
			*available = g_state.available ? TRUE : FALSE;
			return S_OK;
		}

		HRESULT OpenReader(const int source, IFrameReader** reader) override
		{
			if (source < 0 || source >= SourceCount || Fails("OpenReader" + std::to_string(source)))
			{
				return E_FAIL;
			}
			g_state.readerOpen[source] = true;
			*reader = &g_readers[source];
			return S_OK;
		}

		HRESULT GetCoordinateMapper(ICoordinateMapper** mapper) override
		{
			*mapper = &g_mapper;
			return S_OK;
		}
	};

	Sensor g_sensor;

	void Push(const int source, const void* bytes, const size_t size, const int width, const int height)
	{
		Pushed frame;
		frame.width = width;
		frame.height = height;
		const auto* begin = static_cast<const uint8_t*>(bytes);
		frame.bytes.assign(begin, begin + size);
		g_state.frames[source].push_back(std::move(frame));
	}
}

extern "C"
{
	__declspec(dllexport) HRESULT WINAPI GetDefaultKinectSensor(ISensor** sensor)
	{
		if (!g_state.sensor)
		{
			return E_FAIL;
		}
		*sensor = &g_sensor;
		return S_OK;
	}

	// Script exports, called by the tests only.

	__declspec(dllexport) void StandInReset(const int hasSensor)
	{
		g_state = State();
		g_state.sensor = hasSensor != 0;
	}

	// The named call fails from now on ("Open", "OpenReader<source>", "SetIsPaused", "CopyFrameData"); empty fails none.
	__declspec(dllexport) void StandInFail(const char* call)
	{
		g_state.failing = call ? call : "";
	}

	// Plugged in or out.
	__declspec(dllexport) void StandInSetAvailable(const int available)
	{
		g_state.available = available != 0;
	}

	// A frame of a source with pixels: colour RGBA, depth and infrared uint16, body index uint8.
	__declspec(dllexport) void StandInPushFrame(const int source, const void* bytes, const uint32_t size, const int width, const int height)
	{
		Push(source, bytes, size, width, height);
	}

	__declspec(dllexport) void StandInPushBeam(const float angle, const float confidence)
	{
		Pushed frame;
		frame.angle = angle;
		frame.confidence = confidence;
		g_state.frames[SourceAudioBeam].push_back(frame);
	}

	// A body frame; the body in the slot is tracked at (x, y, z) or, with tracked 0, not tracked.
	__declspec(dllexport) void StandInSetBody(const int slot, const int tracked, const float x, const float y, const float z)
	{
		g_state.bodies[slot] = BodyScript{ tracked != 0, x, y, z };
	}

	__declspec(dllexport) void StandInPushBodyFrame()
	{
		g_state.frames[SourceBody].push_back(Pushed());
	}

	// 1 when the source's reader is paused, 0 when running, -1 when never opened.
	__declspec(dllexport) int StandInPaused(const int source)
	{
		return g_state.readerOpen[source] ? (g_state.paused[source] ? 1 : 0) : -1;
	}

	__declspec(dllexport) int StandInOpened()
	{
		return g_state.opened ? 1 : 0;
	}
}
