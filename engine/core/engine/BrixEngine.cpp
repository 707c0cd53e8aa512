/*
 * Builds and tears down the engine's 53 components, one per numbered slot. The constructor fills
 * slots 0 to 52 in order, each through its own factory, and the destructor empties them from 52
 * back to 0, so each component is destroyed before any component built ahead of it. Each factory
 * names the concrete class behind one interface; only sound chooses its class at run time. An
 * optional observer hears of each slot being filled and emptied, and a global serial counts the
 * engines made. RunApplication builds one engine in an optional and resets it at the end of the
 * run.
 */
#include "engine/core/engine/BrixEngine.h"
#include <atomic>
#include <windows.h>
#include "engine/core/addon/CAddon.h"
#include "engine/core/engine/EngineSerial.h"
#include "engine/core/asset/CAsset.h"
#include "engine/core/commandline/CCommandLine.h"
#include "engine/core/config/CConfig.h"
#include "engine/core/cpu/CSIMD.h"
#include "engine/core/cursor/CCursor.h"
#include "engine/core/effect/CEffect.h"
#include "engine/core/filemonitor/CFileMonitor.h"
#include "engine/core/logger/CLogger.h"
#include "engine/core/profiler/CProfiler.h"
#include "engine/core/splash/CSplash.h"
#include "engine/text_gui/console/CApplicationUtility.h"
#include "engine/core/clipboard/CClipboard.h"
#include "engine/core/dialog/CDialog.h"
#include "engine/core/dragdrop/CDragdrop.h"
#include "engine/text_gui/font/CFont.h"
#include "engine/text_gui/gui/CGUI.h"
#include "engine/core/ime/CIME.h"
#include "engine/core/input/CInput.h"
#include "engine/data/internet/CInternet.h"
#include "engine/media/kinectv1/CKinectV1.h"
#include "engine/media/kinectv2/CKinectV2.h"
#include "engine/media/mf/CMF.h"
#include "engine/media/mediaplayer/CMediaPlayer.h"
#include "engine/core/messagebox/CMessageBox.h"
#include "engine/media/midi/CMidi.h"
#include "engine/graphics3d/model/CModel.h"
#include "engine/data/network/CNetwork.h"
#include "engine/core/notifier/CNotifier.h"
#include "engine/media/objectdetection/CObjectDetection.h"
#include "engine/graphics3d/posteffect/CPostEffect.h"
#include "engine/media/qr/CQR.h"
#include "engine/graphics2d/renderer2d/CD3D11Renderer2D.h"
#include "engine/media/sound/CXAudio27.h"
#include "engine/media/sound/CXAudio28.h"
#include "engine/media/speech/CSpeech.h"
#include "engine/graphics2d/texture/CTextureD3D11.h"
#include "engine/media/tobiieyex/CTobiiEyeX.h"
#include "engine/media/webcam/CWebcam.h"
#include "engine/graphics3d/deferred/CD3D11DeferredRenderer.h"
#include "engine/graphics3d/forward/CD3D11ForwardRenderer.h"
#include "engine/graphics3d/mesh/CMeshD3D11.h"
#include "engine/graphics3d/primitive/CPrimitive.h"
#include "engine/graphics3d/shadow/CD3D11ShadowRenderer.h"
#include "engine/core/system/CSystem.h"
#include "engine/core/window/CWindow.h"
#include "engine/data/gdiplus/CGDIPlus.h"
#include "engine/graphics2d/d3d11/CD3D11.h"
#include "engine/graphics2d/fullscreentriangle/CFullScreenTriangle.h"
#include "engine/graphics2d/inputlayout/CD3D11InputLayout.h"
#include "engine/graphics2d/shader/CD3D11Shader.h"
#include "engine/media/fft/CFFT.h"
#include "engine/media/mp3/CMP3.h"
#include "engine/media/soundtouch/CSoundTouch.h"

namespace brx
{
	namespace detail
	{
	// Each specialisation is the factory create uses for one interface; plain new throws
	// std::bad_alloc rather than returning null, so create never gets null from these. Swapping an
	// implementation means changing only the class named in its factory.
	template <>
		IBrixCommandLine* CreateComponent<IBrixCommandLine>()
		{
			return new CCommandLine();
		}

