// A stand-in for the first-generation depth sensor's runtime: one scripted sensor
// whose frames, skeletons and failures the tests set through the StandIn* exports.
// It shares no declaration with the engine: its objects are tables of function pointers
// filled by slot number, each stdcall with the object first, and its records are laid out
// on their own, so an engine that calls a wrong slot, convention or layout fails here.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>
#include <windows.h>

namespace
{
	constexpr int SkeletonCount = 6;
	constexpr int JointCount = 20;
	constexpr int ImageColor = 1;
	constexpr int SkeletonTracked = 2;

	// Forward-declared so ImageFrameRecord can carry a Texture pointer before the texture's table
	// and fields are defined.
	struct Texture;

#pragma pack(push, 8)
	struct Vector4Record
	{
		float x, y, z, w;
	};

	struct ViewAreaRecord
	{
		int digitalZoom;
		LONG centerX;
		LONG centerY;
	};

	struct ImageFrameRecord
	{
		LARGE_INTEGER timestamp;
		DWORD frameNumber;
		int imageType;
		int resolution;
		Texture* texture;
		DWORD frameFlags;
		ViewAreaRecord viewArea;
	};

	struct LockedRectRecord
	{
		INT pitch;
		INT size;
		BYTE* bits;
	};

	struct SurfaceDescRecord
	{
		UINT width;
		UINT height;
	};

	struct SkeletonRecord
	{
		int trackingState;
		DWORD trackingId;
		DWORD enrollmentIndex;
		DWORD userIndex;
		Vector4Record position;
		Vector4Record joints[JointCount];
		int jointStates[JointCount];
		DWORD qualityFlags;
	};
#pragma pack(pop)

#pragma pack(push, 16)
	struct SkeletonFrameRecord
	{
		LARGE_INTEGER timestamp;
		DWORD frameNumber;
		DWORD flags;
		Vector4Record floorClipPlane;
		Vector4Record normalToGravity;
		SkeletonRecord skeletons[SkeletonCount];
	};
#pragma pack(pop)

	// Selects the 64-bit expectations below; pointer size moves every field that follows a
	// pointer.
	constexpr bool Wide = sizeof(void*) == 8;
	// On 64-bit: timestamp 0, frameNumber 8, imageType 12, resolution 16, padding to 24 for the
	// texture pointer, frameFlags 32, a 12-byte viewArea at 36, total 48. On 32-bit the pointer
	// sits at 20 with no padding, giving 24, 28 and 40.
	static_assert(sizeof(ImageFrameRecord) == (Wide ? 48 : 40));
	static_assert(offsetof(ImageFrameRecord, texture) == (Wide ? 24 : 20));
	static_assert(offsetof(ImageFrameRecord, frameFlags) == (Wide ? 32 : 24));
	static_assert(offsetof(ImageFrameRecord, viewArea) == (Wide ? 36 : 28));
	static_assert(sizeof(LockedRectRecord) == (Wide ? 16 : 12));
	static_assert(offsetof(LockedRectRecord, bits) == 8);
	static_assert(sizeof(SurfaceDescRecord) == 8);
	// Four 4-byte fields end at 16, position takes 16 bytes, 20 joints of 16 bytes run 32 to 352,
	// 20 states of 4 bytes run to 432, and qualityFlags ends the record at 436.
	static_assert(sizeof(SkeletonRecord) == 436);
	static_assert(offsetof(SkeletonRecord, position) == 16);
	static_assert(offsetof(SkeletonRecord, joints) == 32);
	static_assert(offsetof(SkeletonRecord, jointStates) == 352);
	static_assert(offsetof(SkeletonRecord, qualityFlags) == 432);
	// Header fields end at 16, two 16-byte vectors reach 48, and six 436-byte skeletons add 2616
	// for 2664; that is a multiple of the 8-byte timestamp alignment, so no tail padding is added.
	static_assert(sizeof(SkeletonFrameRecord) == 2664);
	static_assert(offsetof(SkeletonFrameRecord, floorClipPlane) == 16);
	static_assert(offsetof(SkeletonFrameRecord, skeletons) == 48);

	struct Sensor;

