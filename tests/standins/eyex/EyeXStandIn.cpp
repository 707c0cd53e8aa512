// A stand-in for the eye tracker's client library: one context whose connection, states and
// data events the tests script through the StandIn* exports. Like the library it calls the
// registered handlers from a thread of its own.
//
// Its exports, callbacks and records are declared here from the library's own interface, not
// from the engine's: the engine's declarations must meet them as they would meet the library.
// The library's functions and callbacks are __cdecl (on x86_64 the one convention).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace
{
	// Declared ahead so the handle aliases below can name it before its fields are defined.
	struct Object;

	// Carries no data. All state lives in g_state, so a context is only a pointer the caller
	// passes back and finally releases.
	struct Context
	{
	};

	using Result = int32_t;
	using Handle = Object*;
	using ConstHandle = const Object*;
	using ContextHandle = Context*;
	using Ticket = int32_t;

	constexpr Result ResultOk = 2;

	constexpr int32_t ConnectionConnected = 1;
	constexpr int32_t ConnectionDisconnected = 2;

	// Behaviour types that txGetEventBehavior and the three params getters match on. Eye position
	// is also the only type txCreateInteractorBehavior accepts.
	constexpr int32_t BehaviorGazePointData = 1;
	constexpr int32_t BehaviorEyePositionData = 2;
	constexpr int32_t BehaviorFixationData = 6;

	// These are the only modes the gaze-point and fixation behaviour exports accept; any other
	// mode gives Failure.
	constexpr int32_t GazePointLightlyFiltered = 2;
	constexpr int32_t FixationSlow = 2;

	using ConnectionStateChangedCallback = void(__cdecl*)(int32_t state, void* user);
	using AsyncDataCallback = void(__cdecl*)(ConstHandle asyncData, void* user);

	// The records as the library lays them out: no packing, a double aligned to 8.
	struct EyePositionParams
	{
		double timestamp;
		int32_t hasLeftEyePosition;
		int32_t hasRightEyePosition;
		double leftEye[3];
		double leftEyeNormalized[3];
		double rightEye[3];
		double rightEyeNormalized[3];
	};

	struct GazePointParams
	{
		int32_t gazePointDataMode;
		double timestamp;
		double x;
		double y;
	};

	struct FixationParams
	{
		int32_t fixationDataMode;
		int32_t eventType;
		double timestamp;
		double x;
		double y;
	};

	struct DataModeParams
	{
		int32_t mode;
	};

	struct Size2
	{
		double width;
		double height;
	};

	// Worked layout: the 8-byte timestamp, then two int32 at 8 and 12, then four arrays of 3
	// doubles (24 bytes each) at 16, 40, 64 and 88, which ends at 112.
	static_assert(sizeof(EyePositionParams) == 112 && offsetof(EyePositionParams, hasLeftEyePosition) == 8
		&& offsetof(EyePositionParams, hasRightEyePosition) == 12 && offsetof(EyePositionParams, leftEye) == 16
		&& offsetof(EyePositionParams, leftEyeNormalized) == 40 && offsetof(EyePositionParams, rightEye) == 64
		&& offsetof(EyePositionParams, rightEyeNormalized) == 88);
	// The leading int32 is followed by 4 bytes of padding, which puts timestamp at 8 and gives 32
	// bytes in all.
	static_assert(sizeof(GazePointParams) == 32 && offsetof(GazePointParams, timestamp) == 8 && offsetof(GazePointParams, x) == 16
		&& offsetof(GazePointParams, y) == 24);
	// Two int32 fill the first 8 bytes, so the doubles start at 8 with no padding and the record
	// is also 32 bytes.
	static_assert(sizeof(FixationParams) == 32 && offsetof(FixationParams, eventType) == 4
		&& offsetof(FixationParams, timestamp) == 8 && offsetof(FixationParams, x) == 16 && offsetof(FixationParams, y) == 24);
	static_assert(sizeof(DataModeParams) == 4);
	static_assert(sizeof(Size2) == 16 && offsetof(Size2, height) == 8);

	struct Object
	{
		// One record type serves every kind of handle. The exports check kind to refuse a handle
		// of the wrong kind; for example, txCommitSnapshotAsync takes only a Snapshot.
		enum class Kind { Snapshot, Interactor, Behavior, Event, AsyncData, StateBag } kind;

		// Set only on behaviours made by txGetEventBehavior. The params getters refuse a behaviour
		// whose type differs from theirs.
		int32_t behaviorType = 0;
		// Event flags: each is true when StandInPushEvent was given that record.
		bool hasEyes = false, hasGaze = false, hasFixation = false;
		EyePositionParams eyes = {};
		GazePointParams gaze = {};
		FixationParams fixation = {};

		Result resultCode = ResultOk;
		// Used by AsyncData only. The content is owned here until txGetAsyncDataContent hands it
		// out, which can happen at most once.
		Object* content = nullptr;
		// Taken through a const handle, as the library hands async data out.
		mutable bool contentTaken = false;

		// State-bag values are keyed by their full path, for example "eyeTracking.displaySize".
		std::map<std::string, Size2> sizes;
		std::map<std::string, int32_t> integers;
	};
}

