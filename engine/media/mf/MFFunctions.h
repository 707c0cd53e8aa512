/*
 * Holds the framework's entry points as function pointers typed by decltype of the system
 * declarations, so a mismatched signature fails to compile. Every pointer starts as null, and the
 * calls in the decoder, encoder and byte stream do not check for null, so the table has to be
 * filled before any of them runs.
 */
#pragma once
#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>

namespace brx
{
	// The framework's entry points, loaded at run time; the video components take a copy.
	struct MFFunctions
	{
		decltype(&::MFStartup) MFStartup = nullptr;
		decltype(&::MFShutdown) MFShutdown = nullptr;
		decltype(&::MFCreateTranscodeTopology) MFCreateTranscodeTopology = nullptr;
		decltype(&::MFCreateSourceResolver) MFCreateSourceResolver = nullptr;
		decltype(&::MFCreateAttributes) MFCreateAttributes = nullptr;
		decltype(&::MFCreateMediaType) MFCreateMediaType = nullptr;
		// ReaderStream uses this entry point and the next one to create a result for each queued
		// read and to complete it.
		decltype(&::MFCreateAsyncResult) MFCreateAsyncResult = nullptr;
		decltype(&::MFInvokeCallback) MFInvokeCallback = nullptr;
		decltype(&::MFCreateMemoryBuffer) MFCreateMemoryBuffer = nullptr;
		decltype(&::MFCreateSample) MFCreateSample = nullptr;
		decltype(&::MFFrameRateToAverageTimePerFrame) MFFrameRateToAverageTimePerFrame = nullptr;
		decltype(&::MFCreateMediaSession) MFCreateMediaSession = nullptr;
		decltype(&::MFCreateTranscodeProfile) MFCreateTranscodeProfile = nullptr;
		// In the shown code this is only called through CallGuardingStubs.
		decltype(&::MFTranscodeGetAudioOutputAvailableTypes) MFTranscodeGetAudioOutputAvailableTypes = nullptr;
		decltype(&::MFGetService) MFGetService = nullptr;
		decltype(&::MFCreateTopology) MFCreateTopology = nullptr;
		decltype(&::MFCreateTopologyNode) MFCreateTopologyNode = nullptr;
		decltype(&::MFCreateAudioRendererActivate) MFCreateAudioRendererActivate = nullptr;
		decltype(&::MFCreateVideoRendererActivate) MFCreateVideoRendererActivate = nullptr;
		decltype(&::MFCreateSourceReaderFromURL) MFCreateSourceReaderFromURL = nullptr;
		decltype(&::MFCreateSourceReaderFromByteStream) MFCreateSourceReaderFromByteStream = nullptr;
		decltype(&::MFCreateSinkWriterFromURL) MFCreateSinkWriterFromURL = nullptr;
	};
}