	// The sensor's table, one pointer a slot. Slots the engine does not use stay null, so a
	// call to one of them fails at once.
	struct SensorTable
	{
		HRESULT(STDMETHODCALLTYPE* queryInterface)(Sensor* This, REFIID iid, void** object);
		ULONG(STDMETHODCALLTYPE* addRef)(Sensor* This);
		ULONG(STDMETHODCALLTYPE* release)(Sensor* This);
		HRESULT(STDMETHODCALLTYPE* initialize)(Sensor* This, DWORD flags);
		void(STDMETHODCALLTYPE* shutdown)(Sensor* This);
		HRESULT(STDMETHODCALLTYPE* setFrameEndEvent)(Sensor* This, HANDLE event, DWORD flag);
		HRESULT(STDMETHODCALLTYPE* imageStreamOpen)(Sensor* This, int imageType, int resolution, DWORD frameFlags, DWORD frameLimit, HANDLE event, HANDLE* stream);
		HRESULT(STDMETHODCALLTYPE* imageStreamSetImageFrameFlags)(Sensor* This, HANDLE stream, DWORD frameFlags);
		HRESULT(STDMETHODCALLTYPE* imageStreamGetImageFrameFlags)(Sensor* This, HANDLE stream, DWORD* frameFlags);
		HRESULT(STDMETHODCALLTYPE* imageStreamGetNextFrame)(Sensor* This, HANDLE stream, DWORD wait, ImageFrameRecord* frame);
		HRESULT(STDMETHODCALLTYPE* imageStreamReleaseFrame)(Sensor* This, HANDLE stream, ImageFrameRecord* frame);
		void* slot11;
		void* slot12;
		void* slot13;
		HRESULT(STDMETHODCALLTYPE* cameraElevationSetAngle)(Sensor* This, LONG degrees);
		HRESULT(STDMETHODCALLTYPE* cameraElevationGetAngle)(Sensor* This, LONG* degrees);
		HRESULT(STDMETHODCALLTYPE* skeletonTrackingEnable)(Sensor* This, HANDLE event, DWORD flags);
		HRESULT(STDMETHODCALLTYPE* skeletonTrackingDisable)(Sensor* This);
		HRESULT(STDMETHODCALLTYPE* skeletonSetTrackedSkeletons)(Sensor* This, DWORD* ids);
		HRESULT(STDMETHODCALLTYPE* skeletonGetNextFrame)(Sensor* This, DWORD wait, SkeletonFrameRecord* frame);
		HRESULT(STDMETHODCALLTYPE* transformSmooth)(Sensor* This, SkeletonFrameRecord* frame, const void* parameters);
		void* slot21;
		void* slot22;
		void* slot23;
		void* slot24;
		void* slot25;
		void* slot26;
		void* slot27;
		void* slot28;
		void* slot29;
		void* slot30;
		void* slot31;
		void* slot32;
		HRESULT(STDMETHODCALLTYPE* accelerometerGetCurrentReading)(Sensor* This, Vector4Record* reading);
		void* slot34;
		void* slot35;
		void* slot36;
	};

	struct TextureTable
	{
		HRESULT(STDMETHODCALLTYPE* queryInterface)(Texture* This, REFIID iid, void** object);
		ULONG(STDMETHODCALLTYPE* addRef)(Texture* This);
		ULONG(STDMETHODCALLTYPE* release)(Texture* This);
		int(STDMETHODCALLTYPE* bufferLen)(Texture* This);
		int(STDMETHODCALLTYPE* pitch)(Texture* This);
		HRESULT(STDMETHODCALLTYPE* lockRect)(Texture* This, UINT level, LockedRectRecord* locked, RECT* rect, DWORD flags);
		HRESULT(STDMETHODCALLTYPE* getLevelDesc)(Texture* This, UINT level, SurfaceDescRecord* desc);
		HRESULT(STDMETHODCALLTYPE* unlockRect)(Texture* This, UINT level);
	};