namespace
{
	// Failure codes: the engine tells only success from the rest.
	constexpr Result Failure = 8;
	// Kept apart from Failure: it is returned when an event lacks the asked behaviour or a bag
	// lacks the asked path.
	constexpr Result NotFound = 6;

	// Counts objects made by NewObject, minus those released through txReleaseObject or dropped
	// untaken by PostAsync. StandInLiveObjects reports it so the tests can see leaks.
	std::atomic<int> g_live{ 0 };

	Object* NewObject(const Object::Kind kind)
	{
		++g_live;
		Object* object = new Object{};
		object->kind = kind;
		return object;
	}

	// Runs the handlers in order on one thread, as the library's callbacks come.
	class Worker
	{
	public:
		void start()
		{
			std::lock_guard<std::mutex> lock(m_mutex);
			// Calling start twice leaves one thread. After stop has joined, joinable is false, so
			// a later start makes a fresh thread.
			if (!m_thread.joinable())
			{
				m_stop = false;
				m_thread = std::thread([this] { run(); });
			}
		}

		// Runs what is queued, then ends the thread.
		void stop()
		{
			{
				std::lock_guard<std::mutex> lock(m_mutex);
				if (!m_thread.joinable())
				{
					// With no thread, queued tasks would never run, so they are dropped.
					m_tasks.clear();
					return;
				}
				// The flag is set under the lock that run's wait uses. run returns only once the
				// queue is empty, so callbacks posted before stop still run.
				m_stop = true;
			}
			m_changed.notify_all();
			// The join happens outside the lock, because run must take m_mutex after each task
			// before it can see the stop.
			m_thread.join();
		}

		void post(std::function<void()> task)
		{
			{
				std::lock_guard<std::mutex> lock(m_mutex);
				m_tasks.push_back(std::move(task));
			}
			m_changed.notify_all();
		}

		void waitIdle()
		{
			std::unique_lock<std::mutex> lock(m_mutex);
			// This is also true when no thread exists, so StandInWait returns at once before the
			// first context or after a shutdown.
			m_changed.wait(lock, [this] { return (m_tasks.empty() && !m_busy) || !m_thread.joinable(); });
		}

		// A thread still running at unload would run unloaded code; the tests always shut down first.
		~Worker()
		{
			// Destroying a joinable std::thread calls std::terminate, so the thread is detached
			// instead.
			if (m_thread.joinable())
			{
				m_thread.detach();
			}
		}

	private:
		std::mutex m_mutex;
		std::condition_variable m_changed;
		std::deque<std::function<void()>> m_tasks;
		std::thread m_thread;
		bool m_stop = false;
		// Covers the task that has left the queue but is still running, so waitIdle cannot return
		// between the pop and the task's end.
		bool m_busy = false;