		template <>
		IBrixConfig* CreateComponent<IBrixConfig>()
		{
			return new CConfig();
		}

		template <>
		IBrixLogger* CreateComponent<IBrixLogger>()
		{
			return new CLogger();
		}

		template <>
		IBrixSystem* CreateComponent<IBrixSystem>()
		{
			return new CSystem();
		}

		template <>
		IBrixSplash* CreateComponent<IBrixSplash>()
		{
			return new CSplash();
		}

		template <>
		IBrixFileMonitor* CreateComponent<IBrixFileMonitor>()
		{
			return new CFileMonitor();
		}

		template <>
		IBrixSIMD* CreateComponent<IBrixSIMD>()
		{
			return new CSIMD();
		}

		template <>
		IBrixGDIPlus* CreateComponent<IBrixGDIPlus>()
		{
			return new CGDIPlus();
		}

		template <>
		IBrixObjectDetection* CreateComponent<IBrixObjectDetection>()
		{
			return new CObjectDetection();
		}

		template <>
		IBrixQR* CreateComponent<IBrixQR>()
		{
			return new CQR();
		}

		template <>
		IBrixSoundTouch* CreateComponent<IBrixSoundTouch>()
		{
			return new CSoundTouch();
		}

		// Slots 11 and 12 are the decoders' components whose start the system reports through
		// NotifyDecodersReady.
		template <>
		IBrixMF* CreateComponent<IBrixMF>()
		{
			return new CMF();
		}

		template <>
		IBrixMP3* CreateComponent<IBrixMP3>()
		{
			return new CMP3();
		}

		template <>
		IBrixFFT* CreateComponent<IBrixFFT>()
		{
			return new CFFT();
		}

		template <>
		IBrixInternet* CreateComponent<IBrixInternet>()
		{
			return new CInternet();
		}

		template <>
		IBrixNetwork* CreateComponent<IBrixNetwork>()
		{
			return new CNetwork();
		}

		template <>
		IBrixMidi* CreateComponent<IBrixMidi>()
		{
			return new CMidi();
		}

		template <>
		IBrixWindow* CreateComponent<IBrixWindow>()
		{
			return new CWindow();
		}

		template <>
		IBrixNotifier* CreateComponent<IBrixNotifier>()
		{
			return new CNotifier();
		}

		template <>
		IBrixMessageBox* CreateComponent<IBrixMessageBox>()
		{
			return new CMessageBox();
		}

		template <>
		IBrixClipboard* CreateComponent<IBrixClipboard>()
		{
			return new CClipboard();
		}

		template <>
		IBrixDragdrop* CreateComponent<IBrixDragdrop>()
		{
			return new CDragdrop();
		}

		template <>
		IBrixDialog* CreateComponent<IBrixDialog>()
		{
			return new CDialog();
		}

		template <>
		IBrixProfiler* CreateComponent<IBrixProfiler>()
		{
			return new CProfiler();
		}

		template <>
		IBrixSpeech* CreateComponent<IBrixSpeech>()
		{
			return new CSpeech();
		}

		template <>
		IBrixIME* CreateComponent<IBrixIME>()
		{
			return new CIME();
		}

		template <>
		IBrixInput* CreateComponent<IBrixInput>()
		{
			return new CInput();
		}

		template <>
		IBrixKinectV1* CreateComponent<IBrixKinectV1>()
		{
			return new CKinectV1();
		}

		template <>
		IBrixKinectV2* CreateComponent<IBrixKinectV2>()
		{
			return new CKinectV2();
		}

		template <>
		IBrixTobiiEyeX* CreateComponent<IBrixTobiiEyeX>()
		{
			return new CTobiiEyeX();
		}

		template <>
		IBrixMediaPlayer* CreateComponent<IBrixMediaPlayer>()
		{
			return new CMediaPlayer();
		}

		// Classes named after Direct3D 11 back the graphics slots, so moving to another back end
		// means changing each of these factories, not one.
		template <>
		IBrixGraphics* CreateComponent<IBrixGraphics>()
		{
			return new CD3D11();
		}

