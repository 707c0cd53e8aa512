#pragma once
#include <windows.h>
#include <mfidl.h>
#include <evr.h>
#include <atomic>
#include <mutex>
#include "engine/media/mediaplayer/IBrixMediaPlayer.h"
#include "engine/media/mf/MFFunctions.h"
#include "engine/graphics2d/d3d11/ComPtr.h"

namespace brx
{
	// One video's media session; the session's event callback. Reference counted:
	// the component, each event being handled and each pending callback hold one.
	class CPlayer final : public IMFAsyncCallback
	{
	public:
		static HRESULT create(HWND videoWindow, HWND eventWindow, const MFFunctions& functions, CPlayer** player);

		HRESULT openFile(const String& path);

		HRESULT play(const Rect& region);

		bool setRegion(const Rect& region);

		HRESULT start();

		void pause();

		void stop();

		HRESULT handleEvent(IUnknown* eventObject);

		void setVolume(double volume);

		[[nodiscard]] double getVolume() const;

		bool grabFrame(Image& image);

		[[nodiscard]] double getPosSec();

		[[nodiscard]] double lengthSec() const;

		[[nodiscard]] Size nativeSize();

		[[nodiscard]] bool hasVideoDisplay();

		[[nodiscard]] bool hasAudioVolume();

		void repaint();

		HRESULT shutdown();

		[[nodiscard]] PlayerState state() const { return m_state.load(); }

		STDMETHODIMP QueryInterface(REFIID riid, void** object) override;

		STDMETHODIMP_(ULONG) AddRef() override;

		STDMETHODIMP_(ULONG) Release() override;

		STDMETHODIMP GetParameters(DWORD*, DWORD*) override { return E_NOTIMPL; }

		STDMETHODIMP Invoke(IMFAsyncResult* result) override;

	private:
		CPlayer(HWND videoWindow, HWND eventWindow, const MFFunctions& functions);

		virtual ~CPlayer();

		HRESULT startup();

		HRESULT endSession();

		HRESULT makeSource(const String& path);

		HRESULT buildTopology(IMFTopology** topology);

		HRESULT addStreamBranch(IMFTopology* topology, IMFPresentationDescriptor* descriptor, DWORD index);

		HRESULT onTopologyReady();

		[[nodiscard]] ComPtr<IMFMediaSession> session();

		std::atomic<LONG> m_refCount{ 1 };

		MFFunctions m_functions;

		// Guards the interface pointers and the size, which three threads reach.
		mutable std::mutex m_lock;

		ComPtr<IMFMediaSession> m_pSession;

		ComPtr<IMFMediaSource> m_pSource;

		ComPtr<IMFVideoDisplayControl> m_pVideoDisplay;

		ComPtr<IMFSimpleAudioVolume> m_pAudioVolume;

		double m_volume = 1.0;

		int64 m_duration = 0;

		ComPtr<IMFPresentationClock> m_clock;

		Size m_nativeSize{ 0, 0 };

		HWND m_videoWindow = nullptr;

		HWND m_eventWindow = nullptr;

		std::atomic<PlayerState> m_state{ PlayerState::Closed };

		HANDLE m_closeEvent = nullptr;
	};

	namespace detail
	{
		// A 32-bit DIB (bottom-up for a positive height, top-down for a negative one)
		// into RGBA with opaque alpha; false for a format or size it cannot hold.
		bool CopyVideoFrame(const BITMAPINFOHEADER& header, const BYTE* dib, DWORD dibSize, Image& image);

		// Whether open accepts the path, from its lower-cased extension.
		[[nodiscard]] bool IsVideoExtension(const String& path);
	}
}
