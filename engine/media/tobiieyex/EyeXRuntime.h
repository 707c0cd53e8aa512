#pragma once
// What the engine calls in the eye tracker's client library ("Tobii.EyeX.Client.dll"):
// its 27 functions, the records its handlers receive and the codes they use. Written from
// what the engine needs; the test stand-in implements the same declarations.
#include <cstddef>
#include <cstdint>
#include <windows.h>

namespace brx::eyex
{
	// Every call answers with a result code; this one is success.
	inline constexpr int32_t ResultOk = 2;

	inline constexpr int32_t ConnectionConnected = 1;

	inline constexpr int32_t BehaviorGazePointData = 1;
	inline constexpr int32_t BehaviorEyePositionData = 2;
	inline constexpr int32_t BehaviorFixationData = 6;

	// The interactor behaviour that asks for data events, and the data mode asked for.
	inline constexpr int32_t InteractorBehaviorData = 2;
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

	static_assert(sizeof(EyePositionRecord) == 112 && offsetof(EyePositionRecord, values) == 16);
	static_assert(sizeof(PointRecord) == 32 && offsetof(PointRecord, timestamp) == 8 && offsetof(PointRecord, x) == 16
		&& offsetof(PointRecord, y) == 24);

	using ConnectionStateHandler = void(WINAPI*)(int32_t state, void* user);

	using AsyncDataHandler = void(WINAPI*)(Handle asyncData, void* user);

	using InitializeEyeX = int32_t(WINAPI*)(int32_t version, const void* a, const void* b, const void* c, const void* d);
	using CreateContext = int32_t(WINAPI*)(ContextHandle* context, int32_t trackObjects);
	using CreateGlobalInteractorSnapshot = int32_t(WINAPI*)(ContextHandle context, const char* interactorId, Handle* snapshot, Handle* interactor);
	using CreateInteractorBehavior = int32_t(WINAPI*)(Handle interactor, Handle* behavior, int32_t type);
	using CreateGazePointDataBehavior = int32_t(WINAPI*)(Handle interactor, const DataBehaviorParams* params);
	using CreateFixationDataBehavior = int32_t(WINAPI*)(Handle interactor, const DataBehaviorParams* params);
	using ReleaseObject = int32_t(WINAPI*)(Handle* object);
	using RegisterConnectionStateChangedHandler = int32_t(WINAPI*)(ContextHandle context, Ticket* ticket, ConnectionStateHandler handler, void* user);
	using RegisterEventHandler = int32_t(WINAPI*)(ContextHandle context, Ticket* ticket, AsyncDataHandler handler, void* user);
	using EnableConnection = int32_t(WINAPI*)(ContextHandle context);
	using GetAsyncDataResultCode = int32_t(WINAPI*)(Handle asyncData, int32_t* code);
	using CommitSnapshotAsync = int32_t(WINAPI*)(Handle snapshot, AsyncDataHandler handler, void* user);
	using GetEyePositionDataEventParams = int32_t(WINAPI*)(Handle behavior, EyePositionRecord* record);
	using GetGazePointDataEventParams = int32_t(WINAPI*)(Handle behavior, GazePointRecord* record);
	using GetFixationDataEventParams = int32_t(WINAPI*)(Handle behavior, FixationRecord* record);
	using GetAsyncDataContent = int32_t(WINAPI*)(Handle asyncData, Handle* content);
	using GetEventBehavior = int32_t(WINAPI*)(Handle event, Handle* behavior, int32_t type);
	using DisableConnection = int32_t(WINAPI*)(ContextHandle context);
	using ShutdownContext = int32_t(WINAPI*)(ContextHandle context, int32_t timeoutMs, int32_t logLeaks);
	using ReleaseContext = int32_t(WINAPI*)(ContextHandle* context);
	using UninitializeEyeX = int32_t(WINAPI*)();
	using GetStateAsync = int32_t(WINAPI*)(ContextHandle context, const char* path, AsyncDataHandler handler, void* user);
	using RegisterStateChangedHandler = int32_t(WINAPI*)(ContextHandle context, Ticket* ticket, const char* path, AsyncDataHandler handler, void* user);
	using GetStateValueAsInteger = int32_t(WINAPI*)(Handle state, const char* path, int32_t* value);
	using GetStateValueAsSize2 = int32_t(WINAPI*)(Handle state, const char* path, Size2* value);
	using UnregisterConnectionStateChangedHandler = int32_t(WINAPI*)(ContextHandle context, Ticket ticket);
	using UnregisterStateChangedHandler = int32_t(WINAPI*)(ContextHandle context, Ticket ticket);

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