		template <>
		IBrixTexture* CreateComponent<IBrixTexture>()
		{
			return new CTextureD3D11();
		}

		template <>
		IBrixShader* CreateComponent<IBrixShader>()
		{
			return new CD3D11Shader();
		}

		template <>
		IBrixInputLayout* CreateComponent<IBrixInputLayout>()
		{
			return new CD3D11InputLayout();
		}

		template <>
		IBrixRenderer2D* CreateComponent<IBrixRenderer2D>()
		{
			return new CD3D11Renderer2D();
		}

		template <>
		IBrixFullScreenTriangle* CreateComponent<IBrixFullScreenTriangle>()
		{
			return new CFullScreenTriangle();
		}

		template <>
		IBrixFont* CreateComponent<IBrixFont>()
		{
			return new CFont();
		}

		template <>
		IBrixGUI* CreateComponent<IBrixGUI>()
		{
			return new CGUI();
		}

		template <>
		IBrixCursor* CreateComponent<IBrixCursor>()
		{
			return new CCursor();
		}

		template <>
		IBrixWebcam* CreateComponent<IBrixWebcam>()
		{
			return new CWebcam();
		}

		template <>
		IBrixMesh* CreateComponent<IBrixMesh>()
		{
			return new CMeshD3D11();
		}

		template <>
		IBrixPrimitive* CreateComponent<IBrixPrimitive>()
		{
			return new CPrimitive();
		}

		template <>
		IBrixModel* CreateComponent<IBrixModel>()
		{
			return new CModel();
		}

		template <>
		IDeferredRenderer* CreateComponent<IDeferredRenderer>()
		{
			return new CD3D11DeferredRenderer();
		}

		template <>
		IForwardRenderer* CreateComponent<IForwardRenderer>()
		{
			return new CD3D11ForwardRenderer();
		}

		template <>
		IShadowRenderer* CreateComponent<IShadowRenderer>()
		{
			return new CD3D11ShadowRenderer();
		}

		template <>
		IBrixPostEffect* CreateComponent<IBrixPostEffect>()
		{
			return new CPostEffect();
		}

		// CEffect's constructor only sets up its table and clock; its null group data is made
		// later, in init.
		template <>
		IBrixEffect* CreateComponent<IBrixEffect>()
		{
			return new CEffect();
		}

		template <>
		IBrixAsset* CreateComponent<IBrixAsset>()
		{
			return new CAsset();
		}

		template <>
		IBrixApplicationUtility* CreateComponent<IBrixApplicationUtility>()
		{
			return new CApplicationUtility();
		}

		template <>
		IBrixAddon* CreateComponent<IBrixAddon>()
		{
			return new CAddon();
		}

		// Chooses the sound class by whether xaudio2_8.dll can be loaded. The probe runs inside
		// the engine's constructor, after RunApplication has limited library search to the default
		// folders, so a copy in the working folder is not found.
		IBrixSound* CreateSound()
		{
			// Only asks whether 2.8 exists; the sound component loads what it uses itself.
			if (const HMODULE library = ::LoadLibraryW(L"xaudio2_8.dll"))
			{
				::FreeLibrary(library);
				return new CXAudio28();
			}
			// Taken on any load failure, not only when the file is absent.
			return new CXAudio27();
		}
	}

	// Fills one slot and only then tells the observer, if one is set, so the observer is told only
	// once the object exists. If the factory throws, the observer is not called and the exception
	// leaves the constructor.
	template <class Interface>
	void BrixEngine::create(const int32 slot, Interface*& target, Interface* (*factory)())
	{
		target = factory();
		if (detail::EngineComponentObserver)
		{
			detail::EngineComponentObserver(slot, true);
		}
	}

