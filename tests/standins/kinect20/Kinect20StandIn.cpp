// A stand-in for the second-generation depth sensor's runtime: one scripted sensor whose frames,
// bodies, availability and failures the tests set through the StandIn* exports.
// Its objects are built the C way from the runtime's own layout - a table of __stdcall function
// pointers per interface, filled by slot, each taking the object first - and it shares no
// declaration with the engine, so a wrong slot, convention or argument in the engine fails a test.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>
#include <windows.h>

namespace
{
	// The script's stream numbers.
	enum Stream : int
	{
		// Stream numbers index every per-stream array in the state and are the suffix of the
		// scripted reader failures, so Color is 0, Depth 1, BodyIndex 2, Body 3, Infrared 4 and
		// Audio 5; "OpenReader3" fails the body reader.
		Color,
		Depth,
		BodyIndex,
		Body,
		Infrared,
		Audio,
		StreamCount,
	};

	// Body-data calls must pass exactly this many slots, and GetAndRefreshBodyData rejects any
	// other capacity.
	constexpr UINT BodyCount = 6;

	// GetJoints rejects any capacity other than this count.
	constexpr UINT JointCount = 25;

	// The only converted format CopyConverted accepts; any other value returns E_INVALIDARG.
	constexpr int ColorFormatRgba = 1;

	// Passed by value to the mapper methods, so its 12-byte size decides how many bytes the caller
	// pushes on the __stdcall stack.
	struct CameraPoint
	{
		float X, Y, Z;
	};

	struct SpacePoint
	{
		float X, Y;
	};

	// Filled as an array by GetJoints; the 20-byte stride must match the caller's records or every
	// joint after the first is misread.
	struct JointRecord
	{
		int32_t JointType;
		CameraPoint Position;
		int32_t TrackingState;
	};

	static_assert(sizeof(CameraPoint) == 12 && offsetof(CameraPoint, Z) == 8);
	static_assert(sizeof(SpacePoint) == 8 && offsetof(SpacePoint, Y) == 4);
	static_assert(sizeof(JointRecord) == 20 && offsetof(JointRecord, Position) == 4 && offsetof(JointRecord, TrackingState) == 16);

	// One scripted frame. Image streams use the size and bytes, and the audio chain uses the angle
	// and confidence.
	struct Pushed
	{
		int width = 0;
		int height = 0;
		std::vector<uint8_t> bytes;
		float angle = 0;
		float confidence = 0;
	};

	// Every object handed out: the table first, as the runtime's callers read it.
	struct Object
	{
		// Must stay first: callers treat the object pointer as a pointer to its table.
		const void* table;
		// The stream number for sources, readers and frames, and the slot number 0-5 for the
		// lasting bodies.
		int stream = 0;
		// True only for heap objects from Make; Release deletes only these.
		bool made = false;
		// This object's own count, kept apart from the global total in State.
		LONG references = 0;
		Pushed data;
	};

	// Standard layout makes offsetof valid here and keeps the table pointer at the object's
	// address, where the caller's calls find it.
	static_assert(std::is_standard_layout_v<Object> && offsetof(Object, table) == 0);

	struct BodyScript
	{
		bool tracked = false;
		float x = 0, y = 0, z = 0;
	};

	struct State
	{
		// When false, the exported sensor getter fails with E_FAIL.
		bool sensor = true;
		// When false, no reader hands out a frame and the sensor reports itself unavailable.
		bool available = true;
		bool opened = false;
		// The single call name that fails, compared exactly by Fails.
		std::string failing;
		bool paused[StreamCount] = {};
		// Set by OpenReader, so StandInPaused can tell a reader never opened from one running.
		bool readerOpen[StreamCount] = {};
		// Pushed frames per stream. A reader takes only the newest and drops the rest.
		std::deque<Pushed> frames[StreamCount];
		// Read on every call by the body objects, so a script change also shows through bodies
		// already handed out.
		BodyScript bodies[BodyCount];
		// References the caller holds now, over all objects.
		LONG references = 0;
		// The first slot reached that the caller must never call: interface * 100 + slot.
		int unexpected = 0;
	};

	// The one script shared by every object and every export; StandInReset replaces it wholesale.
	State g_state;

	// Exact string match, so "OpenReader" alone fails no reader; the stream number must follow it.
	bool Fails(const std::string& call)
	{
		return g_state.failing == call;
	}

	// Interfaces, for telling which one an unexpected call reached.
	enum Interface : int
	{
		// Numbered from 1 so that interface * 100 + slot is never 0, which StandInUnexpectedCall
		// reserves for "nothing unexpected".
		SensorInterface = 1,
		FrameSourceInterface,
		BodySourceInterface,
		AudioSourceInterface,
		ReaderInterface,
		ColorFrameInterface,
		ValuesFrameInterface,
		DepthFrameInterface,
		BodyInterface,
		MapperInterface,
		BeamListInterface,
		BeamFrameInterface,
		SubFrameInterface,
	};

	// A slot the engine has no reason to call; its real shape does not matter, as reaching it is the fault.
	using Never = HRESULT(STDMETHODCALLTYPE*)(Object* This);

