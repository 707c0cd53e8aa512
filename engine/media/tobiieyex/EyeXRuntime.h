#pragma once
// What the engine calls in the eye tracker's client library ("Tobii.EyeX.Client.dll"):
// its 27 functions, the records its handlers receive and the codes they use, as the library
// declares them. Its functions and callbacks are __cdecl on 32-bit Windows (the caller pops),
// so a handler or a call written WINAPI unbalances the stack there; on x86_64 there is one
// convention. The test stand-in declares its side on its own.
#include <cstddef>
#include <cstdint>

namespace brx::eyex
{
	// Every call answers with a result code; this one is success.
	inline constexpr int32_t ResultOk = 2;

	inline constexpr int32_t ConnectionConnected = 1;

	// Behaviour types: an interactor with one gets that behaviour's events, and an event
	// carries its data under the same type.
	inline constexpr int32_t BehaviorGazePointData = 1;
	inline constexpr int32_t BehaviorEyePositionData = 2;
	inline constexpr int32_t BehaviorFixationData = 6;

	// The data mode both data behaviours ask for: lightly filtered gaze points, slow fixations.
	inline constexpr int32_t DataModeFiltered = 2;

	struct Object;

	// Snapshots, interactors, behaviours, events, async data and state bags.
	using Handle = Object*;

	struct Context;

	using ContextHandle = Context*;

	using Ticket = int32_t;

	struct EyePositionRecord
	{
		double timestamp;
		int32_t reserved[2];
		// Left eye x, y, z, then normalised x, y, z; the same for the right eye.
		double values[12];
	};

	struct PointRecord
	{
		int32_t mode;
		int32_t reserved;
		double timestamp;
		double x;
		double y;
	};

	using GazePointRecord = PointRecord;

	using FixationRecord = PointRecord;

	struct DataBehaviorParams
	{
		int32_t mode;
	};

	struct Size2
	{
		double width;
		double height;
	};

	// The library fills these records: the same layout on i686 and x86_64, since every field is a
	// 32-bit int or a double and the one gap before a double is spelt out.
	static_assert(sizeof(EyePositionRecord) == 112 && offsetof(EyePositionRecord, timestamp) == 0
		&& offsetof(EyePositionRecord, reserved) == 8 && offsetof(EyePositionRecord, values) == 16);
	static_assert(sizeof(PointRecord) == 32 && offsetof(PointRecord, mode) == 0 && offsetof(PointRecord, reserved) == 4
		&& offsetof(PointRecord, timestamp) == 8 && offsetof(PointRecord, x) == 16 && offsetof(PointRecord, y) == 24);
	static_assert(sizeof(DataBehaviorParams) == 4 && offsetof(DataBehaviorParams, mode) == 0);
	static_assert(sizeof(Size2) == 16 && offsetof(Size2, width) == 0 && offsetof(Size2, height) == 8);
	static_assert(sizeof(Handle) == sizeof(void*) && sizeof(ContextHandle) == sizeof(void*) && sizeof(Ticket) == 4);

	using ConnectionStateHandler = void(__cdecl*)(int32_t state, void* user);

	using AsyncDataHandler = void(__cdecl*)(Handle asyncData, void* user);

	using InitializeEyeX = int32_t(__cdecl*)(int32_t version, const void* a, const void* b, const void* c, const void* d);
	using CreateContext = int32_t(__cdecl*)(ContextHandle* context, int32_t trackObjects);
	using CreateGlobalInteractorSnapshot = int32_t(__cdecl*)(ContextHandle context, const char* interactorId, Handle* snapshot, Handle* interactor);
	using CreateInteractorBehavior = int32_t(__cdecl*)(Handle interactor, Handle* behavior, int32_t type);
	using CreateGazePointDataBehavior = int32_t(__cdecl*)(Handle interactor, const DataBehaviorParams* params);
	using CreateFixationDataBehavior = int32_t(__cdecl*)(Handle interactor, const DataBehaviorParams* params);
	using ReleaseObject = int32_t(__cdecl*)(Handle* object);
	using RegisterConnectionStateChangedHandler = int32_t(__cdecl*)(ContextHandle context, Ticket* ticket, ConnectionStateHandler handler, void* user);
	using RegisterEventHandler = int32_t(__cdecl*)(ContextHandle context, Ticket* ticket, AsyncDataHandler handler, void* user);
	using EnableConnection = int32_t(__cdecl*)(ContextHandle context);
	using GetAsyncDataResultCode = int32_t(__cdecl*)(Handle asyncData, int32_t* code);
	using CommitSnapshotAsync = int32_t(__cdecl*)(Handle snapshot, AsyncDataHandler handler, void* user);
	using GetEyePositionDataEventParams = int32_t(__cdecl*)(Handle behavior, EyePositionRecord* record);
	using GetGazePointDataEventParams = int32_t(__cdecl*)(Handle behavior, GazePointRecord* record);
	using GetFixationDataEventParams = int32_t(__cdecl*)(Handle behavior, FixationRecord* record);
	using GetAsyncDataContent = int32_t(__cdecl*)(Handle asyncData, Handle* content);
	using GetEventBehavior = int32_t(__cdecl*)(Handle event, Handle* behavior, int32_t type);
	using DisableConnection = int32_t(__cdecl*)(ContextHandle context);
	using ShutdownContext = int32_t(__cdecl*)(ContextHandle context, int32_t timeoutMs, int32_t logLeaks);
	using ReleaseContext = int32_t(__cdecl*)(ContextHandle* context);
	using UninitializeEyeX = int32_t(__cdecl*)();
	using GetStateAsync = int32_t(__cdecl*)(ContextHandle context, const char* path, AsyncDataHandler handler, void* user);
	using RegisterStateChangedHandler = int32_t(__cdecl*)(ContextHandle context, Ticket* ticket, const char* path, AsyncDataHandler handler, void* user);
	using GetStateValueAsInteger = int32_t(__cdecl*)(Handle state, const char* path, int32_t* value);
	using GetStateValueAsSize2 = int32_t(__cdecl*)(Handle state, const char* path, Size2* value);
	using UnregisterConnectionStateChangedHandler = int32_t(__cdecl*)(ContextHandle context, Ticket ticket);
	using UnregisterStateChangedHandler = int32_t(__cdecl*)(ContextHandle context, Ticket ticket);