		void run()
		{
			std::unique_lock<std::mutex> lock(m_mutex);
			for (;;)
			{
				m_changed.wait(lock, [this] { return !m_tasks.empty() || m_stop; });
				// The queue can only be empty here when stopping, since the wait wakes only on
				// work or on stop.
				if (m_tasks.empty())
				{
					return;
				}
				std::function<void()> task = std::move(m_tasks.front());
				m_tasks.pop_front();
				m_busy = true;
				// Unlocked while the task runs, so a callback can call an export that posts a new
				// task without deadlocking on m_mutex.
				lock.unlock();
				task();
				lock.lock();
				m_busy = false;
				// Wakes waitIdle after each task, so it can check again whether the queue has
				// drained.
				m_changed.notify_all();
			}
		}
	};

	struct Handler
	{
		AsyncDataCallback function = nullptr;
		void* user = nullptr;
	};

	struct State
	{
		std::mutex mutex;
		// Per-export call counts. A call is counted even when it is made to fail.
		std::map<std::string, int> calls;
		// Only one export name fails at a time; StandInFail replaces the previous one.
		std::string failing;
		ConnectionStateChangedCallback connectionHandler = nullptr;
		void* connectionUser = nullptr;
		Handler eventHandler;
		// A multimap, so registering the same path twice keeps both handlers and each gets its own
		// bag.
		std::multimap<std::string, Handler> stateHandlers;
		Size2 displaySize = { 0, 0 };
		Size2 screenBounds = { 0, 0 };
		bool enabled = false;
	};

	State g_state;

	Worker g_worker;

	// Counts the call; true when the tests made it fail.
	bool Fails(const char* call)
	{
		std::lock_guard<std::mutex> lock(g_state.mutex);
		++g_state.calls[call];
		// The name must match exactly.
		return g_state.failing == call;
	}

	// Hands the handler the async data on the worker thread; content it did not take is dropped with it.
	void PostAsync(const Handler handler, const Result code, Object* content)
	{
		// The task owns content until the handler takes it through txGetAsyncDataContent.
		g_worker.post([handler, code, content] {
			// The library's own: not counted among the objects handed out.
			Object* data = new Object{};
			data->kind = Object::Kind::AsyncData;
			data->resultCode = code;
			data->content = content;
			handler.function(data, handler.user);
			// Untaken content is freed here, and g_live is decremented to balance its NewObject.
			if (content && !data->contentTaken)
			{
				--g_live;
				delete content;
			}
			delete data;
		});
	}

	Object* NewStateBag()
	{
		return NewObject(Object::Kind::StateBag);
	}
}

// extern "C" keeps the names unmangled, so they can be looked up by their plain names.
#define STANDIN_EXPORT extern "C" __declspec(dllexport)

STANDIN_EXPORT Result __cdecl txInitializeEyeX(int32_t, const void*, const void*, const void*, const void*)
{
	return Fails("txInitializeEyeX") ? Failure : ResultOk;
}

