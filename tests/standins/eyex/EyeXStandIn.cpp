// A stand-in for the eye tracker's client library: one context whose connection, states and
// data events the tests script through the StandIn* exports. Like the library it calls the
// registered handlers from a thread of its own.
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include "engine/media/tobiieyex/EyeXRuntime.h"

using namespace brx::eyex;

namespace brx::eyex
{
	struct Object
	{
		enum class Kind { Snapshot, Interactor, Behavior, Event, AsyncData, StateBag } kind;

		int32_t behaviorType = 0;
		bool hasEyes = false, hasGaze = false, hasFixation = false;
		EyePositionRecord eyes = {};
		PointRecord gaze = {};
		PointRecord fixation = {};

		int32_t resultCode = ResultOk;
		Object* content = nullptr;
		bool contentTaken = false;

		std::map<std::string, Size2> sizes;
		std::map<std::string, int32_t> integers;
	};

	struct Context
	{
	};
}

namespace
{
	constexpr int32_t Failure = 8;
	constexpr int32_t NotFound = 6;
	constexpr int32_t ConnectionDisconnected = 2;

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
					m_tasks.clear();
					return;
				}
				m_stop = true;
			}
			m_changed.notify_all();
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
			m_changed.wait(lock, [this] { return (m_tasks.empty() && !m_busy) || !m_thread.joinable(); });
		}

		// A thread still running at unload would run unloaded code; the tests always shut down first.
		~Worker()
		{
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
		bool m_busy = false;

		void run()
		{
			std::unique_lock<std::mutex> lock(m_mutex);
			for (;;)
			{
				m_changed.wait(lock, [this] { return !m_tasks.empty() || m_stop; });
				if (m_tasks.empty())
				{
					return;
				}
				std::function<void()> task = std::move(m_tasks.front());
				m_tasks.pop_front();
				m_busy = true;
				lock.unlock();
				task();
				lock.lock();
				m_busy = false;
				m_changed.notify_all();
			}
		}
	};

	struct Handler
	{
		AsyncDataHandler function = nullptr;
		void* user = nullptr;
	};

	struct State
	{
		std::mutex mutex;
		std::map<std::string, int> calls;
		std::string failing;
		ConnectionStateHandler connectionHandler = nullptr;
		void* connectionUser = nullptr;
		Handler eventHandler;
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
		return g_state.failing == call;
	}

	// Hands the handler the async data on the worker thread; content it did not take is dropped with it.
	void PostAsync(const Handler handler, const int32_t code, Object* content)
	{
		g_worker.post([handler, code, content] {
			// The library's own: not counted among the objects handed out.
			Object* data = new Object{};
			data->kind = Object::Kind::AsyncData;
			data->resultCode = code;
			data->content = content;
			handler.function(data, handler.user);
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

#define STANDIN_EXPORT extern "C" __declspec(dllexport)
#define CHECK_SIGNATURE(name, type) static_assert(std::is_same_v<decltype(&name), type>)

STANDIN_EXPORT int32_t WINAPI txInitializeEyeX(int32_t, const void*, const void*, const void*, const void*)
{
	return Fails("txInitializeEyeX") ? Failure : ResultOk;
}
CHECK_SIGNATURE(txInitializeEyeX, InitializeEyeX);

STANDIN_EXPORT int32_t WINAPI txCreateContext(ContextHandle* context, int32_t)
{
	if (Fails("txCreateContext"))
	{
		return Failure;
	}
	*context = new Context{};
	g_worker.start();
	return ResultOk;
}
CHECK_SIGNATURE(txCreateContext, CreateContext);

STANDIN_EXPORT int32_t WINAPI txCreateGlobalInteractorSnapshot(ContextHandle, const char* interactorId, Handle* snapshot, Handle* interactor)
{
	if (Fails("txCreateGlobalInteractorSnapshot") || !interactorId)
	{
		return Failure;
	}
	*snapshot = NewObject(Object::Kind::Snapshot);
	*interactor = NewObject(Object::Kind::Interactor);
	return ResultOk;
}
CHECK_SIGNATURE(txCreateGlobalInteractorSnapshot, CreateGlobalInteractorSnapshot);

STANDIN_EXPORT int32_t WINAPI txCreateInteractorBehavior(Handle interactor, Handle* behavior, int32_t type)
{
	if (Fails("txCreateInteractorBehavior") || !interactor || type != InteractorBehaviorData)
	{
		return Failure;
	}
	*behavior = NewObject(Object::Kind::Behavior);
	return ResultOk;
}
CHECK_SIGNATURE(txCreateInteractorBehavior, CreateInteractorBehavior);

STANDIN_EXPORT int32_t WINAPI txCreateGazePointDataBehavior(Handle interactor, const DataBehaviorParams* params)
{
	return Fails("txCreateGazePointDataBehavior") || !interactor || params->mode != DataModeFiltered ? Failure : ResultOk;
}
CHECK_SIGNATURE(txCreateGazePointDataBehavior, CreateGazePointDataBehavior);

STANDIN_EXPORT int32_t WINAPI txCreateFixationDataBehavior(Handle interactor, const DataBehaviorParams* params)
{
	return Fails("txCreateFixationDataBehavior") || !interactor || params->mode != DataModeFiltered ? Failure : ResultOk;
}
CHECK_SIGNATURE(txCreateFixationDataBehavior, CreateFixationDataBehavior);

STANDIN_EXPORT int32_t WINAPI txReleaseObject(Handle* object)
{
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
CHECK_SIGNATURE(txReleaseObject, ReleaseObject);

STANDIN_EXPORT int32_t WINAPI txRegisterConnectionStateChangedHandler(ContextHandle, Ticket* ticket, ConnectionStateHandler handler, void* user)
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
CHECK_SIGNATURE(txRegisterConnectionStateChangedHandler, RegisterConnectionStateChangedHandler);

STANDIN_EXPORT int32_t WINAPI txRegisterEventHandler(ContextHandle, Ticket* ticket, AsyncDataHandler handler, void* user)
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
CHECK_SIGNATURE(txRegisterEventHandler, RegisterEventHandler);

STANDIN_EXPORT int32_t WINAPI txRegisterStateChangedHandler(ContextHandle, Ticket* ticket, const char* path, AsyncDataHandler handler, void* user)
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
CHECK_SIGNATURE(txRegisterStateChangedHandler, RegisterStateChangedHandler);

static void PostConnectionState(const int32_t state)
{
	ConnectionStateHandler handler = nullptr;
	void* user = nullptr;
	{
		std::lock_guard<std::mutex> lock(g_state.mutex);
		handler = g_state.connectionHandler;
		user = g_state.connectionUser;
	}
	if (handler)
	{
		g_worker.post([handler, user, state] { handler(state, user); });
	}
}

STANDIN_EXPORT int32_t WINAPI txEnableConnection(ContextHandle)
{
	if (Fails("txEnableConnection"))
	{
		return Failure;
	}
	g_state.enabled = true;
	PostConnectionState(ConnectionConnected);
	return ResultOk;
}
CHECK_SIGNATURE(txEnableConnection, EnableConnection);

STANDIN_EXPORT int32_t WINAPI txDisableConnection(ContextHandle)
{
	if (Fails("txDisableConnection"))
	{
		return Failure;
	}
	g_state.enabled = false;
	PostConnectionState(ConnectionDisconnected);
	return ResultOk;
}
CHECK_SIGNATURE(txDisableConnection, DisableConnection);

STANDIN_EXPORT int32_t WINAPI txGetAsyncDataResultCode(Handle asyncData, int32_t* code)
{
	if (Fails("txGetAsyncDataResultCode") || !asyncData || asyncData->kind != Object::Kind::AsyncData)
	{
		return Failure;
	}
	*code = asyncData->resultCode;
	return ResultOk;
}
CHECK_SIGNATURE(txGetAsyncDataResultCode, GetAsyncDataResultCode);

STANDIN_EXPORT int32_t WINAPI txGetAsyncDataContent(Handle asyncData, Handle* content)
{
	if (Fails("txGetAsyncDataContent") || !asyncData || !asyncData->content || asyncData->contentTaken)
	{
		return Failure;
	}
	asyncData->contentTaken = true;
	*content = asyncData->content;
	return ResultOk;
}
CHECK_SIGNATURE(txGetAsyncDataContent, GetAsyncDataContent);

STANDIN_EXPORT int32_t WINAPI txCommitSnapshotAsync(Handle snapshot, AsyncDataHandler handler, void* user)
{
	if (Fails("txCommitSnapshotAsync") || !snapshot || snapshot->kind != Object::Kind::Snapshot)
	{
		return Failure;
	}
	PostAsync({ handler, user }, ResultOk, nullptr);
	return ResultOk;
}
CHECK_SIGNATURE(txCommitSnapshotAsync, CommitSnapshotAsync);

STANDIN_EXPORT int32_t WINAPI txGetStateAsync(ContextHandle, const char* path, AsyncDataHandler handler, void* user)
{
	if (Fails("txGetStateAsync"))
	{
		return Failure;
	}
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
CHECK_SIGNATURE(txGetStateAsync, GetStateAsync);

STANDIN_EXPORT int32_t WINAPI txGetEventBehavior(Handle event, Handle* behavior, int32_t type)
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
	Object* found = NewObject(Object::Kind::Behavior);
	found->behaviorType = type;
	found->eyes = event->eyes;
	found->gaze = event->gaze;
	found->fixation = event->fixation;
	*behavior = found;
	return ResultOk;
}
CHECK_SIGNATURE(txGetEventBehavior, GetEventBehavior);

STANDIN_EXPORT int32_t WINAPI txGetEyePositionDataEventParams(Handle behavior, EyePositionRecord* record)
{
	if (Fails("txGetEyePositionDataEventParams") || behavior->behaviorType != BehaviorEyePositionData)
	{
		return Failure;
	}
	*record = behavior->eyes;
	return ResultOk;
}
CHECK_SIGNATURE(txGetEyePositionDataEventParams, GetEyePositionDataEventParams);

STANDIN_EXPORT int32_t WINAPI txGetGazePointDataEventParams(Handle behavior, GazePointRecord* record)
{
	if (Fails("txGetGazePointDataEventParams") || behavior->behaviorType != BehaviorGazePointData)
	{
		return Failure;
	}
	*record = behavior->gaze;
	return ResultOk;
}
CHECK_SIGNATURE(txGetGazePointDataEventParams, GetGazePointDataEventParams);

STANDIN_EXPORT int32_t WINAPI txGetFixationDataEventParams(Handle behavior, FixationRecord* record)
{
	if (Fails("txGetFixationDataEventParams") || behavior->behaviorType != BehaviorFixationData)
	{
		return Failure;
	}
	*record = behavior->fixation;
	return ResultOk;
}
CHECK_SIGNATURE(txGetFixationDataEventParams, GetFixationDataEventParams);

STANDIN_EXPORT int32_t WINAPI txShutdownContext(ContextHandle context, int32_t, int32_t)
{
	g_worker.stop();
	return Fails("txShutdownContext") || !context ? Failure : ResultOk;
}
CHECK_SIGNATURE(txShutdownContext, ShutdownContext);

STANDIN_EXPORT int32_t WINAPI txReleaseContext(ContextHandle* context)
{
	if (Fails("txReleaseContext") || !context || !*context)
	{
		return Failure;
	}
	delete *context;
	*context = nullptr;
	return ResultOk;
}
CHECK_SIGNATURE(txReleaseContext, ReleaseContext);

STANDIN_EXPORT int32_t WINAPI txUninitializeEyeX()
{
	return Fails("txUninitializeEyeX") ? Failure : ResultOk;
}
CHECK_SIGNATURE(txUninitializeEyeX, UninitializeEyeX);

STANDIN_EXPORT int32_t WINAPI txGetStateValueAsInteger(Handle state, const char* path, int32_t* value)
{
	if (Fails("txGetStateValueAsInteger") || !state || state->kind != Object::Kind::StateBag)
	{
		return Failure;
	}
	const auto found = state->integers.find(path);
	if (found == state->integers.end())
	{
		return NotFound;
	}
	*value = found->second;
	return ResultOk;
}
CHECK_SIGNATURE(txGetStateValueAsInteger, GetStateValueAsInteger);

STANDIN_EXPORT int32_t WINAPI txGetStateValueAsSize2(Handle state, const char* path, Size2* value)
{
	if (Fails("txGetStateValueAsSize2") || !state || state->kind != Object::Kind::StateBag)
	{
		return Failure;
	}
	const auto found = state->sizes.find(path);
	if (found == state->sizes.end())
	{
		return NotFound;
	}
	*value = found->second;
	return ResultOk;
}
CHECK_SIGNATURE(txGetStateValueAsSize2, GetStateValueAsSize2);

STANDIN_EXPORT int32_t WINAPI txUnregisterConnectionStateChangedHandler(ContextHandle, Ticket)
{
	if (Fails("txUnregisterConnectionStateChangedHandler"))
	{
		return Failure;
	}
	std::lock_guard<std::mutex> lock(g_state.mutex);
	g_state.connectionHandler = nullptr;
	return ResultOk;
}
CHECK_SIGNATURE(txUnregisterConnectionStateChangedHandler, UnregisterConnectionStateChangedHandler);

STANDIN_EXPORT int32_t WINAPI txUnregisterStateChangedHandler(ContextHandle, Ticket)
{
	if (Fails("txUnregisterStateChangedHandler"))
	{
		return Failure;
	}
	std::lock_guard<std::mutex> lock(g_state.mutex);
	g_state.stateHandlers.clear();
	return ResultOk;
}
CHECK_SIGNATURE(txUnregisterStateChangedHandler, UnregisterStateChangedHandler);

// Script exports, called by the tests only.

STANDIN_EXPORT void StandInReset()
{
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
		Object* bag = NewStateBag();
		bag->integers["userPresence"] = present;
		PostAsync(it->second, ResultOk, bag);
	}
}

// One data event holding the given behaviours (null: absent).
STANDIN_EXPORT void StandInPushEvent(const EyePositionRecord* eyes, const GazePointRecord* gaze, const FixationRecord* fixation)
{
	Handler handler;
	{
		std::lock_guard<std::mutex> lock(g_state.mutex);
		handler = g_state.eventHandler;
	}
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
