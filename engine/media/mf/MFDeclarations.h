/*
 * Declares by hand the transcode profile interface and three GUIDs, so these files compile against
 * system headers that lack them. configureContainer sets TranscodeAdjustProfile.
 */
#pragma once
#include <windows.h>
#include <mfidl.h>

// What the cross compiler's system headers leave out: the transcode profile's
// interface and two attribute and service ids.
namespace brx::detail
{
	// {A3FACE02-32B8-41DD-90E7-5FEF7C8991B5}
	inline constexpr GUID PropertyHandlerService = { 0xa3face02, 0x32b8, 0x41dd, { 0x90, 0xe7, 0x5f, 0xef, 0x7c, 0x89, 0x91, 0xb5 } };

	// {9C37C21B-060F-487C-A690-80D7F50D1C72}
	inline constexpr GUID TranscodeAdjustProfile = { 0x9c37c21b, 0x060f, 0x487c, { 0xa6, 0x90, 0x80, 0xd7, 0xf5, 0x0d, 0x1c, 0x72 } };

	// {4ADFDBA3-7AB0-4953-A62B-461E7FF3DA1E}
	inline constexpr GUID TranscodeProfileId = { 0x4adfdba3, 0x7ab0, 0x4953, { 0xa6, 0x2b, 0x46, 0x1e, 0x7f, 0xf3, 0xda, 0x1e } };
}

// The method order is the vtable layout, so it must match the system interface slot for slot.
// Reordering or inserting a method would make callers reach the wrong entry.
interface IMFTranscodeProfile : public IUnknown
{
	virtual HRESULT STDMETHODCALLTYPE SetAudioAttributes(IMFAttributes* attributes) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetAudioAttributes(IMFAttributes** attributes) = 0;
	virtual HRESULT STDMETHODCALLTYPE SetVideoAttributes(IMFAttributes* attributes) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetVideoAttributes(IMFAttributes** attributes) = 0;
	virtual HRESULT STDMETHODCALLTYPE SetContainerAttributes(IMFAttributes* attributes) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetContainerAttributes(IMFAttributes** attributes) = 0;
};
