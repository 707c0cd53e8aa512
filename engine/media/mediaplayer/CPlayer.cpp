/*
 * Plays one file through a Media Foundation session and acts as that session's event callback.
 * openFile ends any earlier session, resolves the file into a media source and builds a topology
 * with one source-to-renderer branch per selected stream. Invoke receives each session event on a
 * framework thread, re-arms the wait and posts the event to the event window, whose thread hands
 * it back to handleEvent. The ready topology yields the display and volume controls that play,
 * grabFrame, setVolume and repaint use; m_lock guards these pointers across the threads.
 */
#include "engine/media/mediaplayer/CPlayer.h"
#include <mfapi.h>
#include <mferror.h>
#include <cstdlib>
#include <cstring>
#include "engine/core/logger/Logger.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace
	{
		// Posted to the event window for each session event, with the event's referenced pointer
		// as WPARAM.
		constexpr UINT SessionEventMessage = WM_APP + 1;

		// Cap on each frame side in CopyVideoFrame; at 8192 x 8192 the buffer check needs
		// 268,435,456 bytes.
		constexpr int32 MaxFrameSide = 8192;
	}

	namespace detail
	{
		bool CopyVideoFrame(const BITMAPINFOHEADER& header, const BYTE* dib, const DWORD dibSize, Image& image)
		{
			const int32 width = header.biWidth;
			const int32 height = std::abs(header.biHeight);
			// Only 32 bits per pixel is accepted; those rows are width * 4 bytes with no padding.
			// The size check runs in 64 bits and needs the whole frame, so 1920 x 1080 needs at
			// least 8,294,400 bytes.
			if (!dib || header.biBitCount != 32 || width <= 0 || height <= 0 || width > MaxFrameSide || height > MaxFrameSide
				|| static_cast<uint64>(dibSize) < static_cast<uint64>(width) * height * 4)
			{
				image = Image();
				return false;
			}
			const bool bottomUp = header.biHeight > 0;
			image.resize(width, height);
			for (int32 y = 0; y < height; ++y)
			{
				// For a bottom-up frame, output row 0 reads the last stored row: with height 1080,
				// y = 0 reads row 1079.
				const BYTE* source = dib + static_cast<size_t>(bottomUp ? height - 1 - y : y) * width * 4;
				Color* target = image[y];
				for (int32 x = 0; x < width; ++x)
				{
					// A 32-bit DIB pixel is stored as blue, green, red, unused, so bytes 2, 1 and
					// 0 give red, green and blue.
					target[x] = Color(source[4 * x + 2], source[4 * x + 1], source[4 * x + 0], 255);
				}
			}
			return true;
		}

		bool IsVideoExtension(const String& path)
		{
			String extension = FileSystem::Extension(path);
			for (wchar_t& ch : extension)
			{
				// Lowered so that an upper-case extension such as MP4 matches too.
				ch = static_cast<wchar_t>(::towlower(ch));
			}
			return extension == L"avi" || extension == L"mp4" || extension == L"wmv" || extension == L"mov";
		}
	}

	CPlayer::CPlayer(const HWND videoWindow, const HWND eventWindow, const MFFunctions& functions)
		: m_functions(functions), m_videoWindow(videoWindow), m_eventWindow(eventWindow)
	{
	}

	CPlayer::~CPlayer()
	{
		shutdown();
	}

	HRESULT CPlayer::create(const HWND videoWindow, const HWND eventWindow, const MFFunctions& functions, CPlayer** player)
	{
		if (!player)
		{
			return E_POINTER;
		}
		*player = nullptr;
		// The constructor sets the count to 1. On success the AddRef and Release below leave the
		// caller holding that one reference; on failure the Release deletes the object, and its
		// destructor runs shutdown.
		CPlayer* created = new (std::nothrow) CPlayer(videoWindow, eventWindow, functions);
		if (!created)
		{
			return E_OUTOFMEMORY;
		}
		const HRESULT hr = created->startup();
		if (SUCCEEDED(hr))
		{
			*player = created;
			created->AddRef();
		}
		created->Release();
		return hr;
	}

	HRESULT CPlayer::startup()
	{
		// A present close event marks a finished start-up, so a second call changes nothing.
		if (m_closeEvent)
		{
			return MF_E_ALREADY_INITIALIZED;
		}
		HRESULT hr = m_functions.MFStartup(0x20070, MFSTARTUP_FULL);
		if (FAILED(hr))
		{
			return hr;
		}
		// Auto-reset and unsignalled; Invoke sets it when the session reports it has closed, and
		// endSession waits on it.
		m_closeEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
		if (!m_closeEvent)
		{
			// Without the event there is nothing to pair the start-up with at shutdown.
			m_functions.MFShutdown();
			return HRESULT_FROM_WIN32(::GetLastError());
		}
		return S_OK;
	}

	STDMETHODIMP CPlayer::QueryInterface(REFIID riid, void** object)
	{
		if (!object)
		{
			return E_POINTER;
		}
		if (riid == __uuidof(IUnknown) || riid == __uuidof(IMFAsyncCallback))
		{
			*object = static_cast<IMFAsyncCallback*>(this);
			AddRef();
			return S_OK;
		}
		*object = nullptr;
		return E_NOINTERFACE;
	}

	STDMETHODIMP_(ULONG) CPlayer::AddRef()
	{
		return static_cast<ULONG>(++m_refCount);
	}

	STDMETHODIMP_(ULONG) CPlayer::Release()
	{
		const LONG count = --m_refCount;
		if (count == 0)
		{
			delete this;
		}
		return static_cast<ULONG>(count);
	}

	ComPtr<IMFMediaSession> CPlayer::session()
	{
		std::lock_guard lock(m_lock);
		return m_pSession;
	}

	HRESULT CPlayer::openFile(const String& path)
	{
		// Any earlier session is closed and shut down first; a failure there abandons the open.
		HRESULT hr = endSession();
		ComPtr<IMFMediaSession> newSession;
		if (SUCCEEDED(hr))
		{
			hr = m_functions.MFCreateMediaSession(nullptr, newSession.put());
		}
		if (SUCCEEDED(hr))
		{
			std::lock_guard lock(m_lock);
			m_pSession = newSession;
			m_state = PlayerState::Ready;
		}
		if (SUCCEEDED(hr))
		{
			// The event loop starts before the topology is set so that its status events arrive;
			// each pending wait holds a reference to this callback.
			hr = newSession->BeginGetEvent(this, nullptr);
		}
		if (SUCCEEDED(hr))
		{
			hr = makeSource(path);
		}
		ComPtr<IMFTopology> topology;
		if (SUCCEEDED(hr))
		{
			hr = buildTopology(topology.put());
		}
		if (SUCCEEDED(hr))
		{
			hr = newSession->SetTopology(0, topology.get());
		}
		if (SUCCEEDED(hr))
		{
			ComPtr<IMFClock> clock;
			// A session without a clock is not a failure; getPosSec then answers 0.
			if (SUCCEEDED(newSession->GetClock(clock.put())))
			{
				ComPtr<IMFPresentationClock> presentationClock;
				hr = clock->QueryInterface(__uuidof(IMFPresentationClock), presentationClock.putVoid());
				if (SUCCEEDED(hr))
				{
					std::lock_guard lock(m_lock);
					m_clock = presentationClock;
				}
			}
		}
		// OpenPending means the topology is set and play still has to start it; a failure at any
		// step leaves Closed.
		m_state = SUCCEEDED(hr) ? PlayerState::OpenPending : PlayerState::Closed;
		return hr;
	}

	HRESULT CPlayer::makeSource(const String& path)
	{
		ComPtr<IMFSourceResolver> resolver;
		HRESULT hr = m_functions.MFCreateSourceResolver(resolver.put());
		ComPtr<IUnknown> object;
		MF_OBJECT_TYPE type = MF_OBJECT_INVALID;
		if (SUCCEEDED(hr))
		{
			hr = resolver->CreateObjectFromURL(path.c_str(), MF_RESOLUTION_MEDIASOURCE, nullptr, &type, object.put());
		}
		ComPtr<IMFMediaSource> source;
		if (SUCCEEDED(hr))
		{
			hr = object->QueryInterface(__uuidof(IMFMediaSource), source.putVoid());
		}
		if (SUCCEEDED(hr))
		{
			std::lock_guard lock(m_lock);
			m_pSource = source;
		}
		return hr;
	}

	HRESULT CPlayer::buildTopology(IMFTopology** topology)
	{
		ComPtr<IMFTopology> created;
		HRESULT hr = m_functions.MFCreateTopology(created.put());
		ComPtr<IMFPresentationDescriptor> descriptor;
		if (SUCCEEDED(hr))
		{
			hr = m_pSource->CreatePresentationDescriptor(descriptor.put());
		}
		DWORD count = 0;
		if (SUCCEEDED(hr))
		{
			UINT64 duration = 0;
			// The duration is in 100 ns units; a failed read leaves it 0, so lengthSec then
			// answers 0.
			descriptor->GetUINT64(MF_PD_DURATION, &duration);
			m_duration = static_cast<int64>(duration);
			hr = descriptor->GetStreamDescriptorCount(&count);
		}
		// The first failing stream ends the loop and fails the whole topology.
		for (DWORD i = 0; SUCCEEDED(hr) && i < count; ++i)
		{
			hr = addStreamBranch(created.get(), descriptor.get(), i);
		}
		if (SUCCEEDED(hr))
		{
			*topology = created.get();
			(*topology)->AddRef();
		}
		return hr;
	}

	HRESULT CPlayer::addStreamBranch(IMFTopology* topology, IMFPresentationDescriptor* descriptor, const DWORD index)
	{
		BOOL selected = FALSE;
		ComPtr<IMFStreamDescriptor> stream;
		HRESULT hr = descriptor->GetStreamDescriptorByIndex(index, &selected, stream.put());
		// A stream the descriptor leaves unselected gets no branch and is not an error.
		if (FAILED(hr) || !selected)
		{
			return hr;
		}
		ComPtr<IMFTopologyNode> sourceNode;
		hr = m_functions.MFCreateTopologyNode(MF_TOPOLOGY_SOURCESTREAM_NODE, sourceNode.put());
		if (SUCCEEDED(hr)) hr = sourceNode->SetUnknown(MF_TOPONODE_SOURCE, m_pSource.get());
		if (SUCCEEDED(hr)) hr = sourceNode->SetUnknown(MF_TOPONODE_PRESENTATION_DESCRIPTOR, descriptor);
		if (SUCCEEDED(hr)) hr = sourceNode->SetUnknown(MF_TOPONODE_STREAM_DESCRIPTOR, stream.get());

		ComPtr<IMFMediaTypeHandler> handler;
		GUID majorType{};
		if (SUCCEEDED(hr)) hr = stream->GetMediaTypeHandler(handler.put());
		if (SUCCEEDED(hr)) hr = handler->GetMajorType(&majorType);
		ComPtr<IMFActivate> renderer;
		if (SUCCEEDED(hr))
		{
			if (majorType == MFMediaType_Audio)
			{
				hr = m_functions.MFCreateAudioRendererActivate(renderer.put());
			}
			else if (majorType == MFMediaType_Video)
			{
				hr = m_functions.MFCreateVideoRendererActivate(m_videoWindow, renderer.put());
			}
			else
			{
				// Any selected stream that is neither audio nor video fails the topology and so
				// the open.
				hr = E_FAIL;
			}
		}
		ComPtr<IMFTopologyNode> outputNode;
		if (SUCCEEDED(hr)) hr = m_functions.MFCreateTopologyNode(MF_TOPOLOGY_OUTPUT_NODE, outputNode.put());
		if (SUCCEEDED(hr)) hr = outputNode->SetObject(renderer.get());
		if (SUCCEEDED(hr)) hr = topology->AddNode(sourceNode.get());
		if (SUCCEEDED(hr)) hr = topology->AddNode(outputNode.get());
		if (SUCCEEDED(hr)) hr = sourceNode->ConnectOutput(0, outputNode.get(), 0);
		return hr;
	}

	STDMETHODIMP CPlayer::Invoke(IMFAsyncResult* result)
	{
		// Runs on a framework thread; once the session has been released the event is dropped.
		const ComPtr<IMFMediaSession> current = session();
		if (!current)
		{
			return S_OK;
		}
		ComPtr<IMFMediaEvent> event;
		if (FAILED(current->EndGetEvent(result, event.put())))
		{
			return S_OK;
		}
		MediaEventType type = MEUnknown;
		if (FAILED(event->GetType(&type)))
		{
			return S_OK;
		}
		// After the closed event the wait is not re-armed, so no callback stays pending on a
		// session being shut down.
		if (type == MESessionClosed)
		{
			::SetEvent(m_closeEvent);
		}
		else if (FAILED(current->BeginGetEvent(this, nullptr)))
		{
			return S_OK;
		}
		// While Closing nothing is posted; otherwise the window's thread gets the event with a
		// reference of its own.
		if (m_state != PlayerState::Closing)
		{
			IMFMediaEvent* posted = event.get();
			posted->AddRef();
			if (!::PostMessageW(m_eventWindow, SessionEventMessage, reinterpret_cast<WPARAM>(posted), 0))
			{
				// Nobody will receive the message, so nobody else releases its reference.
				posted->Release();
			}
		}
		return S_OK;
	}

	HRESULT CPlayer::handleEvent(IUnknown* eventObject)
	{
		if (!eventObject)
		{
			return E_POINTER;
		}
		// Takes over the reference posted by Invoke, so it is let go on every return below.
		ComPtr<IUnknown> owned(eventObject);
		ComPtr<IMFMediaEvent> event;
		HRESULT hr = eventObject->QueryInterface(__uuidof(IMFMediaEvent), event.putVoid());
		MediaEventType type = MEUnknown;
		HRESULT status = S_OK;
		if (SUCCEEDED(hr)) hr = event->GetType(&type);
		if (SUCCEEDED(hr)) hr = event->GetStatus(&status);
		if (FAILED(hr))
		{
			return hr;
		}
		// A failed event status becomes the result, and the state is left as it is.
		if (FAILED(status))
		{
			return status;
		}
		if (type == MESessionTopologyStatus)
		{
			UINT32 topologyStatus = MF_TOPOSTATUS_INVALID;
			// Only the ready status fills in the controls; other topology statuses are ignored.
			if (SUCCEEDED(event->GetUINT32(MF_EVENT_TOPOLOGY_STATUS, &topologyStatus)) && topologyStatus == MF_TOPOSTATUS_READY)
			{
				return onTopologyReady();
			}
		}
		else if (type == MEEndOfPresentation)
		{
			// End of presentation leaves the player Stopped, a state play accepts again.
			m_state = PlayerState::Stopped;
		}
		return S_OK;
	}

	HRESULT CPlayer::onTopologyReady()
	{
		const ComPtr<IMFMediaSession> current = session();
		ComPtr<IMFVideoDisplayControl> display;
		ComPtr<IMFSimpleAudioVolume> volume;
		if (current)
		{
			(void)m_functions.MFGetService(current.get(), MR_VIDEO_RENDER_SERVICE, __uuidof(IMFVideoDisplayControl), display.putVoid());
			(void)m_functions.MFGetService(current.get(), MR_POLICY_VOLUME_SERVICE, __uuidof(IMFSimpleAudioVolume), volume.putVoid());
		}
		// Failures of either MFGetService are ignored: a missing service leaves its pointer empty
		// and, for the display, the size 0 x 0.
		Size size{ 0, 0 };
		if (display)
		{
			SIZE native{}, aspect{};
			if (SUCCEEDED(display->GetNativeVideoSize(&native, &aspect)))
			{
				size = Size(static_cast<int32>(native.cx), static_cast<int32>(native.cy));
			}
		}
		// All three are stored together under the lock, so no reader sees a new display paired
		// with an old size.
		std::lock_guard lock(m_lock);
		m_pVideoDisplay = display;
		m_pAudioVolume = volume;
		m_nativeSize = size;
		return S_OK;
	}

	HRESULT CPlayer::play(const Rect& region)
	{
		const PlayerState state = m_state;
		// Playback starts from OpenPending, Paused or Stopped; Started succeeds without doing
		// anything, while Closed, Ready and Closing are refused.
		if (state == PlayerState::OpenPending || state == PlayerState::Paused || state == PlayerState::Stopped)
		{
			bool ready = false;
			{
				std::lock_guard lock(m_lock);
				ready = m_pSession && m_pSource;
			}
			if (!ready)
			{
				Logger::WriteLiteral(LogLevel::Fail, L"CPlayer::play(): m_pSession == NULL || m_pSource == NULL");
				return E_UNEXPECTED;
			}
			// setRegion fails without a video display, so a file with no video stream cannot be
			// played.
			if (!setRegion(region))
			{
				Logger::WriteLiteral(LogLevel::Fail, L"CPlayer::play(): failed: setRegion()");
				return E_FAIL;
			}
			return start();
		}
		if (state == PlayerState::Started)
		{
			return S_OK;
		}
		Logger::WriteLiteral(LogLevel::Fail, L"CPlayer::play(): _state != OpenPending && m_state != Paused && m_state != Stopped");
		return MF_E_INVALIDREQUEST;
	}

	bool CPlayer::setRegion(const Rect& region)
	{
		ComPtr<IMFVideoDisplayControl> display;
		{
			std::lock_guard lock(m_lock);
			display = m_pVideoDisplay;
		}
		if (!display)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CPlayer::setRegion() : !m_pVideoDisplay");
			return false;
		}
		// Rect holds a size and RECT a far corner: x 10, y 20, w 640, h 360 gives left 10, top 20,
		// right 650, bottom 380.
		RECT destination{ region.x, region.y, region.x + region.w, region.y + region.h };
		return SUCCEEDED(display->SetVideoPosition(nullptr, &destination));
	}

	HRESULT CPlayer::start()
	{
		const ComPtr<IMFMediaSession> current = session();
		if (!current)
		{
			return E_UNEXPECTED;
		}
		PROPVARIANT position;
		::PropVariantInit(&position);
		// An empty position starts from the current position: the start after opening, or where
		// Pause left off.
		const HRESULT hr = current->Start(&GUID_NULL, &position);
		::PropVariantClear(&position);
		if (SUCCEEDED(hr))
		{
			m_state = PlayerState::Started;
		}
		return hr;
	}

	void CPlayer::pause()
	{
		ComPtr<IMFMediaSession> current;
		{
			std::lock_guard lock(m_lock);
			if (!m_pSource)
			{
				return;
			}
			current = m_pSession;
		}
		// Only a Started session is paused; in any other state the call does nothing.
		if (m_state == PlayerState::Started && current && SUCCEEDED(current->Pause()))
		{
			m_state = PlayerState::Paused;
		}
	}

	void CPlayer::stop()
	{
		ComPtr<IMFMediaSession> current;
		{
			std::lock_guard lock(m_lock);
			if (!m_pSource)
			{
				return;
			}
			current = m_pSession;
		}
		const PlayerState state = m_state;
		if ((state == PlayerState::Started || state == PlayerState::Paused) && current && SUCCEEDED(current->Stop()))
		{
			m_state = PlayerState::Stopped;
		}
	}

	void CPlayer::setVolume(double volume)
	{
		ComPtr<IMFSimpleAudioVolume> control;
		{
			std::lock_guard lock(m_lock);
			control = m_pAudioVolume;
		}
		// Without a volume control the call is dropped and m_volume keeps its old value.
		if (!control)
		{
			return;
		}
		volume = std::clamp(volume, 0.0, 1.0);
		// Mute switches only when crossing 0: 0.5 to 0 mutes, 0 to 0.3 unmutes, 0.5 to 0.3 leaves
		// it as it is.
		if (m_volume != 0.0 && volume == 0.0)
		{
			control->SetMute(TRUE);
		}
		else if (m_volume == 0.0 && volume != 0.0)
		{
			control->SetMute(FALSE);
		}
		m_volume = volume;
		control->SetMasterVolume(static_cast<float>(volume));
	}

	double CPlayer::getVolume() const
	{
		return m_volume;
	}

	bool CPlayer::grabFrame(Image& image)
	{
		ComPtr<IMFVideoDisplayControl> display;
		{
			std::lock_guard lock(m_lock);
			display = m_pVideoDisplay;
		}
		if (!display)
		{
			return false;
		}
		BITMAPINFOHEADER header{};
		header.biSize = sizeof(BITMAPINFOHEADER);
		BYTE* dib = nullptr;
		DWORD dibSize = 0;
		LONGLONG timeStamp = 0;
		// The renderer allocates the bitmap and fills header with its format; the buffer is freed
		// with CoTaskMemFree once copied.
		const HRESULT hr = display->GetCurrentImage(&header, &dib, &dibSize, &timeStamp);
		if (FAILED(hr))
		{
			// No frame is not a 0 x 0 frame: the caller learns that nothing was grabbed.
			image = Image();
			return false;
		}
		const bool copied = detail::CopyVideoFrame(header, dib, dibSize, image);
		::CoTaskMemFree(dib);
		return copied;
	}

	double CPlayer::getPosSec()
	{
		ComPtr<IMFPresentationClock> clock;
		{
			std::lock_guard lock(m_lock);
			clock = m_clock;
		}
		MFTIME time = 0;
		if (!clock || FAILED(clock->GetTime(&time)))
		{
			return 0.0;
		}
		// The clock counts 100 ns units: 15,000,000 gives 1.5 s.
		return time / 10'000'000.0;
	}

	double CPlayer::lengthSec() const
	{
		// Same units: a duration of 300,000,000 gives 30 s.
		return m_duration / 10'000'000.0;
	}

	Size CPlayer::nativeSize()
	{
		std::lock_guard lock(m_lock);
		// Some renderers learn the size only once the stream's type is set, after the topology.
		if (m_nativeSize == Size(0, 0) && m_pVideoDisplay)
		{
			SIZE native{}, aspect{};
			if (SUCCEEDED(m_pVideoDisplay->GetNativeVideoSize(&native, &aspect)))
			{
				m_nativeSize = Size(static_cast<int32>(native.cx), static_cast<int32>(native.cy));
			}
		}
		return m_nativeSize;
	}

	bool CPlayer::hasVideoDisplay()
	{
		std::lock_guard lock(m_lock);
		return static_cast<bool>(m_pVideoDisplay);
	}

	bool CPlayer::hasAudioVolume()
	{
		std::lock_guard lock(m_lock);
		return static_cast<bool>(m_pAudioVolume);
	}

	void CPlayer::repaint()
	{
		ComPtr<IMFVideoDisplayControl> display;
		{
			std::lock_guard lock(m_lock);
			display = m_pVideoDisplay;
		}
		if (display)
		{
			display->RepaintVideo();
		}
	}

	HRESULT CPlayer::endSession()
	{
		ComPtr<IMFMediaSession> current;
		ComPtr<IMFMediaSource> source;
		{
			std::lock_guard lock(m_lock);
			// The controls and clock are dropped first, so calls from other threads find nothing
			// to use while the session closes.
			m_clock.reset();
			m_pVideoDisplay.reset();
			m_pAudioVolume.reset();
			current = m_pSession;
			source = m_pSource;
		}
		if (current)
		{
			// Closing stops Invoke from posting the events that Close causes.
			m_state = PlayerState::Closing;
			const HRESULT hr = current->Close();
			if (FAILED(hr))
			{
				return hr;
			}
			::WaitForSingleObject(m_closeEvent, 5000);
		}
		// Reached after the closed event or after 5 s, whichever comes first; the source is shut
		// down before the session.
		if (source)
		{
			source->Shutdown();
		}
		if (current)
		{
			current->Shutdown();
		}
		{
			std::lock_guard lock(m_lock);
			m_pSource.reset();
			m_pSession.reset();
		}
		m_state = PlayerState::Closed;
		return S_OK;
	}

	HRESULT CPlayer::shutdown()
	{
		const HRESULT hr = endSession();
		// The framework is shut down only when startup succeeded, matching its MFStartup. The
		// handle is then cleared so that a later call, such as the destructor's, does not repeat
		// it.
		if (m_closeEvent)
		{
			m_functions.MFShutdown();
			::CloseHandle(m_closeEvent);
			m_closeEvent = nullptr;
		}
		return hr;
	}
}