	// Empties one slot: the observer is told while the object still exists, then the object is
	// deleted and the pointer nulled, so a second call for the same slot does nothing and reports
	// nothing.
	template <class Interface>
	void BrixEngine::destroy(const int32 slot, Interface*& target)
	{
		// An empty slot is skipped silently, which keeps each report of a filled slot paired with
		// at most one report of it being emptied.
		if (target == nullptr)
		{
			return;
		}
		if (detail::EngineComponentObserver)
		{
			detail::EngineComponentObserver(slot, false);
		}
		// Deleted through the interface pointer, so each interface needs a virtual destructor for
		// the concrete class's own destructor to run.
		delete target;
		target = nullptr;
	}

	namespace
	{
		// Read by the game thread, counted by the thread that makes the engine.
		std::atomic<uint64> g_engineSerial{ 0 };
	}

	// Each new engine raises the count before its first component, so a serial saved earlier
	// differs from the one read after another engine is made; 0 means no engine has been made yet.
	uint64 EngineSerial() noexcept
	{
		return g_engineSerial.load();
	}

	// Slot numbers follow construction order and must match the destructor's, which runs them in
	// reverse; a new component takes the next slot here and a matching destroy line at the top of
	// the destructor.
	BrixEngine::BrixEngine()
	{
		// Counted before any component is built, so code a component's constructor runs already
		// reads this engine's serial.
		++g_engineSerial;
		// Command line, config and logger are built first and destroyed last; Run reads the
		// command line's arguments and starts the logger before the system starts.
		create(0, m_commandLine, &detail::CreateComponent<IBrixCommandLine>);
		create(1, m_config, &detail::CreateComponent<IBrixConfig>);
		create(2, m_logger, &detail::CreateComponent<IBrixLogger>);
		create(3, m_system, &detail::CreateComponent<IBrixSystem>);
		create(4, m_splash, &detail::CreateComponent<IBrixSplash>);
		create(5, m_fileMonitor, &detail::CreateComponent<IBrixFileMonitor>);
		create(6, m_sIMD, &detail::CreateComponent<IBrixSIMD>);
		create(7, m_gDIPlus, &detail::CreateComponent<IBrixGDIPlus>);
		create(8, m_objectDetection, &detail::CreateComponent<IBrixObjectDetection>);
		create(9, m_qR, &detail::CreateComponent<IBrixQR>);
		create(10, m_soundTouch, &detail::CreateComponent<IBrixSoundTouch>);
		create(11, m_mF, &detail::CreateComponent<IBrixMF>);
		create(12, m_mP3, &detail::CreateComponent<IBrixMP3>);
		create(13, m_fFT, &detail::CreateComponent<IBrixFFT>);
		create(14, m_internet, &detail::CreateComponent<IBrixInternet>);
		create(15, m_network, &detail::CreateComponent<IBrixNetwork>);
		create(16, m_midi, &detail::CreateComponent<IBrixMidi>);
		create(17, m_window, &detail::CreateComponent<IBrixWindow>);
		create(18, m_notifier, &detail::CreateComponent<IBrixNotifier>);
		create(19, m_messageBox, &detail::CreateComponent<IBrixMessageBox>);
		create(20, m_clipboard, &detail::CreateComponent<IBrixClipboard>);
		create(21, m_dragdrop, &detail::CreateComponent<IBrixDragdrop>);
		create(22, m_dialog, &detail::CreateComponent<IBrixDialog>);
		create(23, m_profiler, &detail::CreateComponent<IBrixProfiler>);
		create(24, m_speech, &detail::CreateComponent<IBrixSpeech>);
		create(25, m_iME, &detail::CreateComponent<IBrixIME>);
		create(26, m_input, &detail::CreateComponent<IBrixInput>);
		create(27, m_kinectV1, &detail::CreateComponent<IBrixKinectV1>);
		create(28, m_kinectV2, &detail::CreateComponent<IBrixKinectV2>);
		create(29, m_tobiiEyeX, &detail::CreateComponent<IBrixTobiiEyeX>);
		// Sound alone uses a plain function as its factory, so its class is chosen when the engine
		// is built rather than fixed at compile time.
		create(30, m_sound, &detail::CreateSound);
		create(31, m_mediaPlayer, &detail::CreateComponent<IBrixMediaPlayer>);
		create(32, m_graphics, &detail::CreateComponent<IBrixGraphics>);
		create(33, m_texture, &detail::CreateComponent<IBrixTexture>);
		create(34, m_shader, &detail::CreateComponent<IBrixShader>);
		create(35, m_inputLayout, &detail::CreateComponent<IBrixInputLayout>);
		create(36, m_renderer2D, &detail::CreateComponent<IBrixRenderer2D>);
		create(37, m_fullScreenTriangle, &detail::CreateComponent<IBrixFullScreenTriangle>);
		create(38, m_font, &detail::CreateComponent<IBrixFont>);
		create(39, m_gUI, &detail::CreateComponent<IBrixGUI>);
		create(40, m_cursor, &detail::CreateComponent<IBrixCursor>);
		create(41, m_webcam, &detail::CreateComponent<IBrixWebcam>);
		create(42, m_mesh, &detail::CreateComponent<IBrixMesh>);
		create(43, m_primitive, &detail::CreateComponent<IBrixPrimitive>);
		create(44, m_model, &detail::CreateComponent<IBrixModel>);
		create(45, m_deferredRenderer, &detail::CreateComponent<IDeferredRenderer>);
		create(46, m_forwardRenderer, &detail::CreateComponent<IForwardRenderer>);
		create(47, m_shadowRenderer, &detail::CreateComponent<IShadowRenderer>);
		create(48, m_postEffect, &detail::CreateComponent<IBrixPostEffect>);
		create(49, m_effect, &detail::CreateComponent<IBrixEffect>);
		create(50, m_asset, &detail::CreateComponent<IBrixAsset>);
		create(51, m_applicationUtility, &detail::CreateComponent<IBrixApplicationUtility>);
		create(52, m_addon, &detail::CreateComponent<IBrixAddon>);
		// Set only once every slot is filled; the destructor clears it only after the last slot is
		// emptied, so during teardown it still points at this engine while the components go.
		s_engine = this;
	}