	// The runtime's slot numbers, checked against the tables' layout.
#define BRX_SLOT(Table, member, slot) static_assert(offsetof(Table, member) == (slot) * sizeof(void*), #Table "::" #member " is not slot " #slot)
	// Each check turns a misplaced member into a compile error, for example an extra placeholder
	// before cameraElevationSetAngle would move it off slot 14.
	BRX_SLOT(SensorTable, queryInterface, 0);
	BRX_SLOT(SensorTable, addRef, 1);
	BRX_SLOT(SensorTable, release, 2);
	BRX_SLOT(SensorTable, initialize, 3);
	BRX_SLOT(SensorTable, shutdown, 4);
	BRX_SLOT(SensorTable, setFrameEndEvent, 5);
	BRX_SLOT(SensorTable, imageStreamOpen, 6);
	BRX_SLOT(SensorTable, imageStreamSetImageFrameFlags, 7);
	BRX_SLOT(SensorTable, imageStreamGetImageFrameFlags, 8);
	BRX_SLOT(SensorTable, imageStreamGetNextFrame, 9);
	BRX_SLOT(SensorTable, imageStreamReleaseFrame, 10);
	BRX_SLOT(SensorTable, cameraElevationSetAngle, 14);
	BRX_SLOT(SensorTable, cameraElevationGetAngle, 15);
	BRX_SLOT(SensorTable, skeletonTrackingEnable, 16);
	BRX_SLOT(SensorTable, skeletonTrackingDisable, 17);
	BRX_SLOT(SensorTable, skeletonSetTrackedSkeletons, 18);
	BRX_SLOT(SensorTable, skeletonGetNextFrame, 19);
	BRX_SLOT(SensorTable, transformSmooth, 20);
	BRX_SLOT(SensorTable, accelerometerGetCurrentReading, 33);
	// Pinning the last placeholder to slot 36 fixes the table at 37 pointers, which the size check
	// after the list confirms.
	BRX_SLOT(SensorTable, slot36, 36);
	BRX_SLOT(TextureTable, queryInterface, 0);
	BRX_SLOT(TextureTable, addRef, 1);
	BRX_SLOT(TextureTable, release, 2);
	BRX_SLOT(TextureTable, bufferLen, 3);
	BRX_SLOT(TextureTable, pitch, 4);
	BRX_SLOT(TextureTable, lockRect, 5);
	BRX_SLOT(TextureTable, getLevelDesc, 6);
	BRX_SLOT(TextureTable, unlockRect, 7);
#undef BRX_SLOT
	static_assert(sizeof(SensorTable) == 37 * sizeof(void*));
	static_assert(sizeof(TextureTable) == 8 * sizeof(void*));

	struct Sensor
	{
		// The first and only member, so a Sensor* is what the engine reads its table pointer
		// through.
		const SensorTable* table;
	};

	// A stream's frame texture; the frame owns its one reference.
	struct Texture
	{
		const TextureTable* table;
		// Starts at the one reference the frame owns; ReleaseFrame expects exactly 1 when the
		// frame comes back.
		LONG references = 1;
		// Set while the engine holds a frame of this stream; GetNextFrame, LockRect and
		// ReleaseFrame check it to count misuses.
		bool handedOut = false;
		// Set by LockRect and cleared by UnlockRect or ReleaseFrame; a second lock or an unlock
		// without a lock is a misuse.
		bool locked = false;
	};

	// Rows are handed out with padding, so a reader that ignores the pitch reads it.
	constexpr uint32_t RowPadding = 12;
	// Fills the trailing RowPadding bytes of each row in Push.
	constexpr uint8_t PaddingByte = 0xCD;

	struct Stream
	{
		// Stays -1 until ImageStreamOpen selects this stream, which is what StandInQuery reports
		// for a stream never opened.
		int imageType = -1;
		int resolution = -1;
		DWORD frameFlags = 0;
		// Signalled by Push while frames are queued and reset by GetNextFrame once the queue
		// drains.
		HANDLE event = nullptr;
		// Pushed frames, already padded to the stream's pitch, taken oldest first.
		std::deque<std::vector<uint8_t>> frames;
		uint32_t width = 0;
		uint32_t height = 0;
		uint32_t bytesPerPixel = 0;
		DWORD frameNumber = 0;
		// The frame last taken; LockRect hands out a pointer into it, so the next GetNextFrame
		// replaces the bytes behind that pointer.
		std::vector<uint8_t> current;
		Texture texture;
	};