STANDIN_EXPORT Result __cdecl txCreateContext(ContextHandle* context, int32_t)
{
	if (Fails("txCreateContext"))
	{
		return Failure;
	}
	*context = new Context{};
	// Only a created context starts the handler thread. Tasks posted before then wait in the
	// queue.
	g_worker.start();
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txCreateGlobalInteractorSnapshot(ContextHandle, const char* interactorId, Handle* snapshot, Handle* interactor)
{
	if (Fails("txCreateGlobalInteractorSnapshot") || !interactorId)
	{
		return Failure;
	}
	*snapshot = NewObject(Object::Kind::Snapshot);
	*interactor = NewObject(Object::Kind::Interactor);
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txCreateInteractorBehavior(Handle interactor, Handle* behavior, int32_t type)
{
	// Only the eye-position type gets a behaviour object; gaze and fixation go through the two
	// exports below.
	if (Fails("txCreateInteractorBehavior") || !interactor || type != BehaviorEyePositionData)
	{
		return Failure;
	}
	*behavior = NewObject(Object::Kind::Behavior);
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txCreateGazePointDataBehavior(Handle interactor, const DataModeParams* params)
{
	return Fails("txCreateGazePointDataBehavior") || !interactor || params->mode != GazePointLightlyFiltered ? Failure : ResultOk;
}

STANDIN_EXPORT Result __cdecl txCreateFixationDataBehavior(Handle interactor, const DataModeParams* params)
{
	return Fails("txCreateFixationDataBehavior") || !interactor || params->mode != FixationSlow ? Failure : ResultOk;
}

STANDIN_EXPORT Result __cdecl txReleaseObject(Handle* object)
{
	// Counted even when the handle is null.
	Fails("txReleaseObject");
	if (!object || !*object)
	{
		return Failure;
	}
	--g_live;
	delete *object;
	*object = nullptr;
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txRegisterConnectionStateChangedHandler(ContextHandle, Ticket* ticket, ConnectionStateChangedCallback handler, void* user)
{
	if (Fails("txRegisterConnectionStateChangedHandler"))
	{
		return Failure;
	}
	std::lock_guard<std::mutex> lock(g_state.mutex);
	g_state.connectionHandler = handler;
	g_state.connectionUser = user;
	*ticket = 1;
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txRegisterEventHandler(ContextHandle, Ticket* ticket, AsyncDataCallback handler, void* user)
{
	if (Fails("txRegisterEventHandler"))
	{
		return Failure;
	}
	std::lock_guard<std::mutex> lock(g_state.mutex);
	g_state.eventHandler = { handler, user };
	*ticket = 2;
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txRegisterStateChangedHandler(ContextHandle, Ticket* ticket, const char* path, AsyncDataCallback handler, void* user)
{
	if (Fails("txRegisterStateChangedHandler"))
	{
		return Failure;
	}
	std::lock_guard<std::mutex> lock(g_state.mutex);
	g_state.stateHandlers.emplace(path, Handler{ handler, user });
	*ticket = 3;
	return ResultOk;
}

// The handler is copied under the lock and posted outside it, so the callback runs on the worker
// without g_state.mutex held.
static void PostConnectionState(const int32_t state)
{
	ConnectionStateChangedCallback handler = nullptr;
	void* user = nullptr;
	{
		std::lock_guard<std::mutex> lock(g_state.mutex);
		handler = g_state.connectionHandler;
		user = g_state.connectionUser;
	}
	// With no handler registered the state change is lost. A handler registered after
	// txEnableConnection never hears Connected.
	if (handler)
	{
		g_worker.post([handler, user, state] { handler(state, user); });
	}
}

STANDIN_EXPORT Result __cdecl txEnableConnection(ContextHandle)
{
	if (Fails("txEnableConnection"))
	{
		return Failure;
	}
	g_state.enabled = true;
	PostConnectionState(ConnectionConnected);
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txDisableConnection(ContextHandle)
{
	if (Fails("txDisableConnection"))
	{
		return Failure;
	}
	g_state.enabled = false;
	PostConnectionState(ConnectionDisconnected);
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txGetAsyncDataResultCode(ConstHandle asyncData, Result* code)
{
	if (Fails("txGetAsyncDataResultCode") || !asyncData || asyncData->kind != Object::Kind::AsyncData)
	{
		return Failure;
	}
	*code = asyncData->resultCode;
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txGetAsyncDataContent(ConstHandle asyncData, Handle* content)
{
	// A second call fails. After the first, ownership has passed to the caller, who releases the
	// content with txReleaseObject.
	if (Fails("txGetAsyncDataContent") || !asyncData || !asyncData->content || asyncData->contentTaken)
	{
		return Failure;
	}
	asyncData->contentTaken = true;
	*content = asyncData->content;
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txCommitSnapshotAsync(Handle snapshot, AsyncDataCallback handler, void* user)
{
	if (Fails("txCommitSnapshotAsync") || !snapshot || snapshot->kind != Object::Kind::Snapshot)
	{
		return Failure;
	}
	// A commit always reports success and carries no content.
	PostAsync({ handler, user }, ResultOk, nullptr);
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txGetStateAsync(ContextHandle, const char* path, AsyncDataCallback handler, void* user)
{
	if (Fails("txGetStateAsync"))
	{
		return Failure;
	}
	// A bag is made for every path, but only "eyeTracking" is filled. Reads on any other bag
	// return NotFound.
	Object* bag = NewStateBag();
	if (std::string(path) == "eyeTracking")
	{
		std::lock_guard<std::mutex> lock(g_state.mutex);
		bag->sizes["eyeTracking.displaySize"] = g_state.displaySize;
		bag->sizes["eyeTracking.screenBounds"] = g_state.screenBounds;
	}
	PostAsync({ handler, user }, ResultOk, bag);
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txGetEventBehavior(ConstHandle event, Handle* behavior, int32_t type)
{
	if (Fails("txGetEventBehavior") || !event || event->kind != Object::Kind::Event)
	{
		return Failure;
	}
	const bool present = (type == BehaviorEyePositionData && event->hasEyes) || (type == BehaviorGazePointData && event->hasGaze)
		|| (type == BehaviorFixationData && event->hasFixation);
	if (!present)
	{
		return NotFound;
	}
	// The new behaviour is counted and must be released by the caller. It copies all three records
	// whatever type was asked.
	Object* found = NewObject(Object::Kind::Behavior);
	found->behaviorType = type;
	found->eyes = event->eyes;
	found->gaze = event->gaze;
	found->fixation = event->fixation;
	*behavior = found;
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txGetEyePositionDataEventParams(ConstHandle behavior, EyePositionParams* record)
{
	if (Fails("txGetEyePositionDataEventParams") || behavior->behaviorType != BehaviorEyePositionData)
	{
		return Failure;
	}
	*record = behavior->eyes;
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txGetGazePointDataEventParams(ConstHandle behavior, GazePointParams* record)
{
	if (Fails("txGetGazePointDataEventParams") || behavior->behaviorType != BehaviorGazePointData)
	{
		return Failure;
	}
	*record = behavior->gaze;
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txGetFixationDataEventParams(ConstHandle behavior, FixationParams* record)
{
	if (Fails("txGetFixationDataEventParams") || behavior->behaviorType != BehaviorFixationData)
	{
		return Failure;
	}
	*record = behavior->fixation;
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txShutdownContext(ContextHandle context, int32_t, int32_t)
{
	// The worker stops before the fail check, so even a shutdown made to fail drains the queue and
	// ends the thread.
	g_worker.stop();
	return Fails("txShutdownContext") || !context ? Failure : ResultOk;
}

STANDIN_EXPORT Result __cdecl txReleaseContext(ContextHandle* context)
{
	if (Fails("txReleaseContext") || !context || !*context)
	{
		return Failure;
	}
	delete *context;
	*context = nullptr;
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txUninitializeEyeX()
{
	return Fails("txUninitializeEyeX") ? Failure : ResultOk;
}

// One typed value of a state bag, by its path.
template <class Values, class Value>
Result ReadStateValue(const char* call, ConstHandle state, Values Object::*values, const char* path, Value* value)
{
	// The member pointer picks the map. For example, after StandInSetDisplay(1920, 1080, ...), a
	// Size2 read of "eyeTracking.displaySize" on an eyeTracking bag gives {1920, 1080}.
	if (Fails(call) || !state || state->kind != Object::Kind::StateBag)
	{
		return Failure;
	}
	const auto found = (state->*values).find(path);
	if (found == (state->*values).end())
	{
		return NotFound;
	}
	*value = found->second;
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txGetStateValueAsInteger(ConstHandle state, const char* path, int32_t* value)
{
	return ReadStateValue("txGetStateValueAsInteger", state, &Object::integers, path, value);
}

STANDIN_EXPORT Result __cdecl txGetStateValueAsSize2(ConstHandle state, const char* path, Size2* value)
{
	return ReadStateValue("txGetStateValueAsSize2", state, &Object::sizes, path, value);
}

STANDIN_EXPORT Result __cdecl txUnregisterConnectionStateChangedHandler(ContextHandle, Ticket)
{
	if (Fails("txUnregisterConnectionStateChangedHandler"))
	{
		return Failure;
	}
	std::lock_guard<std::mutex> lock(g_state.mutex);
	// Clears the handler whatever the ticket; later connection changes are then not delivered.
	g_state.connectionHandler = nullptr;
	return ResultOk;
}

STANDIN_EXPORT Result __cdecl txUnregisterStateChangedHandler(ContextHandle, Ticket)
{
	if (Fails("txUnregisterStateChangedHandler"))
	{
		return Failure;
	}
	std::lock_guard<std::mutex> lock(g_state.mutex);
	// Drops the handlers on every path, not only the ticket's.
	g_state.stateHandlers.clear();
	return ResultOk;
}

// Script exports, called by the tests only.

STANDIN_EXPORT void StandInReset()
{
	// Stopping first lets the queued callbacks finish before their handlers are cleared.
	g_worker.stop();
	std::lock_guard<std::mutex> lock(g_state.mutex);
	g_state.calls.clear();
	g_state.failing.clear();
	g_state.connectionHandler = nullptr;
	g_state.eventHandler = {};
	g_state.stateHandlers.clear();
	g_state.displaySize = { 0, 0 };
	g_state.screenBounds = { 0, 0 };
	g_state.enabled = false;
	// Objects still handed out are forgotten rather than freed.
	g_live = 0;
}

// The named call fails from now on.
STANDIN_EXPORT void StandInFail(const char* call)
{
	std::lock_guard<std::mutex> lock(g_state.mutex);
	g_state.failing = call;
}

STANDIN_EXPORT int StandInCalls(const char* call)
{
	std::lock_guard<std::mutex> lock(g_state.mutex);
	const auto found = g_state.calls.find(call);
	return found == g_state.calls.end() ? 0 : found->second;
}

// Objects handed out and not yet released.
STANDIN_EXPORT int StandInLiveObjects()
{
	return g_live;
}

// What the "eyeTracking" state reports from now on.
STANDIN_EXPORT void StandInSetDisplay(double width, double height, double boundsWidth, double boundsHeight)
{
	std::lock_guard<std::mutex> lock(g_state.mutex);
	g_state.displaySize = { width, height };
	g_state.screenBounds = { boundsWidth, boundsHeight };
}

// A "userPresence" state change, sent to the handlers registered on that path.
STANDIN_EXPORT void StandInSetPresence(int present)
{
	std::lock_guard<std::mutex> lock(g_state.mutex);
	const auto range = g_state.stateHandlers.equal_range("userPresence");
	for (auto it = range.first; it != range.second; ++it)
	{
		// Each handler gets a bag of its own, because each async delivery frees its untaken
		// content.
		Object* bag = NewStateBag();
		bag->integers["userPresence"] = present;
		PostAsync(it->second, ResultOk, bag);
	}
}

// One data event holding the given behaviours (null: absent).
STANDIN_EXPORT void StandInPushEvent(const EyePositionParams* eyes, const GazePointParams* gaze, const FixationParams* fixation)
{
	Handler handler;
	{
		std::lock_guard<std::mutex> lock(g_state.mutex);
		handler = g_state.eventHandler;
	}
	// With no handler registered, no event object is made, so g_live is unchanged.
	if (!handler.function)
	{
		return;
	}
	Object* event = NewObject(Object::Kind::Event);
	event->hasEyes = eyes != nullptr;
	event->hasGaze = gaze != nullptr;
	event->hasFixation = fixation != nullptr;
	if (eyes)
	{
		event->eyes = *eyes;
	}
	if (gaze)
	{
		event->gaze = *gaze;
	}
	if (fixation)
	{
		event->fixation = *fixation;
	}
	PostAsync(handler, ResultOk, event);
}

// Returns once the handler thread has run everything queued.
STANDIN_EXPORT void StandInWait()
{
	g_worker.waitIdle();
}