	// Reverse of the constructor: a component's destructor runs while every component built before
	// it still exists.
	BrixEngine::~BrixEngine()
	{
		// The add-on slot is the last filled, so it is the first emptied.
		destroy(52, m_addon);
		destroy(51, m_applicationUtility);
		destroy(50, m_asset);
		destroy(49, m_effect);
		destroy(48, m_postEffect);
		destroy(47, m_shadowRenderer);
		destroy(46, m_forwardRenderer);
		destroy(45, m_deferredRenderer);
		destroy(44, m_model);
		destroy(43, m_primitive);
		destroy(42, m_mesh);
		destroy(41, m_webcam);
		destroy(40, m_cursor);
		destroy(39, m_gUI);
		destroy(38, m_font);
		destroy(37, m_fullScreenTriangle);
		destroy(36, m_renderer2D);
		destroy(35, m_inputLayout);
		destroy(34, m_shader);
		destroy(33, m_texture);
		destroy(32, m_graphics);
		destroy(31, m_mediaPlayer);
		destroy(30, m_sound);
		destroy(29, m_tobiiEyeX);
		destroy(28, m_kinectV2);
		destroy(27, m_kinectV1);
		destroy(26, m_input);
		destroy(25, m_iME);
		destroy(24, m_speech);
		destroy(23, m_profiler);
		destroy(22, m_dialog);
		destroy(21, m_dragdrop);
		destroy(20, m_clipboard);
		destroy(19, m_messageBox);
		destroy(18, m_notifier);
		destroy(17, m_window);
		destroy(16, m_midi);
		destroy(15, m_network);
		destroy(14, m_internet);
		destroy(13, m_fFT);
		destroy(12, m_mP3);
		destroy(11, m_mF);
		destroy(10, m_soundTouch);
		destroy(9, m_qR);
		destroy(8, m_objectDetection);
		destroy(7, m_gDIPlus);
		destroy(6, m_sIMD);
		destroy(5, m_fileMonitor);
		destroy(4, m_splash);
		destroy(3, m_system);
		// The logger still exists while every component from slot 3 upward is destroyed.
		destroy(2, m_logger);
		destroy(1, m_config);
		destroy(0, m_commandLine);
		s_engine = nullptr;
	}
}