	// Each unused slot gets its own instance, so the recorded code names the slot.
	// Unexpected<BodyInterface, 13> records 9 * 100 + 13 = 913.
	template <Interface Kind, int Slot>
	HRESULT STDMETHODCALLTYPE Unexpected(Object*)
	{
		// Only the first stray call is kept; later ones still return E_NOTIMPL but leave the code
		// alone.
		if (g_state.unexpected == 0)
		{
			g_state.unexpected = Kind * 100 + Slot;
		}
		return E_NOTIMPL;
	}

	struct UnknownTable
	{
		HRESULT(STDMETHODCALLTYPE* QueryInterface)(Object* This, REFIID iid, void** object);
		ULONG(STDMETHODCALLTYPE* AddRef)(Object* This);
		ULONG(STDMETHODCALLTYPE* Release)(Object* This);
	};

	// Slots the engine must not call are still declared, as Never, so the used members keep their
	// runtime offsets, which the BRX_SLOT checks below pin.
	struct SensorTable
	{
		// The three IUnknown slots open every table, at 0, 1 and 2.
		UnknownTable unknown;
		Never SubscribeIsAvailableChanged;
		Never UnsubscribeIsAvailableChanged;
		Never GetIsAvailableChangedEventData;
		HRESULT(STDMETHODCALLTYPE* Open)(Object* This);
		HRESULT(STDMETHODCALLTYPE* Close)(Object* This);
		Never get_IsOpen;
		HRESULT(STDMETHODCALLTYPE* get_IsAvailable)(Object* This, BOOLEAN* available);
		HRESULT(STDMETHODCALLTYPE* get_ColorFrameSource)(Object* This, Object** source);
		HRESULT(STDMETHODCALLTYPE* get_DepthFrameSource)(Object* This, Object** source);
		HRESULT(STDMETHODCALLTYPE* get_BodyFrameSource)(Object* This, Object** source);
		HRESULT(STDMETHODCALLTYPE* get_BodyIndexFrameSource)(Object* This, Object** source);
		HRESULT(STDMETHODCALLTYPE* get_InfraredFrameSource)(Object* This, Object** source);
		Never get_LongExposureInfraredFrameSource;
		HRESULT(STDMETHODCALLTYPE* get_AudioSource)(Object* This, Object** source);
		Never OpenMultiSourceFrameReader;
		HRESULT(STDMETHODCALLTYPE* get_CoordinateMapper)(Object* This, Object** mapper);
	};

	// The colour, depth, body-index and infrared sources.
	struct FrameSourceTable
	{
		UnknownTable unknown;
		Never SubscribeFrameCaptured;
		Never UnsubscribeFrameCaptured;
		Never GetFrameCapturedEventData;
		Never get_IsActive;
		HRESULT(STDMETHODCALLTYPE* OpenReader)(Object* This, Object** reader);
	};

	struct BodySourceTable
	{
		UnknownTable unknown;
		Never SubscribeFrameCaptured;
		Never UnsubscribeFrameCaptured;
		Never GetFrameCapturedEventData;
		Never get_IsActive;
		HRESULT(STDMETHODCALLTYPE* get_BodyCount)(Object* This, INT32* count);
		HRESULT(STDMETHODCALLTYPE* OpenReader)(Object* This, Object** reader);
	};

	struct AudioSourceTable
	{
		UnknownTable unknown;
		Never SubscribeFrameCaptured;
		Never UnsubscribeFrameCaptured;
		Never GetFrameCapturedEventData;
		Never get_KinectSensor;
		Never get_IsActive;
		Never get_SubFrameLengthInBytes;
		Never get_SubFrameDuration;
		Never get_MaxSubFrameCount;
		HRESULT(STDMETHODCALLTYPE* OpenReader)(Object* This, Object** reader);
	};

	// Every reader kind; the audio reader's slot 6 (AcquireLatestBeamFrames) hands out a frame list.
	struct ReaderTable
	{
		UnknownTable unknown;
		Never SubscribeFrameArrived;
		Never UnsubscribeFrameArrived;
		Never GetFrameArrivedEventData;
		HRESULT(STDMETHODCALLTYPE* AcquireLatestFrame)(Object* This, Object** frame);
		Never get_IsPaused;
		HRESULT(STDMETHODCALLTYPE* put_IsPaused)(Object* This, BOOLEAN paused);
	};

	struct DescriptionTable
	{
		UnknownTable unknown;
		HRESULT(STDMETHODCALLTYPE* get_Width)(Object* This, int* width);
		HRESULT(STDMETHODCALLTYPE* get_Height)(Object* This, int* height);
	};

	struct ColorFrameTable
	{
		UnknownTable unknown;
		Never get_RawColorImageFormat;
		HRESULT(STDMETHODCALLTYPE* get_FrameDescription)(Object* This, Object** description);
		Never CopyRawFrameDataToArray;
		Never AccessRawUnderlyingBuffer;
		HRESULT(STDMETHODCALLTYPE* CopyConvertedFrameDataToArray)(Object* This, UINT capacity, BYTE* data, int format);
	};

