// Stand-in until the Media Foundation component hands out its table of entry points: the video player and writer load what they call.
#pragma once
#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>

namespace brx
{
	// Entry points each typed by decltype from the SDK declaration, so a call through a member
	// checks its arguments like the direct call; a null member is an export that was not found.
	struct MFVideoFunctions
	{
		decltype(&::MFStartup) MFStartup = nullptr;
		decltype(&::MFShutdown) MFShutdown = nullptr;
		decltype(&::MFCreateSourceResolver) MFCreateSourceResolver = nullptr;
		decltype(&::MFCreateAttributes) MFCreateAttributes = nullptr;
		decltype(&::MFCreateMediaType) MFCreateMediaType = nullptr;
		decltype(&::MFCreateMemoryBuffer) MFCreateMemoryBuffer = nullptr;
		decltype(&::MFCreateSample) MFCreateSample = nullptr;
		decltype(&::MFFrameRateToAverageTimePerFrame) MFFrameRateToAverageTimePerFrame = nullptr;
		decltype(&::MFCreateMediaSession) MFCreateMediaSession = nullptr;
		decltype(&::MFGetService) MFGetService = nullptr;
		decltype(&::MFCreateTopology) MFCreateTopology = nullptr;
		decltype(&::MFCreateTopologyNode) MFCreateTopologyNode = nullptr;
		decltype(&::MFCreateAudioRendererActivate) MFCreateAudioRendererActivate = nullptr;
		decltype(&::MFCreateVideoRendererActivate) MFCreateVideoRendererActivate = nullptr;
		decltype(&::MFCreateSinkWriterFromURL) MFCreateSinkWriterFromURL = nullptr;
	};

	namespace detail
	{
		// Fills the table from the three Media Foundation libraries, loaded once per run; false when one is missing.
		inline bool GetMFVideoFunctions(MFVideoFunctions& functions)
		{
			// A function-local static: the lambda runs once, on the first call, and its table,
			// full or empty, is kept for the whole run, so a failed load is never retried.
			static const MFVideoFunctions loaded = []
			{
				MFVideoFunctions f;
				const HMODULE plat = ::LoadLibraryW(L"Mfplat.dll");
				const HMODULE mf = ::LoadLibraryW(L"Mf.dll");
				const HMODULE readWrite = ::LoadLibraryW(L"Mfreadwrite.dll");
				// If any of the three libraries fails to load, the table stays all null and the
				// check below returns false; libraries that did load stay loaded.
				if (!plat || !mf || !readWrite)
				{
					return f;
				}
				// GetProcAddress returns a generic procedure pointer; casting through void* to the
				// member's own pointer type lets one helper serve every signature, and a missing
				// export leaves the member null.
				const auto take = [](const HMODULE module, const char* name, auto& target)
				{
					target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
				};
				take(plat, "MFStartup", f.MFStartup);
				take(plat, "MFShutdown", f.MFShutdown);
				take(plat, "MFCreateSourceResolver", f.MFCreateSourceResolver);
				take(plat, "MFCreateAttributes", f.MFCreateAttributes);
				take(plat, "MFCreateMediaType", f.MFCreateMediaType);
				take(plat, "MFCreateMemoryBuffer", f.MFCreateMemoryBuffer);
				take(plat, "MFCreateSample", f.MFCreateSample);
				take(plat, "MFFrameRateToAverageTimePerFrame", f.MFFrameRateToAverageTimePerFrame);
				take(mf, "MFCreateMediaSession", f.MFCreateMediaSession);
				take(mf, "MFGetService", f.MFGetService);
				take(mf, "MFCreateTopology", f.MFCreateTopology);
				take(mf, "MFCreateTopologyNode", f.MFCreateTopologyNode);
				take(mf, "MFCreateAudioRendererActivate", f.MFCreateAudioRendererActivate);
				take(mf, "MFCreateVideoRendererActivate", f.MFCreateVideoRendererActivate);
				take(readWrite, "MFCreateSinkWriterFromURL", f.MFCreateSinkWriterFromURL);
				return f;
			}();
			// The caller's table is overwritten even when false is returned, so it may then hold
			// only some of the pointers.
			functions = loaded;
			// True only when all fifteen entry points resolved.
			return loaded.MFStartup && loaded.MFShutdown && loaded.MFCreateSourceResolver && loaded.MFCreateAttributes
				&& loaded.MFCreateMediaType && loaded.MFCreateMemoryBuffer && loaded.MFCreateSample
				&& loaded.MFFrameRateToAverageTimePerFrame && loaded.MFCreateMediaSession && loaded.MFGetService
				&& loaded.MFCreateTopology && loaded.MFCreateTopologyNode && loaded.MFCreateAudioRendererActivate
				&& loaded.MFCreateVideoRendererActivate && loaded.MFCreateSinkWriterFromURL;
		}
	}
}