	// True for a pointer to a __cdecl function. GCC keeps the convention in the function type on
	// i686, so a WINAPI pointer does not match there; on x86_64 every pointer does.
	template <class Function>
	inline constexpr bool IsCdecl = false;

	template <class Result, class... Args>
	inline constexpr bool IsCdecl<Result(__cdecl*)(Args...)> = true;

	static_assert(IsCdecl<ConnectionStateHandler>);
	static_assert(IsCdecl<AsyncDataHandler>);
	static_assert(IsCdecl<InitializeEyeX>);
	static_assert(IsCdecl<CreateContext>);
	static_assert(IsCdecl<CreateGlobalInteractorSnapshot>);
	static_assert(IsCdecl<CreateInteractorBehavior>);
	static_assert(IsCdecl<CreateGazePointDataBehavior>);
	static_assert(IsCdecl<CreateFixationDataBehavior>);
	static_assert(IsCdecl<ReleaseObject>);
	static_assert(IsCdecl<RegisterConnectionStateChangedHandler>);
	static_assert(IsCdecl<RegisterEventHandler>);
	static_assert(IsCdecl<EnableConnection>);
	static_assert(IsCdecl<GetAsyncDataResultCode>);
	static_assert(IsCdecl<CommitSnapshotAsync>);
	static_assert(IsCdecl<GetEyePositionDataEventParams>);
	static_assert(IsCdecl<GetGazePointDataEventParams>);
	static_assert(IsCdecl<GetFixationDataEventParams>);
	static_assert(IsCdecl<GetAsyncDataContent>);
	static_assert(IsCdecl<GetEventBehavior>);
	static_assert(IsCdecl<DisableConnection>);
	static_assert(IsCdecl<ShutdownContext>);
	static_assert(IsCdecl<ReleaseContext>);
	static_assert(IsCdecl<UninitializeEyeX>);
	static_assert(IsCdecl<GetStateAsync>);
	static_assert(IsCdecl<RegisterStateChangedHandler>);
	static_assert(IsCdecl<GetStateValueAsInteger>);
	static_assert(IsCdecl<GetStateValueAsSize2>);
	static_assert(IsCdecl<UnregisterConnectionStateChangedHandler>);
	static_assert(IsCdecl<UnregisterStateChangedHandler>);

	// The library's functions, in the order they are looked up.
	struct Functions
	{
		InitializeEyeX txInitializeEyeX;
		CreateContext txCreateContext;
		CreateGlobalInteractorSnapshot txCreateGlobalInteractorSnapshot;
		CreateInteractorBehavior txCreateInteractorBehavior;
		CreateGazePointDataBehavior txCreateGazePointDataBehavior;
		CreateFixationDataBehavior txCreateFixationDataBehavior;
		ReleaseObject txReleaseObject;
		RegisterConnectionStateChangedHandler txRegisterConnectionStateChangedHandler;
		RegisterEventHandler txRegisterEventHandler;
		EnableConnection txEnableConnection;
		GetAsyncDataResultCode txGetAsyncDataResultCode;
		CommitSnapshotAsync txCommitSnapshotAsync;
		GetEyePositionDataEventParams txGetEyePositionDataEventParams;
		GetGazePointDataEventParams txGetGazePointDataEventParams;
		GetFixationDataEventParams txGetFixationDataEventParams;
		GetAsyncDataContent txGetAsyncDataContent;
		GetEventBehavior txGetEventBehavior;
		DisableConnection txDisableConnection;
		ShutdownContext txShutdownContext;
		ReleaseContext txReleaseContext;
		UninitializeEyeX txUninitializeEyeX;
		GetStateAsync txGetStateAsync;
		RegisterStateChangedHandler txRegisterStateChangedHandler;
		GetStateValueAsInteger txGetStateValueAsInteger;
		GetStateValueAsSize2 txGetStateValueAsSize2;
		UnregisterConnectionStateChangedHandler txUnregisterConnectionStateChangedHandler;
		UnregisterStateChangedHandler txUnregisterStateChangedHandler;
	};

	inline constexpr const char* FunctionNames[] = {
		"txInitializeEyeX", "txCreateContext", "txCreateGlobalInteractorSnapshot", "txCreateInteractorBehavior",
		"txCreateGazePointDataBehavior", "txCreateFixationDataBehavior", "txReleaseObject",
		"txRegisterConnectionStateChangedHandler", "txRegisterEventHandler", "txEnableConnection",
		"txGetAsyncDataResultCode", "txCommitSnapshotAsync", "txGetEyePositionDataEventParams",
		"txGetGazePointDataEventParams", "txGetFixationDataEventParams", "txGetAsyncDataContent", "txGetEventBehavior",
		"txDisableConnection", "txShutdownContext", "txReleaseContext", "txUninitializeEyeX", "txGetStateAsync",
		"txRegisterStateChangedHandler", "txGetStateValueAsInteger", "txGetStateValueAsSize2",
		"txUnregisterConnectionStateChangedHandler", "txUnregisterStateChangedHandler",
	};

	inline constexpr int FunctionCount = 27;

	static_assert(sizeof(FunctionNames) / sizeof(FunctionNames[0]) == FunctionCount);
}