	// Body-index and infrared frames; the capacity counts values (bytes, 16-bit values).
	struct ValuesFrameTable
	{
		UnknownTable unknown;
		HRESULT(STDMETHODCALLTYPE* CopyFrameDataToArray)(Object* This, UINT capacity, void* data);
		Never AccessUnderlyingBuffer;
		HRESULT(STDMETHODCALLTYPE* get_FrameDescription)(Object* This, Object** description);
	};

	struct DepthFrameTable
	{
		UnknownTable unknown;
		HRESULT(STDMETHODCALLTYPE* CopyFrameDataToArray)(Object* This, UINT capacity, void* data);
		Never AccessUnderlyingBuffer;
		HRESULT(STDMETHODCALLTYPE* get_FrameDescription)(Object* This, Object** description);
		Never get_RelativeTime;
		Never get_DepthFrameSource;
		HRESULT(STDMETHODCALLTYPE* get_DepthMinReliableDistance)(Object* This, USHORT* millimetres);
		HRESULT(STDMETHODCALLTYPE* get_DepthMaxReliableDistance)(Object* This, USHORT* millimetres);
	};

	struct BodyFrameTable
	{
		UnknownTable unknown;
		HRESULT(STDMETHODCALLTYPE* GetAndRefreshBodyData)(Object* This, UINT capacity, Object** bodies);
	};

	struct BodyTable
	{
		UnknownTable unknown;
		HRESULT(STDMETHODCALLTYPE* GetJoints)(Object* This, UINT capacity, JointRecord* joints);
		Never GetJointOrientations;
		Never get_Engaged;
		Never GetExpressionDetectionResults;
		Never GetActivityDetectionResults;
		Never GetAppearanceDetectionResults;
		HRESULT(STDMETHODCALLTYPE* get_HandLeftState)(Object* This, int* state);
		HRESULT(STDMETHODCALLTYPE* get_HandLeftConfidence)(Object* This, int* confidence);
		HRESULT(STDMETHODCALLTYPE* get_HandRightState)(Object* This, int* state);
		HRESULT(STDMETHODCALLTYPE* get_HandRightConfidence)(Object* This, int* confidence);
		Never get_ClippedEdges;
		Never get_TrackingId;
		HRESULT(STDMETHODCALLTYPE* get_IsTracked)(Object* This, BOOLEAN* tracked);
		Never get_IsRestricted;
		HRESULT(STDMETHODCALLTYPE* get_Lean)(Object* This, SpacePoint* lean);
	};

	struct MapperTable
	{
		UnknownTable unknown;
		Never SubscribeCoordinateMappingChanged;
		Never UnsubscribeCoordinateMappingChanged;
		Never GetCoordinateMappingChangedEventData;
		HRESULT(STDMETHODCALLTYPE* MapCameraPointToDepthSpace)(Object* This, CameraPoint point, SpacePoint* depth);
		HRESULT(STDMETHODCALLTYPE* MapCameraPointToColorSpace)(Object* This, CameraPoint point, SpacePoint* color);
	};

	struct BeamListTable
	{
		UnknownTable unknown;
		Never get_BeamCount;
		HRESULT(STDMETHODCALLTYPE* OpenAudioBeamFrame)(Object* This, UINT32 index, Object** frame);
	};

	struct BeamFrameTable
	{
		UnknownTable unknown;
		Never get_AudioSource;
		Never get_Duration;
		Never get_AudioBeam;
		Never get_SubFrameCount;
		HRESULT(STDMETHODCALLTYPE* GetSubFrame)(Object* This, UINT32 index, Object** subFrame);
	};

	struct SubFrameTable
	{
		UnknownTable unknown;
		Never get_FrameLengthInBytes;
		Never get_Duration;
		HRESULT(STDMETHODCALLTYPE* get_BeamAngle)(Object* This, float* angle);
		HRESULT(STDMETHODCALLTYPE* get_BeamAngleConfidence)(Object* This, float* confidence);
	};

