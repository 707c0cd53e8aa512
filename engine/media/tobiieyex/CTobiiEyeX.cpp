/*
 * Drives an EyeX eye tracker through its client library, which is loaded from the program's folder
 * with every function looked up by name. connect loads the library, builds the context, a global
 * interactor snapshot and three callbacks, then enables the connection. The callbacks find the
 * component through the engine, store the latest records in atomic fields and bump a generation
 * count. update copies those records into m_state only when the generation or the presence
 * changed, and getState hands that state out.
 */
#include "engine/media/tobiieyex/CTobiiEyeX.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/format/Format.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/window/IBrixWindow.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace
	{
		// Process-wide, as the client library knows one snapshot per run.
		eyex::Handle g_snapshot = nullptr;

		// The display size and screen bounds are taken from the first state that carries them; the
		// destructor clears both flags so a later component reads them again.
		std::atomic<bool> g_displaySizeRead{ false };

		std::atomic<bool> g_screenBoundsRead{ false };

		// load fills the table as an array of FARPROC, so the table must hold exactly
		// FunctionCount pointers and nothing else.
		static_assert(sizeof(eyex::Functions) == eyex::FunctionCount * sizeof(FARPROC));

		// The engine's eye tracker and its library's functions, for the handlers; null while
		// the engine or the component is gone.
		[[nodiscard]] IBrixTobiiEyeX* EyeTracker()
		{
			// Handlers are registered with a null user pointer, so this is their only way back to
			// the component.
			return BrixEngine::Exists() ? BrixEngine::GetTobiiEyeX() : nullptr;
		}

		[[nodiscard]] Vec2 ToClient(const int32 x, const int32 y)
		{
			// Without a window, the screen coordinates pass through unchanged.
			if (!BrixEngine::Exists() || !BrixEngine::GetWindow())
			{
				return Vec2(static_cast<double>(x), static_cast<double>(y));
			}
			const Point client = BrixEngine::GetWindow()->screenToClient(Point(x, y));
			return Vec2(static_cast<double>(client.x), static_cast<double>(client.y));
		}

		[[nodiscard]] int32 ToPixel(const double scale, const double value)
		{
			// Truncates toward zero: scale 0.8 and value 1000.7 give 800.
			return static_cast<int32>(scale * value);
		}

		// Hands the event's behaviour of this type, when it has one, to the component.
		template <class Record>
		void ReadBehavior(const eyex::Functions& f, const eyex::Handle event, const int32_t type,
			int32_t(__cdecl* const params)(eyex::Handle, Record*), IBrixTobiiEyeX& tracker, void (IBrixTobiiEyeX::*store)(const Record&))
		{
			eyex::Handle behavior = nullptr;
			if (f.txGetEventBehavior(event, &behavior, type) != eyex::ResultOk)
			{
				return;
			}
			Record record = {};
			if (params(behavior, &record) == eyex::ResultOk)
			{
				(tracker.*store)(record);
			}
			// The behaviour is released whether or not its parameters could be read.
			f.txReleaseObject(&behavior);
		}

		bool Failed(const int32_t result, const wchar_t* message)
		{
			if (result == eyex::ResultOk)
			{
				return false;
			}
			Logger::WriteLiteral(LogLevel::Fail, message);
			return true;
		}
	}

	CTobiiEyeX::~CTobiiEyeX()
	{
		if (!m_library)
		{
			return;
		}
		// Teardown runs only for a context that initContext completed. The connection goes first,
		// then the snapshot, then the context through the library's shutdown, release and
		// uninitialise calls.
		if (m_libraryLoaded.has_value() && m_libraryLoaded.value() && m_contextInitialized)
		{
			if (m_connected)
			{
				disconnect();
			}
			if (g_snapshot)
			{
				m_functions.txReleaseObject(&g_snapshot);
				g_snapshot = nullptr;
			}
			const int32_t shutdown = m_functions.txShutdownContext(m_context, 500, 0);
			if (shutdown != eyex::ResultOk)
			{
				Logger::Write(LogLevel::Fail, String(L"failed: txShutdownContext() : ") + ToString(static_cast<int32>(shutdown)));
			}
			Failed(m_functions.txReleaseContext(&m_context), L"failed: txReleaseContext()");
			Failed(m_functions.txUninitializeEyeX(), L"failed: txUninitializeEyeX()");
			g_displaySizeRead = false;
			g_screenBoundsRead = false;
		}
		::FreeLibrary(m_library);
	}

	bool CTobiiEyeX::load()
	{
		// The flag is set false first so any early return leaves a remembered failure; isAvailable
		// and connect do not try again.
		m_libraryLoaded = false;
		if (!m_library)
		{
			// Bundled with the program: its own folder, whatever the working folder is.
			const String path = FileSystem::ParentPath(FileSystem::ModulePath()) + L"engine/dll(x86)/TobiiEyeX/Tobii.EyeX.Client.dll";
			// LOAD_WITH_ALTERED_SEARCH_PATH makes the DLL's own folder the place where its
			// dependencies are searched for.
			m_library = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
		}
		if (!m_library)
		{
			return false;
		}
		Logger::WriteLiteral(LogLevel::Info, L"Tobii.EyeX.Client.dll が見つかりました。");
		FARPROC* slots = reinterpret_cast<FARPROC*>(&m_functions);
		bool all = true;
		for (int i = 0; i < eyex::FunctionCount; ++i)
		{
			// Slot i takes the function named FunctionNames[i]; a single missing function fails
			// the whole load.
			slots[i] = ::GetProcAddress(m_library, eyex::FunctionNames[i]);
			all = all && slots[i];
		}
		if (!all)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Tobii.EyeX.Client.dll 関数のロードに失敗しました。");
			return false;
		}
		Logger::WriteLiteral(LogLevel::Info, L"Tobii.EyeX.Client.dll をロードしました。");
		m_libraryLoaded = true;
		const double dpiScale = (BrixEngine::Exists() && BrixEngine::GetWindow()) ? BrixEngine::GetWindow()->getState().dpiScale : 1.0;
		// Tracker coordinates are divided by the window's DPI scale, so a scale of 1.25 gives a
		// factor of 0.8. A scale of 0 or below falls back to 1.
		m_scaleFactor = dpiScale > 0.0 ? 1.0 / dpiScale : 1.0;
		return true;
	}

	bool CTobiiEyeX::isAvailable()
	{
		if (!m_libraryLoaded.has_value())
		{
			load();
		}
		return m_libraryLoaded.value();
	}

	bool CTobiiEyeX::initGlobalInteractorSnapshot()
	{
		eyex::Handle interactor = nullptr;
		eyex::Handle behavior = nullptr;
		const eyex::DataBehaviorParams params = { eyex::DataModeFiltered };
		// The snapshot goes into the process-wide handle, where connectionStateHandler commits it
		// once the connection is up.
		const bool created = m_functions.txCreateGlobalInteractorSnapshot(m_context, "Brix-EyeX", &g_snapshot, &interactor) == eyex::ResultOk;
		// The eye-position behaviour is what makes eye-position events arrive; the other two
		// behaviours come with their parameters.
		const bool done = created
			&& m_functions.txCreateInteractorBehavior(interactor, &behavior, eyex::BehaviorEyePositionData) == eyex::ResultOk
			&& m_functions.txCreateGazePointDataBehavior(interactor, &params) == eyex::ResultOk
			&& m_functions.txCreateFixationDataBehavior(interactor, &params) == eyex::ResultOk;
		if (behavior)
		{
			m_functions.txReleaseObject(&behavior);
		}
		// Only the local handles are released; the snapshot stays alive for the commit.
		if (interactor)
		{
			m_functions.txReleaseObject(&interactor);
		}
		return done;
	}

	bool CTobiiEyeX::initContext()
	{
		// One ticket is reused for all three registrations and is not kept.
		eyex::Ticket ticket = 0;
		if (Failed(m_functions.txInitializeEyeX(0, nullptr, nullptr, nullptr, nullptr), L"failed: txInitializeEyeX()")
			|| Failed(m_functions.txCreateContext(&m_context, 0), L"failed: txCreateContext()"))
		{
			return false;
		}
		if (!initGlobalInteractorSnapshot())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"failed: initGlobalInteractorSnapshot()");
			return false;
		}
		if (Failed(m_functions.txRegisterConnectionStateChangedHandler(m_context, &ticket, &CTobiiEyeX::connectionStateHandler, nullptr),
				L"failed: txRegisterConnectionStateChangedHandler()")
			|| Failed(m_functions.txRegisterEventHandler(m_context, &ticket, &CTobiiEyeX::eventHandler, nullptr),
				L"failed: txRegisterEventHandler()")
			|| Failed(m_functions.txRegisterStateChangedHandler(m_context, &ticket, "userPresence", &CTobiiEyeX::stateHandler, nullptr),
				L"failed: txRegisterStateChangedHandler()"))
		{
			return false;
		}
		// Set only after every step succeeds; a failure leaves it false, and the next connect runs
		// initContext again.
		m_contextInitialized = true;
		Logger::WriteLiteral(LogLevel::Info, L"Tobii EyeX デバイスを初期化しました。");
		return true;
	}

	bool CTobiiEyeX::connect()
	{
		if (!m_libraryLoaded.has_value() && !load())
		{
			return false;
		}
		if (!m_libraryLoaded.value())
		{
			return false;
		}
		if (!m_contextInitialized && !initContext())
		{
			return false;
		}
		// A second connect returns true without enabling the connection again.
		if (m_connected)
		{
			return true;
		}
		if (Failed(m_functions.txEnableConnection(m_context), L"failed: txEnableConnection()"))
		{
			return false;
		}
		m_connected = true;
		return true;
	}

	void CTobiiEyeX::disconnect()
	{
		if (m_connected)
		{
			m_functions.txDisableConnection(m_context);
		}
		// Cleared even when not connected, so the flag always ends false.
		m_connected = false;
	}

	void CTobiiEyeX::onUserPresence(const bool present)
	{
		m_userPresent.exchange(present);
		// Makes the next update publish even if no record arrived.
		m_presenceChanged = true;
	}

	void CTobiiEyeX::raiseNewestTimestamp(const double timestamp)
	{
		double newest = m_newestTimestamp.load();
		// Raises the newest timestamp to the largest one seen. On success, newest keeps the old
		// value; on failure, it reloads the value another thread stored. With newest at 100, a
		// record at 120 stores 120 and bumps the generation, a record at 90 changes neither, and a
		// record at 100 bumps only the generation.
		while (timestamp > newest && !m_newestTimestamp.compare_exchange_weak(newest, timestamp))
		{
		}
		if (timestamp >= newest)
		{
			++m_generation;
		}
	}

	void CTobiiEyeX::onEyePosition(const eyex::EyePositionRecord& record)
	{
		m_eyePosition.store(record);
		raiseNewestTimestamp(record.timestamp);
	}

	void CTobiiEyeX::onGazePoint(const eyex::GazePointRecord& record)
	{
		m_gazePoint.store(record);
		raiseNewestTimestamp(record.timestamp);
	}

	void CTobiiEyeX::onFixation(const eyex::FixationRecord& record)
	{
		m_fixation.store(record);
		raiseNewestTimestamp(record.timestamp);
	}

	bool CTobiiEyeX::update()
	{
		if (!m_connected)
		{
			return true;
		}
		// Read before the records: a record stored after this read is published again next time.
		const uint64 generation = m_generation.load();
		// Nothing new has arrived since the last publish, so m_state and m_newData are left alone.
		if (generation == m_publishedGeneration && !m_presenceChanged.load())
		{
			return true;
		}
		m_presenceChanged = false;
		m_publishedGeneration = generation;

		const eyex::EyePositionRecord eyes = m_eyePosition.load();
		const eyex::GazePointRecord gaze = m_gazePoint.load();
		const eyex::FixationRecord fixation = m_fixation.load();
		bool eyeSeen = false;
		for (int i = 0; i < 12; ++i)
		{
			m_state.eyePosition[i] = eyes.values[i];
			// Normalised values (3 to 5 and 9 to 11) do not count as seeing an eye.
			if ((i % 6) < 3 && eyes.values[i] != 0.0)
			{
				eyeSeen = true;
			}
		}
		// Gaze and fixation are scaled to pixels, then turned into client coordinates of the
		// engine's window.
		m_state.gazeX = ToPixel(m_scaleFactor, gaze.x);
		m_state.gazeY = ToPixel(m_scaleFactor, gaze.y);
		m_state.fixationX = ToPixel(m_scaleFactor, fixation.x);
		m_state.fixationY = ToPixel(m_scaleFactor, fixation.y);
		m_state.gazeClient = ToClient(m_state.gazeX, m_state.gazeY);
		m_state.fixationClient = ToClient(m_state.fixationX, m_state.fixationY);
		const eyex::Size2 display = m_displaySize.load();
		m_state.displayWidth = display.width;
		m_state.displayHeight = display.height;
		const eyex::Size2 bounds = m_screenBounds.load();
		m_state.screenBoundsWidth = static_cast<int32>(bounds.width);
		m_state.screenBoundsHeight = static_cast<int32>(bounds.height);

		// Presence only ever becomes true here: a seen eye overrides an absent report, but nothing
		// in update clears it.
		if (!m_userPresent.load() && eyeSeen)
		{
			m_userPresent = true;
		}
		m_state.userPresent = m_userPresent.load();
		// Raised at each publish; getState lowers it.
		m_newData = true;
		return true;
	}

	bool CTobiiEyeX::getState(EyeXState& state)
	{
		// When not connected, state is left untouched.
		if (!m_connected)
		{
			return false;
		}
		state = m_state;
		m_newData = false;
		return true;
	}

	void __cdecl CTobiiEyeX::connectionStateHandler(const int32_t state, void*)
	{
		IBrixTobiiEyeX* const tracker = EyeTracker();
		// Only a transition to connected starts the stream.
		if (!tracker || state != eyex::ConnectionConnected)
		{
			return;
		}
		const eyex::Functions& f = *tracker->getFunctions();
		// Once connected, the snapshot is committed and the eyeTracking state is requested;
		// stateHandler answers the request and reads display size, screen bounds and presence.
		const bool committed = f.txCommitSnapshotAsync(g_snapshot, &CTobiiEyeX::snapshotCommitted, nullptr) == eyex::ResultOk;
		const bool asked = f.txGetStateAsync(tracker->getContext(), "eyeTracking", &CTobiiEyeX::stateHandler, nullptr) == eyex::ResultOk;
		if (!committed || !asked)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Failed to initialize the data stream.");
		}
	}

	void __cdecl CTobiiEyeX::snapshotCommitted(const eyex::Handle asyncData, void*)
	{
		IBrixTobiiEyeX* const tracker = EyeTracker();
		if (!tracker)
		{
			return;
		}
		int32_t code = 0;
		tracker->getFunctions()->txGetAsyncDataResultCode(asyncData, &code);
	}

	void __cdecl CTobiiEyeX::stateHandler(const eyex::Handle asyncData, void*)
	{
		IBrixTobiiEyeX* const tracker = EyeTracker();
		if (!tracker)
		{
			return;
		}
		const eyex::Functions& f = *tracker->getFunctions();
		int32_t code = 0;
		eyex::Handle state = nullptr;
		if (f.txGetAsyncDataResultCode(asyncData, &code) != eyex::ResultOk
			|| f.txGetAsyncDataContent(asyncData, &state) != eyex::ResultOk)
		{
			return;
		}
		eyex::Size2 size = {};
		if (!g_displaySizeRead && f.txGetStateValueAsSize2(state, "eyeTracking.displaySize", &size) == eyex::ResultOk)
		{
			tracker->onDisplaySize(size);
			g_displaySizeRead = true;
		}
		if (!g_screenBoundsRead && f.txGetStateValueAsSize2(state, "eyeTracking.screenBounds", &size) == eyex::ResultOk)
		{
			tracker->onScreenBounds(size);
			g_screenBoundsRead = true;
		}
		int32_t presence = 0;
		// A presence value of 1 means present; any other integer reports absence.
		if (f.txGetStateValueAsInteger(state, "userPresence", &presence) == eyex::ResultOk)
		{
			tracker->onUserPresence(presence == 1);
		}
		f.txReleaseObject(&state);
	}

	void __cdecl CTobiiEyeX::eventHandler(const eyex::Handle asyncData, void*)
	{
		IBrixTobiiEyeX* const tracker = EyeTracker();
		if (!tracker)
		{
			return;
		}
		const eyex::Functions& f = *tracker->getFunctions();
		eyex::Handle event = nullptr;
		if (f.txGetAsyncDataContent(asyncData, &event) != eyex::ResultOk)
		{
			return;
		}
		// An event may carry any of the three behaviours, and each one present is read separately.
		ReadBehavior(f, event, eyex::BehaviorEyePositionData, f.txGetEyePositionDataEventParams, *tracker, &IBrixTobiiEyeX::onEyePosition);
		ReadBehavior(f, event, eyex::BehaviorGazePointData, f.txGetGazePointDataEventParams, *tracker, &IBrixTobiiEyeX::onGazePoint);
		ReadBehavior(f, event, eyex::BehaviorFixationData, f.txGetFixationDataEventParams, *tracker, &IBrixTobiiEyeX::onFixation);
		f.txReleaseObject(&event);
	}
}