	struct State
	{
		int sensorCount = 1;
		// Names the one call that fails; Fails compares it exactly, so only one call name can be
		// failing at a time.
		std::string failing;
		DWORD initFlags = 0;
		bool initialized = false;
		// Counts references handed out by NuiCreateSensorByIndex, QueryInterface and AddRef, less
		// those released.
		LONG sensorReferences = 0;
		// Every misuse of a frame or texture adds one; the tests read it through StandInQuery(11).
		int misuses = 0;
		Stream color;
		Stream depth;
		HANDLE skeletonEvent = nullptr;
		DWORD trackingFlags = 0;
		std::deque<SkeletonFrameRecord> skeletonFrames;
		DWORD trackedIds[2] = {};
		LONG elevation = 0;
		// Written only by SetAngle and read back by StandInQuery(6).
		LONG sentElevation = 1000;
	};

	State g_state;

	// Fixed values, not pointers: StreamOf matches them exactly and any other handle maps to no
	// stream.
	HANDLE const ColorStream = reinterpret_cast<HANDLE>(0x10);
	HANDLE const DepthStream = reinterpret_cast<HANDLE>(0x20);

	constexpr GUID UnknownId = { 0x00000000, 0x0000, 0x0000, { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };

	bool Fails(const char* call)
	{
		return g_state.failing == call;
	}

	Stream* StreamOf(HANDLE handle)
	{
		// Maps a stream handle back to its stream; an unknown handle gives null, which the callers
		// treat as a failed or misused call.
		return handle == ColorStream ? &g_state.color : handle == DepthStream ? &g_state.depth : nullptr;
	}

	Stream* StreamOf(const Texture* texture)
	{
		// Finds the owning stream by comparing against the two embedded textures, so a texture
		// pointer that is neither gives null.
		return texture == &g_state.color.texture ? &g_state.color : texture == &g_state.depth.texture ? &g_state.depth : nullptr;
	}

	uint32_t PitchOf(const Stream& stream)
	{
		// One row of pixels plus the padding: a 640-wide colour frame at 4 bytes gives 2560 + 12 =
		// 2572.
		return stream.width * stream.bytesPerPixel + RowPadding;
	}

	// The size passed on the last push becomes the stream's size for every queued frame, since
	// width, height and bytes per pixel are stored once per stream.
	void Push(Stream& stream, const void* data, const uint32_t width, const uint32_t height, const uint32_t bytesPerPixel)
	{
		stream.width = width;
		stream.height = height;
		stream.bytesPerPixel = bytesPerPixel;
		const auto* bytes = static_cast<const uint8_t*>(data);
		const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
		// The whole buffer starts as padding, so only the pixel part of each row is overwritten;
		// for 640x480 colour that is 2572 * 480 = 1,234,560 bytes, with 12 padding bytes at the
		// end of each row.
		std::vector<uint8_t> padded(static_cast<size_t>(PitchOf(stream)) * height, PaddingByte);
		for (uint32_t y = 0; y < height; ++y)
		{
			// The source is read densely, with rows of rowBytes; the destination row starts at y
			// times the pitch.
			std::memcpy(padded.data() + static_cast<size_t>(y) * PitchOf(stream), bytes + y * rowBytes, rowBytes);
		}
		stream.frames.push_back(std::move(padded));
		// Signals only if the stream was opened with an event and not shut down since.
		if (stream.event)
		{
			::SetEvent(stream.event);
		}
	}

	// Sensor slots.

	HRESULT STDMETHODCALLTYPE SensorQueryInterface(Sensor* This, REFIID iid, void** object)
	{
		if (!object)
		{
			return E_POINTER;
		}
		*object = nullptr;
		// Only UnknownId is answered; any other id clears the output and returns E_NOINTERFACE.
		if (!IsEqualGUID(iid, UnknownId))
		{
			return E_NOINTERFACE;
		}
		*object = This;
		// A successful query counts as a sensor reference, like AddRef.
		++g_state.sensorReferences;
		return S_OK;
	}

	ULONG STDMETHODCALLTYPE SensorAddRef(Sensor*)
	{
		return static_cast<ULONG>(++g_state.sensorReferences);
	}

	// A reset between the tests' steps forgets the references held: never below 0.
	ULONG STDMETHODCALLTYPE SensorRelease(Sensor*)
	{
		if (g_state.sensorReferences > 0)
		{
			--g_state.sensorReferences;
		}
		return static_cast<ULONG>(g_state.sensorReferences);
	}

	HRESULT STDMETHODCALLTYPE SensorInitialize(Sensor*, const DWORD flags)
	{
		if (Fails("Initialize"))
		{
			return E_FAIL;
		}
		g_state.initFlags = flags;
		g_state.initialized = true;
		return S_OK;
	}

	// Clears the events so later pushes signal nothing; queued frames and the reference count are
	// kept.
	void STDMETHODCALLTYPE SensorShutdown(Sensor*)
	{
		g_state.initialized = false;
		g_state.color.event = nullptr;
		g_state.depth.event = nullptr;
		g_state.skeletonEvent = nullptr;
	}

	// Any image type other than ImageColor opens the depth stream. The frame limit is ignored, and
	// opening again overwrites the settings and event.
	HRESULT STDMETHODCALLTYPE SensorImageStreamOpen(Sensor*, const int imageType, const int resolution, const DWORD frameFlags, DWORD, const HANDLE event, HANDLE* stream)
	{
		if (!g_state.initialized || Fails("ImageStreamOpen"))
		{
			return E_FAIL;
		}
		// Reopening a stream keeps its queued frames and frame number.
		Stream& target = imageType == ImageColor ? g_state.color : g_state.depth;
		target.imageType = imageType;
		target.resolution = resolution;
		target.frameFlags = frameFlags;
		target.event = event;
		*stream = imageType == ImageColor ? ColorStream : DepthStream;
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE SensorImageStreamSetImageFrameFlags(Sensor*, const HANDLE stream, const DWORD frameFlags)
	{
		Stream* target = StreamOf(stream);
		if (!target)
		{
			return E_INVALIDARG;
		}
		target->frameFlags = frameFlags;
		return S_OK;
	}

	// The wait time is ignored: an empty queue fails at once, and a named failure fails even with
	// frames queued.
	HRESULT STDMETHODCALLTYPE SensorImageStreamGetNextFrame(Sensor*, const HANDLE stream, DWORD, ImageFrameRecord* frame)
	{
		Stream* source = StreamOf(stream);
		if (!source || source->frames.empty() || Fails("ImageStreamGetNextFrame"))
		{
			return E_FAIL;
		}
		// Taking a frame while the last one is still out is counted as a misuse, but the call
		// still succeeds.
		if (source->texture.handedOut)
		{
			++g_state.misuses;
		}
		source->current = std::move(source->frames.front());
		source->frames.pop_front();
		// Keeps the event in step with the queue: it stays signalled only while frames remain.
		if (source->frames.empty())
		{
			::ResetEvent(source->event);
		}
		source->texture.handedOut = true;
		*frame = ImageFrameRecord{};
		// Uses the number before it is incremented: the first frame has timestamp 1000 and number
		// 1, the second 1001 and 2.
		frame->timestamp.QuadPart = 1000 + source->frameNumber;
		frame->frameNumber = ++source->frameNumber;
		frame->imageType = source->imageType;
		frame->resolution = source->resolution;
		frame->texture = &source->texture;
		frame->frameFlags = source->frameFlags;
		return S_OK;
	}

	// The frame comes back with its texture unlocked and still referenced.
	HRESULT STDMETHODCALLTYPE SensorImageStreamReleaseFrame(Sensor*, const HANDLE stream, ImageFrameRecord* frame)
	{
		Stream* source = StreamOf(stream);
		// Misuse covers an unknown stream, a missing or foreign frame, a frame not handed out, a
		// texture left locked, and extra references still held.
		if (!source || !frame || frame->texture != &source->texture || !source->texture.handedOut || source->texture.locked || source->texture.references != 1)
		{
			++g_state.misuses;
		}
		// Even after a misuse, a known stream is returned to its idle state so the next frame is
		// not counted again.
		if (source)
		{
			source->texture.handedOut = false;
			source->texture.locked = false;
		}
		// The release is undone even when the named failure makes the call return E_FAIL.
		return source && !Fails("ImageStreamReleaseFrame") ? S_OK : E_FAIL;
	}

	HRESULT STDMETHODCALLTYPE SensorCameraElevationSetAngle(Sensor*, const LONG degrees)
	{
		g_state.sentElevation = degrees;
		g_state.elevation = degrees;
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE SensorCameraElevationGetAngle(Sensor*, LONG* degrees)
	{
		*degrees = g_state.elevation;
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE SensorSkeletonTrackingEnable(Sensor*, const HANDLE event, const DWORD flags)
	{
		if (Fails("SkeletonTrackingEnable"))
		{
			return E_FAIL;
		}
		g_state.skeletonEvent = event;
		g_state.trackingFlags = flags;
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE SensorSkeletonTrackingDisable(Sensor*)
	{
		g_state.skeletonEvent = nullptr;
		g_state.trackingFlags = 0;
		return S_OK;
	}

	// Reads exactly two ids from the caller's array.
	HRESULT STDMETHODCALLTYPE SensorSkeletonSetTrackedSkeletons(Sensor*, DWORD* ids)
	{
		g_state.trackedIds[0] = ids[0];
		g_state.trackedIds[1] = ids[1];
		return S_OK;
	}

	// The wait time is ignored; frames come back in push order, each once, and the event is not
	// reset when the queue drains.
	HRESULT STDMETHODCALLTYPE SensorSkeletonGetNextFrame(Sensor*, DWORD, SkeletonFrameRecord* frame)
	{
		if (g_state.skeletonFrames.empty())
		{
			return E_FAIL;
		}
		*frame = g_state.skeletonFrames.front();
		g_state.skeletonFrames.pop_front();
		return S_OK;
	}

	// Leaves the frame as it came, so the engine's smoothed skeletons equal the pushed ones.
	HRESULT STDMETHODCALLTYPE SensorTransformSmooth(Sensor*, SkeletonFrameRecord*, const void*)
	{
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE SensorAccelerometerGetCurrentReading(Sensor*, Vector4Record* reading)
	{
		if (Fails("AccelerometerGetCurrentReading"))
		{
			return E_FAIL;
		}
		*reading = Vector4Record{ 0.0f, -1.0f, 0.25f, 0.0f };
		return S_OK;
	}

	// Texture slots.

	HRESULT STDMETHODCALLTYPE TextureQueryInterface(Texture* This, REFIID iid, void** object)
	{
		if (!object)
		{
			return E_POINTER;
		}
		*object = nullptr;
		if (!IsEqualGUID(iid, UnknownId))
		{
			return E_NOINTERFACE;
		}
		*object = This;
		// Shares the count with the frame, so a query must be balanced by a Release before the
		// frame goes back.
		++This->references;
		return S_OK;
	}

	ULONG STDMETHODCALLTYPE TextureAddRef(Texture* This)
	{
		return static_cast<ULONG>(++This->references);
	}

	// The frame holds the last reference: a reader's release down to 0 is a misuse.
	ULONG STDMETHODCALLTYPE TextureRelease(Texture* This)
	{
		// The frame owns the last reference, so a release at 1 or below counts a misuse; the count
		// is still decremented.
		if (This->references <= 1)
		{
			++g_state.misuses;
		}
		return static_cast<ULONG>(--This->references);
	}

	// Returns the padded size of the current frame, pitch times height, not width times height
	// times bytes per pixel.
	int STDMETHODCALLTYPE TextureBufferLen(Texture* This)
	{
		const Stream* stream = StreamOf(This);
		return stream ? static_cast<int>(stream->current.size()) : 0;
	}

	int STDMETHODCALLTYPE TexturePitch(Texture* This)
	{
		const Stream* stream = StreamOf(This);
		return stream ? static_cast<int>(PitchOf(*stream)) : 0;
	}

	HRESULT STDMETHODCALLTYPE TextureLockRect(Texture* This, const UINT level, LockedRectRecord* locked, RECT* rect, const DWORD flags)
	{
		Stream* stream = StreamOf(This);
		// A lock must be of level 0, with an output record, no rectangle and no flags, on a frame
		// handed out and not yet locked; anything else counts a misuse and changes nothing.
		if (!stream || level != 0 || !locked || rect || flags != 0 || !This->handedOut || This->locked)
		{
			++g_state.misuses;
			return E_INVALIDARG;
		}
		This->locked = true;
		locked->pitch = static_cast<INT>(PitchOf(*stream));
		locked->size = static_cast<INT>(stream->current.size());
		// Points into the stream's current buffer, which stays valid until the next GetNextFrame
		// replaces it.
		locked->bits = stream->current.data();
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE TextureGetLevelDesc(Texture* This, const UINT level, SurfaceDescRecord* desc)
	{
		const Stream* stream = StreamOf(This);
		// Bad arguments here fail without counting a misuse.
		if (!stream || level != 0 || !desc)
		{
			return E_INVALIDARG;
		}
		// Reports the pushed pixel size; the padding shows only in the pitch.
		desc->width = stream->width;
		desc->height = stream->height;
		return S_OK;
	}

	HRESULT STDMETHODCALLTYPE TextureUnlockRect(Texture* This, const UINT level)
	{
		// Accepts an unlock without checking handedOut, so a texture locked before its frame was
		// released still needs this call to pass ReleaseFrame's lock check.
		if (level != 0 || !This->locked)
		{
			++g_state.misuses;
			return E_INVALIDARG;
		}
		This->locked = false;
		return S_OK;
	}

	// Built at compile time from a zeroed table, so every placeholder and every slot not assigned
	// here, such as imageStreamGetImageFrameFlags, is null.
	constexpr SensorTable SensorSlots = [] {
		SensorTable table = {};
		table.queryInterface = SensorQueryInterface;
		table.addRef = SensorAddRef;
		table.release = SensorRelease;
		table.initialize = SensorInitialize;
		table.shutdown = SensorShutdown;
		table.imageStreamOpen = SensorImageStreamOpen;
		table.imageStreamSetImageFrameFlags = SensorImageStreamSetImageFrameFlags;
		table.imageStreamGetNextFrame = SensorImageStreamGetNextFrame;
		table.imageStreamReleaseFrame = SensorImageStreamReleaseFrame;
		table.cameraElevationSetAngle = SensorCameraElevationSetAngle;
		table.cameraElevationGetAngle = SensorCameraElevationGetAngle;
		table.skeletonTrackingEnable = SensorSkeletonTrackingEnable;
		table.skeletonTrackingDisable = SensorSkeletonTrackingDisable;
		table.skeletonSetTrackedSkeletons = SensorSkeletonSetTrackedSkeletons;
		table.skeletonGetNextFrame = SensorSkeletonGetNextFrame;
		table.transformSmooth = SensorTransformSmooth;
		table.accelerometerGetCurrentReading = SensorAccelerometerGetCurrentReading;
		return table;
	}();

	constexpr TextureTable TextureSlots = [] {
		TextureTable table = {};
		table.queryInterface = TextureQueryInterface;
		table.addRef = TextureAddRef;
		table.release = TextureRelease;
		table.bufferLen = TextureBufferLen;
		table.pitch = TexturePitch;
		table.lockRect = TextureLockRect;
		table.getLevelDesc = TextureGetLevelDesc;
		table.unlockRect = TextureUnlockRect;
		return table;
	}();

	// The one sensor object; every NuiCreateSensorByIndex call returns this same instance.
	Sensor g_sensor = { &SensorSlots };

	void ResetState(const int sensorCount)
	{
		// Replacing the whole state drops queued frames, events, failing name, counts and
		// textures' flags.
		g_state = State();
		g_state.sensorCount = sensorCount;
		// A default State leaves each texture's table null, so it is pointed back at the texture
		// slots after every reset.
		g_state.color.texture.table = &TextureSlots;
		g_state.depth.texture.table = &TextureSlots;
	}

	// Runs ResetState(1) during static initialisation, so the exports work with one sensor before
	// any StandInReset.
	struct Initializer
	{
		Initializer() { ResetState(1); }
	} g_initializer;
}

extern "C"
{
	__declspec(dllexport) HRESULT WINAPI NuiGetSensorCount(int* count)
	{
		*count = g_state.sensorCount;
		return S_OK;
	}

	__declspec(dllexport) HRESULT WINAPI NuiCreateSensorByIndex(const int index, Sensor** sensor)
	{
		// Valid indices run from 0 to sensorCount - 1; StandInReset(0) makes every index fail.
		if (index < 0 || index >= g_state.sensorCount)
		{
			return E_FAIL;
		}
		// Creation counts as a reference the caller must release; StandInQuery(10) reads the
		// balance.
		++g_state.sensorReferences;
		*sensor = &g_sensor;
		return S_OK;
	}

	// Script exports, called by the tests only.

	__declspec(dllexport) void StandInReset(const int sensorCount)
	{
		ResetState(sensorCount);
	}

	// The named sensor call fails from now on; an empty name fails none.
	__declspec(dllexport) void StandInFail(const char* call)
	{
		g_state.failing = call ? call : "";
	}

	// The colour frame is 4 bytes per pixel, and the width and height set the stream's size for
	// every queued colour frame.
	__declspec(dllexport) void StandInPushColorFrame(const uint8_t* bgrx, const uint32_t width, const uint32_t height)
	{
		Push(g_state.color, bgrx, width, height, 4);
	}

	// The depth frame is 2 bytes per pixel: a 320x240 frame gets a pitch of 652 and a padded
	// buffer of 156,480 bytes.
	__declspec(dllexport) void StandInPushDepthFrame(const uint16_t* depth, const uint32_t width, const uint32_t height)
	{
		Push(g_state.depth, depth, width, height, 2);
	}

	// One skeleton frame with a tracked body of that id at each position (x, y, z in metres).
	__declspec(dllexport) void StandInPushSkeletons(const float* positions, const uint32_t* ids, const int count)
	{
		SkeletonFrameRecord frame = {};
		// Numbered from the queue's current length, so numbers restart as the engine takes frames:
		// two pushes onto an empty queue are 1 and 2, and a push after both are taken is 1 again.
		frame.frameNumber = static_cast<DWORD>(g_state.skeletonFrames.size() + 1);
		frame.normalToGravity = Vector4Record{ 0.0f, 1.0f, 0.0f, 0.0f };
		// At most six bodies are written; the rest of a larger count is ignored, and unused
		// skeleton slots stay zeroed.
		for (int i = 0; i < count && i < SkeletonCount; ++i)
		{
			SkeletonRecord& skeleton = frame.skeletons[i];
			skeleton.trackingState = SkeletonTracked;
			skeleton.trackingId = ids[i];
			// Skeleton i gets user index i + 1, so the first body is 1.
			skeleton.userIndex = static_cast<DWORD>(i + 1);
			skeleton.position = Vector4Record{ positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2], 1.0f };
			for (int j = 0; j < JointCount; ++j)
			{
				skeleton.joints[j] = skeleton.position;
				// Each joint is raised by 0.01 per index: joint 5 sits 0.05 above the body's
				// position.
				skeleton.joints[j].y += 0.01f * static_cast<float>(j);
				// States cycle 0, 1, 2 across the joints.
				skeleton.jointStates[j] = j % 3;
			}
		}
		g_state.skeletonFrames.push_back(frame);
		// Signals only while skeleton tracking is enabled with an event.
		if (g_state.skeletonEvent)
		{
			::SetEvent(g_state.skeletonEvent);
		}
	}

	// What the sensor was asked for: 0 init flags, 1 colour resolution, 2 depth resolution,
	// 3 depth image type, 4 depth frame flags, 5 tracking flags, 6 last elevation sent,
	// 7 and 8 the tracked ids, 9 whether the sensor is initialised, 10 the sensor references
	// the caller holds, 11 misuses of frames seen (a texture released by the caller, left
	// locked, locked twice or unlocked when not locked; a frame taken before the last was given back).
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
		case 10: return g_state.sensorReferences;
		case 11: return g_state.misuses;
		// Any other selector returns -1, as does an unopened stream's resolution or image type.
		default: return -1;
		}
	}
}