	// Each method at the runtime's slot: QueryInterface, AddRef and Release are 0-2 everywhere.
#define BRX_SLOT(table, method, slot) \
	static_assert(offsetof(table, method) == (slot) * sizeof(void*), #table "." #method " is not at slot " #slot)

	// Each check compares the member's offset with slot * pointer size; on a 64-bit build Open at
	// slot 6 must sit at byte 48, and a table member added or dropped breaks the build here.
	BRX_SLOT(SensorTable, unknown.QueryInterface, 0);
	BRX_SLOT(SensorTable, unknown.AddRef, 1);
	BRX_SLOT(SensorTable, unknown.Release, 2);
	BRX_SLOT(SensorTable, SubscribeIsAvailableChanged, 3);
	BRX_SLOT(SensorTable, Open, 6);
	BRX_SLOT(SensorTable, Close, 7);
	BRX_SLOT(SensorTable, get_IsOpen, 8);
	BRX_SLOT(SensorTable, get_IsAvailable, 9);
	BRX_SLOT(SensorTable, get_ColorFrameSource, 10);
	BRX_SLOT(SensorTable, get_DepthFrameSource, 11);
	BRX_SLOT(SensorTable, get_BodyFrameSource, 12);
	BRX_SLOT(SensorTable, get_BodyIndexFrameSource, 13);
	BRX_SLOT(SensorTable, get_InfraredFrameSource, 14);
	BRX_SLOT(SensorTable, get_LongExposureInfraredFrameSource, 15);
	BRX_SLOT(SensorTable, get_AudioSource, 16);
	BRX_SLOT(SensorTable, OpenMultiSourceFrameReader, 17);
	BRX_SLOT(SensorTable, get_CoordinateMapper, 18);
	BRX_SLOT(FrameSourceTable, get_IsActive, 6);
	BRX_SLOT(FrameSourceTable, OpenReader, 7);
	BRX_SLOT(BodySourceTable, get_BodyCount, 7);
	BRX_SLOT(BodySourceTable, OpenReader, 8);
	BRX_SLOT(AudioSourceTable, get_KinectSensor, 6);
	BRX_SLOT(AudioSourceTable, get_MaxSubFrameCount, 10);
	BRX_SLOT(AudioSourceTable, OpenReader, 11);
	BRX_SLOT(ReaderTable, AcquireLatestFrame, 6);
	BRX_SLOT(ReaderTable, get_IsPaused, 7);
	BRX_SLOT(ReaderTable, put_IsPaused, 8);
	BRX_SLOT(DescriptionTable, get_Width, 3);
	BRX_SLOT(DescriptionTable, get_Height, 4);
	BRX_SLOT(ColorFrameTable, get_FrameDescription, 4);
	BRX_SLOT(ColorFrameTable, CopyConvertedFrameDataToArray, 7);
	BRX_SLOT(ValuesFrameTable, CopyFrameDataToArray, 3);
	BRX_SLOT(ValuesFrameTable, get_FrameDescription, 5);
	BRX_SLOT(DepthFrameTable, CopyFrameDataToArray, 3);
	BRX_SLOT(DepthFrameTable, get_FrameDescription, 5);
	BRX_SLOT(DepthFrameTable, get_DepthMinReliableDistance, 8);
	BRX_SLOT(DepthFrameTable, get_DepthMaxReliableDistance, 9);
	BRX_SLOT(BodyFrameTable, GetAndRefreshBodyData, 3);
	BRX_SLOT(BodyTable, GetJoints, 3);
	BRX_SLOT(BodyTable, get_HandLeftState, 9);
	BRX_SLOT(BodyTable, get_HandLeftConfidence, 10);
	BRX_SLOT(BodyTable, get_HandRightState, 11);
	BRX_SLOT(BodyTable, get_HandRightConfidence, 12);
	BRX_SLOT(BodyTable, get_IsTracked, 15);
	BRX_SLOT(BodyTable, get_Lean, 17);
	BRX_SLOT(MapperTable, MapCameraPointToDepthSpace, 6);
	BRX_SLOT(MapperTable, MapCameraPointToColorSpace, 7);
	BRX_SLOT(BeamListTable, OpenAudioBeamFrame, 4);
	BRX_SLOT(BeamFrameTable, GetSubFrame, 7);
	BRX_SLOT(SubFrameTable, get_BeamAngle, 5);
	BRX_SLOT(SubFrameTable, get_BeamAngleConfidence, 6);

#undef BRX_SLOT

	// IUnknown, shared by every object.

	ULONG STDMETHODCALLTYPE AddRef(Object* This)
	{
		// Every AddRef also counts globally, so StandInReferences sums over all objects, lasting
		// and made.
		++g_state.references;
		return static_cast<ULONG>(++This->references);
	}

	ULONG STDMETHODCALLTYPE Release(Object* This)
	{
		--g_state.references;
		// Lasting objects are never deleted; for them the count only records what the caller
		// holds.
		const LONG left = --This->references;
		if (left == 0 && This->made)
		{
			delete This;
		}
		return static_cast<ULONG>(left);
	}

	HRESULT STDMETHODCALLTYPE QueryInterface(Object* This, REFIID iid, void** object)
	{
		if (!object)
		{
			return E_POINTER;
		}
		// Only IUnknown is answered; any other interface id fails and nulls the out pointer.
		if (IsEqualIID(iid, IID_IUnknown))
		{
			AddRef(This);
			*object = This;
			return S_OK;
		}
		*object = nullptr;
		return E_NOINTERFACE;
	}

	constexpr UnknownTable Unknown = { QueryInterface, AddRef, Release };

	// An object that lives as long as the stand-in: the sensor, the mapper, the readers, the bodies.
	Object Lasting(const void* table, const int stream = 0)
	{
		// Value-initialised, so the count is zero and made is false until Make sets it.
		Object object{};
		object.table = table;
		object.stream = stream;
		return object;
	}

	// A new object with one reference, the caller's.
	Object* Make(const void* table, const int stream, Pushed data = {})
	{
		// Starts from the same fields as a lasting object, then marks it deletable and gives the
		// caller its first reference.
		auto* made = new Object(Lasting(table, stream));
		made->made = true;
		made->data = std::move(data);
		AddRef(made);
		return made;
	}

	// A lasting object handed out with a new reference.
	Object* Share(Object& object)
	{
		// The object is not copied: every caller gets the same address, so identity checks such as
		// the one in GetAndRefreshBodyData work.
		AddRef(&object);
		return &object;
	}

	// Descriptions.

	HRESULT STDMETHODCALLTYPE GetWidth(Object* This, int* width)
	{
		*width = This->data.width;
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE GetHeight(Object* This, int* height)
	{
		*height = This->data.height;
		return S_OK;
	}

	constexpr DescriptionTable Description = { Unknown, GetWidth, GetHeight };

	HRESULT STDMETHODCALLTYPE GetFrameDescription(Object* This, Object** description)
	{
		// The description carries only the frame's size and is a new object on each call, which
		// the caller must release.
		Pushed size;
		size.width = This->data.width;
		size.height = This->data.height;
		*description = Make(&Description, This->stream, std::move(size));
		return S_OK;
	}

	// Frames. Each copy takes exactly the frame's value count, as the runtime does.

	HRESULT CopyValues(const Object& frame, const UINT capacity, const size_t valueSize, void* data)
	{
		// The copy succeeds only when the caller's capacity equals width * height and the pushed
		// bytes match that count times the value size. For a 4 x 3 depth frame the capacity must
		// be 12 and the bytes 24.
		const Pushed& pushed = frame.data;
		const auto count = static_cast<size_t>(pushed.width) * static_cast<size_t>(pushed.height);
		// A scripted "CopyFrameData" failure, a null buffer, or a pushed frame whose byte count
		// disagrees with its size all return E_INVALIDARG without copying.
		if (Fails("CopyFrameData") || !data || capacity != count || pushed.bytes.size() != count * valueSize)
		{
			return E_INVALIDARG;
		}
		std::memcpy(data, pushed.bytes.data(), pushed.bytes.size());
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE CopyConverted(Object* This, const UINT capacity, BYTE* data, const int format)
	{
		// The colour capacity is in bytes, four per RGBA pixel. 48 bytes becomes a count of 12
		// pixels for a 4 x 3 frame, and 50 is rejected before the division.
		if (format != ColorFormatRgba || capacity % 4 != 0)
		{
			return E_INVALIDARG;
		}
		return CopyValues(*This, capacity / 4, 4, data);
	}

	HRESULT STDMETHODCALLTYPE CopyFrameData(Object* This, const UINT capacity, void* data)
	{
		// Body-index frames hold one byte per value; depth and infrared, which share this method,
		// hold two.
		return CopyValues(*This, capacity, This->stream == BodyIndex ? 1 : 2, data);
	}

	HRESULT STDMETHODCALLTYPE GetDepthMin(Object*, USHORT* millimetres)
	{
		*millimetres = 500;
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE GetDepthMax(Object*, USHORT* millimetres)
	{
		*millimetres = 4500;
		return S_OK;
	}

	constexpr ColorFrameTable ColorFrame = {
		Unknown,
		Unexpected<ColorFrameInterface, 3>,
		GetFrameDescription,
		Unexpected<ColorFrameInterface, 5>,
		Unexpected<ColorFrameInterface, 6>,
		CopyConverted,
	};

	constexpr ValuesFrameTable ValuesFrame = { Unknown, CopyFrameData, Unexpected<ValuesFrameInterface, 4>, GetFrameDescription };

	// The reliable depth range is fixed at 500 to 4500 millimetres, whatever frame was pushed.
	constexpr DepthFrameTable DepthFrame = {
		Unknown,
		CopyFrameData,
		Unexpected<DepthFrameInterface, 4>,
		GetFrameDescription,
		Unexpected<DepthFrameInterface, 6>,
		Unexpected<DepthFrameInterface, 7>,
		GetDepthMin,
		GetDepthMax,
	};

	// Bodies: lasting objects, the same one in a slot on every refresh.

	HRESULT STDMETHODCALLTYPE GetJoints(Object* This, const UINT capacity, JointRecord* joints)
	{
		if (capacity != JointCount || !joints)
		{
			return E_INVALIDARG;
		}
		// The body's slot, kept in its stream field, picks its script entry.
		const BodyScript& body = g_state.bodies[This->stream];
		for (UINT j = 0; j < JointCount; ++j)
		{
			// All joints share the scripted x and z. Joint j sits 0.1 * j above the body's y, and
			// its tracking state cycles 0, 1, 2: joint 4 is at y + 0.4 with state 1.
			joints[j] = JointRecord{ static_cast<int32_t>(j), { body.x, body.y + 0.1f * static_cast<float>(j), body.z }, static_cast<int32_t>(j % 3) };
		}
		return S_OK;
	}

	template <int Value>
	HRESULT STDMETHODCALLTYPE GetHandValue(Object*, int* value)
	{
		*value = Value;
		return S_OK;
	}

	// Reads the live script, so StandInSetBody changes the answer for bodies the caller already
	// holds.
	HRESULT STDMETHODCALLTYPE GetIsTracked(Object* This, BOOLEAN* tracked)
	{
		*tracked = g_state.bodies[This->stream].tracked ? TRUE : FALSE;
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE GetLean(Object*, SpacePoint* lean)
	{
		*lean = SpacePoint{ 0.5f, -0.25f };
		return S_OK;
	}

	// Hands: left open (2) with high confidence (1), right closed (3) with low confidence (0).
	constexpr BodyTable BodyObject = {
		Unknown,
		GetJoints,
		Unexpected<BodyInterface, 4>,
		Unexpected<BodyInterface, 5>,
		Unexpected<BodyInterface, 6>,
		Unexpected<BodyInterface, 7>,
		Unexpected<BodyInterface, 8>,
		GetHandValue<2>,
		GetHandValue<1>,
		GetHandValue<3>,
		GetHandValue<0>,
		Unexpected<BodyInterface, 13>,
		Unexpected<BodyInterface, 14>,
		GetIsTracked,
		Unexpected<BodyInterface, 16>,
		GetLean,
	};

	// The body's slot is kept in the stream field.
	Object g_bodies[BodyCount] = {
		Lasting(&BodyObject, 0), Lasting(&BodyObject, 1), Lasting(&BodyObject, 2), Lasting(&BodyObject, 3), Lasting(&BodyObject, 4), Lasting(&BodyObject, 5),
	};

	HRESULT STDMETHODCALLTYPE GetAndRefreshBodyData(Object*, const UINT capacity, Object** bodies)
	{
		// A wrong capacity or null array fails before any slot is touched.
		if (capacity != BodyCount || !bodies)
		{
			return E_INVALIDARG;
		}
		for (UINT i = 0; i < BodyCount; ++i)
		{
			// Every entry is checked before any is filled, so a bad array gains no references. A
			// non-null entry must be the body this slot handed out before.
			if (bodies[i] && bodies[i] != &g_bodies[i])
			{
				return E_INVALIDARG;
			}
		}
		for (UINT i = 0; i < BodyCount; ++i)
		{
			// Only empty entries get a new reference. A first call with all six null adds six
			// references, and a repeat with the array already filled adds none.
			if (!bodies[i])
			{
				bodies[i] = Share(g_bodies[i]);
			}
		}
		return S_OK;
	}

	constexpr BodyFrameTable BodyFrame = { Unknown, GetAndRefreshBodyData };

	// The audio-beam chain: one beam with one sub-frame.

	HRESULT STDMETHODCALLTYPE GetBeamAngle(Object* This, float* angle)
	{
		*angle = This->data.angle;
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE GetBeamAngleConfidence(Object* This, float* confidence)
	{
		*confidence = This->data.confidence;
		return S_OK;
	}

	constexpr SubFrameTable SubFrame = {
		Unknown,
		Unexpected<SubFrameInterface, 3>,
		Unexpected<SubFrameInterface, 4>,
		GetBeamAngle,
		GetBeamAngleConfidence,
	};

	HRESULT STDMETHODCALLTYPE GetSubFrame(Object* This, const UINT32 index, Object** subFrame)
	{
		// There is one sub-frame, so only index 0 succeeds.
		if (index != 0 || !subFrame)
		{
			return E_INVALIDARG;
		}
		*subFrame = Make(&SubFrame, Audio, This->data);
		return S_OK;
	}

	constexpr BeamFrameTable BeamFrame = {
		Unknown,
		Unexpected<BeamFrameInterface, 3>,
		Unexpected<BeamFrameInterface, 4>,
		Unexpected<BeamFrameInterface, 5>,
		Unexpected<BeamFrameInterface, 6>,
		GetSubFrame,
	};

	HRESULT STDMETHODCALLTYPE OpenAudioBeamFrame(Object* This, const UINT32 index, Object** frame)
	{
		// There is one beam, so only index 0 succeeds. The beam frame copies the list's data and
		// hands it on to its sub-frame.
		if (index != 0 || !frame)
		{
			return E_INVALIDARG;
		}
		*frame = Make(&BeamFrame, Audio, This->data);
		return S_OK;
	}

	constexpr BeamListTable BeamList = { Unknown, Unexpected<BeamListInterface, 3>, OpenAudioBeamFrame };

	// Readers: lasting, one per stream.

	const void* const FrameTables[StreamCount] = { &ColorFrame, &DepthFrame, &ValuesFrame, &BodyFrame, &ValuesFrame, &BeamList };

	HRESULT STDMETHODCALLTYPE AcquireLatestFrame(Object* This, Object** frame)
	{
		// The reader's stream number picks its queue, its pause flag and the table for the frame
		// it makes.
		auto& queue = g_state.frames[This->stream];
		// A paused reader, an unavailable sensor or an empty queue all yield E_PENDING, and the
		// queued frames wait untouched.
		if (queue.empty() || g_state.paused[This->stream] || !g_state.available)
		{
			return E_PENDING;
		}
		*frame = Make(FrameTables[This->stream], This->stream, std::move(queue.back()));
		queue.clear();
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE PutIsPaused(Object* This, const BOOLEAN paused)
	{
		// A scripted "SetIsPaused" failure leaves the pause flag as it was.
		if (Fails("SetIsPaused"))
		{
			return E_FAIL;
		}
		g_state.paused[This->stream] = paused != FALSE;
		return S_OK;
	}

	constexpr ReaderTable Reader = {
		Unknown,
		Unexpected<ReaderInterface, 3>,
		Unexpected<ReaderInterface, 4>,
		Unexpected<ReaderInterface, 5>,
		AcquireLatestFrame,
		Unexpected<ReaderInterface, 7>,
		PutIsPaused,
	};

	// One lasting reader per stream, in stream order, so OpenReader can index by the source's
	// stream.
	Object g_readers[StreamCount] = {
		Lasting(&Reader, Color), Lasting(&Reader, Depth), Lasting(&Reader, BodyIndex), Lasting(&Reader, Body), Lasting(&Reader, Infrared), Lasting(&Reader, Audio),
	};

	// Sources: a new one on every request, each opening its stream's reader.

	HRESULT STDMETHODCALLTYPE OpenReader(Object* This, Object** reader)
	{
		// The failure name carries the stream number, so "OpenReader1" fails only depth.
		if (Fails("OpenReader" + std::to_string(This->stream)))
		{
			return E_FAIL;
		}
		// Marks the stream as opened for StandInPaused before sharing its lasting reader; a failed
		// open leaves it unmarked.
		g_state.readerOpen[This->stream] = true;
		*reader = Share(g_readers[This->stream]);
		return S_OK;
	}

	// Reports six, the same count GetAndRefreshBodyData demands.
	HRESULT STDMETHODCALLTYPE GetBodyCount(Object*, INT32* count)
	{
		*count = BodyCount;
		return S_OK;
	}

	constexpr FrameSourceTable FrameSource = {
		Unknown,
		Unexpected<FrameSourceInterface, 3>,
		Unexpected<FrameSourceInterface, 4>,
		Unexpected<FrameSourceInterface, 5>,
		Unexpected<FrameSourceInterface, 6>,
		OpenReader,
	};

	constexpr BodySourceTable BodySource = {
		Unknown,
		Unexpected<BodySourceInterface, 3>,
		Unexpected<BodySourceInterface, 4>,
		Unexpected<BodySourceInterface, 5>,
		Unexpected<BodySourceInterface, 6>,
		GetBodyCount,
		OpenReader,
	};

	constexpr AudioSourceTable AudioSource = {
		Unknown,
		Unexpected<AudioSourceInterface, 3>,
		Unexpected<AudioSourceInterface, 4>,
		Unexpected<AudioSourceInterface, 5>,
		Unexpected<AudioSourceInterface, 6>,
		Unexpected<AudioSourceInterface, 7>,
		Unexpected<AudioSourceInterface, 8>,
		Unexpected<AudioSourceInterface, 9>,
		Unexpected<AudioSourceInterface, 10>,
		OpenReader,
	};

	// Each request makes a new source holding the stream number, which OpenReader later uses to
	// pick the reader.
	template <Stream Kind>
	HRESULT STDMETHODCALLTYPE GetSource(Object*, Object** source)
	{
		// Body and audio have their own tables; colour, depth, body index and infrared share
		// FrameSource.
		const void* const table = Kind == Body ? static_cast<const void*>(&BodySource)
			: Kind == Audio ? static_cast<const void*>(&AudioSource)
			: static_cast<const void*>(&FrameSource);
		*source = Make(table, Kind);
		return S_OK;
	}

	// Simple pinhole projections, enough to tell the two spaces apart.
	HRESULT STDMETHODCALLTYPE MapToDepth(Object*, const CameraPoint point, SpacePoint* depth)
	{
		*depth = SpacePoint{ 256 + point.X * 360 / point.Z, 212 - point.Y * 360 / point.Z };
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE MapToColor(Object*, const CameraPoint point, SpacePoint* color)
	{
		*color = SpacePoint{ 960 + point.X * 1000 / point.Z, 540 - point.Y * 1000 / point.Z };
		return S_OK;
	}

	// The two projections differ in centre and scale. The camera point (0.5, 0.25, 2) maps to
	// depth (346, 167) and colour (1210, 415); a larger Y gives a smaller row.
	constexpr MapperTable Mapper = {
		Unknown,
		Unexpected<MapperInterface, 3>,
		Unexpected<MapperInterface, 4>,
		Unexpected<MapperInterface, 5>,
		MapToDepth,
		MapToColor,
	};

	// Lasting, so every mapper request returns the same object with one more reference.
	Object g_mapper = Lasting(&Mapper);

	// The sensor.

	HRESULT STDMETHODCALLTYPE Open(Object*)
	{
		// A scripted "Open" failure leaves the sensor closed, which StandInOpened reports.
		if (Fails("Open"))
		{
			return E_FAIL;
		}
		g_state.opened = true;
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE Close(Object*)
	{
		// Close cannot be scripted to fail.
		g_state.opened = false;
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE GetIsAvailable(Object*, BOOLEAN* available)
	{
		*available = g_state.available ? TRUE : FALSE;
		return S_OK;
	}

	// Unlike the sources, the mapper is shared rather than made anew.
	HRESULT STDMETHODCALLTYPE GetCoordinateMapper(Object*, Object** mapper)
	{
		*mapper = Share(g_mapper);
		return S_OK;
	}

	// Sources are filled in the runtime's slot order: colour, depth, body, body index, infrared,
	// then audio at 16 after the unused slot 15.
	constexpr SensorTable Sensor = {
		Unknown,
		Unexpected<SensorInterface, 3>,
		Unexpected<SensorInterface, 4>,
		Unexpected<SensorInterface, 5>,
		Open,
		Close,
		Unexpected<SensorInterface, 8>,
		GetIsAvailable,
		GetSource<Color>,
		GetSource<Depth>,
		GetSource<Body>,
		GetSource<BodyIndex>,
		GetSource<Infrared>,
		Unexpected<SensorInterface, 15>,
		GetSource<Audio>,
		Unexpected<SensorInterface, 17>,
		GetCoordinateMapper,
	};

	// Lasting, so each call of the exported getter adds a reference to this one object.
	Object g_sensor = Lasting(&Sensor);

	void Push(const int stream, const void* bytes, const size_t size, const int width, const int height)
	{
		Pushed frame;
		frame.width = width;
		frame.height = height;
		const auto* begin = static_cast<const uint8_t*>(bytes);
		// Copies the caller's bytes, so the test's buffer may be freed at once. The width and
		// height are kept for the copy-size checks.
		frame.bytes.assign(begin, begin + size);
		g_state.frames[stream].push_back(std::move(frame));
	}
}

extern "C"
{
	__declspec(dllexport) HRESULT WINAPI GetDefaultKinectSensor(Object** sensor)
	{
		// A null out pointer is checked before the sensor flag.
		if (!sensor)
		{
			return E_POINTER;
		}
		// With no sensor scripted nothing is handed out and no reference is added.
		if (!g_state.sensor)
		{
			return E_FAIL;
		}
		*sensor = Share(g_sensor);
		return S_OK;
	}

	// Script exports, called by the tests only.

	__declspec(dllexport) void StandInReset(const int hasSensor)
	{
		// Replacing the state clears frames, failures, pause flags, bodies and the global count.
		// The lasting objects keep their own counts outside it, so those are zeroed below.
		g_state = State();
		g_state.sensor = hasSensor != 0;
		g_sensor.references = 0;
		g_mapper.references = 0;
		for (Object& reader : g_readers)
		{
			reader.references = 0;
		}
		for (Object& body : g_bodies)
		{
			body.references = 0;
		}
	}

	// The named call fails from now on ("Open", "OpenReader<stream>", "SetIsPaused", "CopyFrameData"); empty fails none.
	__declspec(dllexport) void StandInFail(const char* call)
	{
		// A null name is treated as empty. Each call replaces the previous failure, so only one
		// call fails at a time.
		g_state.failing = call ? call : "";
	}

	// Plugged in or out.
	__declspec(dllexport) void StandInSetAvailable(const int available)
	{
		g_state.available = available != 0;
	}

	// A frame of a stream with pixels: colour RGBA, depth and infrared uint16, body index uint8.
	__declspec(dllexport) void StandInPushFrame(const int stream, const void* bytes, const uint32_t size, const int width, const int height)
	{
		// The byte count must equal width * height times the value size (4 for colour, 2 for depth
		// and infrared, 1 for body index), or the frame is later refused when copied.
		Push(stream, bytes, size, width, height);
	}

	__declspec(dllexport) void StandInPushBeam(const float angle, const float confidence)
	{
		// A beam frame has no pixels; only its angle and confidence travel down to the sub-frame.
		Pushed frame;
		frame.angle = angle;
		frame.confidence = confidence;
		g_state.frames[Audio].push_back(frame);
	}

	// A body frame; the body in the slot is tracked at (x, y, z) or, with tracked 0, not tracked.
	__declspec(dllexport) void StandInSetBody(const int slot, const int tracked, const float x, const float y, const float z)
	{
		// Only the script changes here; the caller sees it after the next body frame, through
		// GetJoints and GetIsTracked.
		g_state.bodies[slot] = BodyScript{ tracked != 0, x, y, z };
	}

	__declspec(dllexport) void StandInPushBodyFrame()
	{
		// An empty frame is enough: it only lets the body reader succeed, since the body data come
		// from the script.
		g_state.frames[Body].push_back(Pushed());
	}

	// 1 when the stream's reader is paused, 0 when running, -1 when never opened.
	__declspec(dllexport) int StandInPaused(const int stream)
	{
		// The flag is -1 until OpenReader succeeds for the stream after the last reset.
		return g_state.readerOpen[stream] ? (g_state.paused[stream] ? 1 : 0) : -1;
	}

	__declspec(dllexport) int StandInOpened()
	{
		return g_state.opened ? 1 : 0;
	}

	// References the caller holds now on all objects handed out.
	__declspec(dllexport) int StandInReferences()
	{
		// Zero once the caller has released everything it was given since the reset.
		return static_cast<int>(g_state.references);
	}

	// 0, or the first slot called that the caller has no reason to call (interface * 100 + slot).
	__declspec(dllexport) int StandInUnexpectedCall()
	{
		return g_state.unexpected;
	}
}
