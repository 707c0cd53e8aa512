/*
 * Declares the engine object that holds one raw pointer per component, with a static accessor for
 * each that reads the field through the single pointer s_engine. The forward declarations let the
 * header name every interface without including any of them. Slots are filled and cleared one at a
 * time by the private create and destroy templates, whose factory argument has the same shape as
 * detail::CreateComponent and detail::CreateSound. An optional observer in detail lets tests see
 * each slot change. Copying is deleted.
 */
#pragma once
// Included first so that Win32 macros such as GetCommandLine rename the accessor
// consistently in every file.
#include <windows.h>
#include "engine/core/types/Types.h"

namespace brx
{
	// Forward declarations only: the accessors hand out pointers, so a file needs the full
	// interface just where it calls that interface's members.
	class IBrixCommandLine;
	class IBrixConfig;
	class IBrixLogger;
	class IBrixSystem;
	class IBrixSplash;
	class IBrixFileMonitor;
	class IBrixSIMD;
	class IBrixGDIPlus;
	class IBrixObjectDetection;
	class IBrixQR;
	class IBrixSoundTouch;
	class IBrixMF;
	class IBrixMP3;
	class IBrixFFT;
	class IBrixInternet;
	class IBrixNetwork;
	class IBrixMidi;
	class IBrixWindow;
	class IBrixNotifier;
	class IBrixMessageBox;
	class IBrixClipboard;
	class IBrixDragdrop;
	class IBrixDialog;
	class IBrixProfiler;
	class IBrixSpeech;
	class IBrixIME;
	class IBrixInput;
	class IBrixKinectV1;
	class IBrixKinectV2;
	class IBrixTobiiEyeX;
	class IBrixSound;
	class IBrixMediaPlayer;
	class IBrixGraphics;
	class IBrixTexture;
	class IBrixShader;
	class IBrixInputLayout;
	class IBrixRenderer2D;
	class IBrixFullScreenTriangle;
	class IBrixFont;
	class IBrixGUI;
	class IBrixCursor;
	class IBrixWebcam;
	class IBrixMesh;
	class IBrixPrimitive;
	class IBrixModel;
	class IDeferredRenderer;
	class IForwardRenderer;
	class IShadowRenderer;
	class IBrixPostEffect;
	class IBrixEffect;
	class IBrixAsset;
	class IBrixApplicationUtility;
	class IBrixAddon;

	namespace test
	{
		// Declared here so that it can be named as a friend inside BrixEngine.
		class EngineSlots;
	}

	// Owns one instance of every engine component for the whole run. Slot order is the
	// creation order; deletion runs the other way, so a destructor may use lower slots.
	class BrixEngine
	{
	public:
		BrixEngine();

		~BrixEngine();

		// Deleted, as a copy would hold the same raw component pointers as the original, leaving
		// two objects that each claim every slot.
		BrixEngine(const BrixEngine&) = delete;

		BrixEngine& operator=(const BrixEngine&) = delete;

		// The accessors do not test for the engine: code that can run after it is gone
		// (handle records) asks Exists first.
		[[nodiscard]] static bool Exists() noexcept { return s_engine != nullptr; }

		// Each accessor from here to GetAddon is one field read through s_engine and returns
		// whatever the slot holds. A slot starts as null, so a caller that may run while
		// components are still being made or removed tests the result as well as Exists, as
		// FileMonitor does.
		[[nodiscard]] static IBrixCommandLine* GetCommandLine() noexcept { return s_engine->m_commandLine; }

		[[nodiscard]] static IBrixConfig* GetConfig() noexcept { return s_engine->m_config; }

		[[nodiscard]] static IBrixLogger* GetLogger() noexcept { return s_engine->m_logger; }

		[[nodiscard]] static IBrixSystem* GetSystem() noexcept { return s_engine->m_system; }

		[[nodiscard]] static IBrixSplash* GetSplash() noexcept { return s_engine->m_splash; }

		[[nodiscard]] static IBrixFileMonitor* GetFileMonitor() noexcept { return s_engine->m_fileMonitor; }

		[[nodiscard]] static IBrixSIMD* GetSIMD() noexcept { return s_engine->m_sIMD; }

		[[nodiscard]] static IBrixGDIPlus* GetGDIPlus() noexcept { return s_engine->m_gDIPlus; }

		[[nodiscard]] static IBrixObjectDetection* GetObjectDetection() noexcept { return s_engine->m_objectDetection; }

		[[nodiscard]] static IBrixQR* GetQR() noexcept { return s_engine->m_qR; }

		[[nodiscard]] static IBrixSoundTouch* GetSoundTouch() noexcept { return s_engine->m_soundTouch; }

		[[nodiscard]] static IBrixMF* GetMF() noexcept { return s_engine->m_mF; }

		[[nodiscard]] static IBrixMP3* GetMP3() noexcept { return s_engine->m_mP3; }

		[[nodiscard]] static IBrixFFT* GetFFT() noexcept { return s_engine->m_fFT; }

		[[nodiscard]] static IBrixInternet* GetInternet() noexcept { return s_engine->m_internet; }

		[[nodiscard]] static IBrixNetwork* GetNetwork() noexcept { return s_engine->m_network; }

		[[nodiscard]] static IBrixMidi* GetMidi() noexcept { return s_engine->m_midi; }

		[[nodiscard]] static IBrixWindow* GetWindow() noexcept { return s_engine->m_window; }

		[[nodiscard]] static IBrixNotifier* GetNotifier() noexcept { return s_engine->m_notifier; }

		[[nodiscard]] static IBrixMessageBox* GetMessageBox() noexcept { return s_engine->m_messageBox; }

		[[nodiscard]] static IBrixClipboard* GetClipboard() noexcept { return s_engine->m_clipboard; }

		[[nodiscard]] static IBrixDragdrop* GetDragdrop() noexcept { return s_engine->m_dragdrop; }

		[[nodiscard]] static IBrixDialog* GetDialog() noexcept { return s_engine->m_dialog; }

		[[nodiscard]] static IBrixProfiler* GetProfiler() noexcept { return s_engine->m_profiler; }

		[[nodiscard]] static IBrixSpeech* GetSpeech() noexcept { return s_engine->m_speech; }

		[[nodiscard]] static IBrixIME* GetIME() noexcept { return s_engine->m_iME; }

		[[nodiscard]] static IBrixInput* GetInput() noexcept { return s_engine->m_input; }

		[[nodiscard]] static IBrixKinectV1* GetKinectV1() noexcept { return s_engine->m_kinectV1; }

		[[nodiscard]] static IBrixKinectV2* GetKinectV2() noexcept { return s_engine->m_kinectV2; }

		[[nodiscard]] static IBrixTobiiEyeX* GetTobiiEyeX() noexcept { return s_engine->m_tobiiEyeX; }

		[[nodiscard]] static IBrixSound* GetSound() noexcept { return s_engine->m_sound; }

		[[nodiscard]] static IBrixMediaPlayer* GetMediaPlayer() noexcept { return s_engine->m_mediaPlayer; }

		[[nodiscard]] static IBrixGraphics* GetGraphics() noexcept { return s_engine->m_graphics; }

		[[nodiscard]] static IBrixTexture* GetTexture() noexcept { return s_engine->m_texture; }

		[[nodiscard]] static IBrixShader* GetShader() noexcept { return s_engine->m_shader; }

		[[nodiscard]] static IBrixInputLayout* GetInputLayout() noexcept { return s_engine->m_inputLayout; }

		[[nodiscard]] static IBrixRenderer2D* GetRenderer2D() noexcept { return s_engine->m_renderer2D; }

		[[nodiscard]] static IBrixFullScreenTriangle* GetFullScreenTriangle() noexcept { return s_engine->m_fullScreenTriangle; }

		[[nodiscard]] static IBrixFont* GetFont() noexcept { return s_engine->m_font; }

		[[nodiscard]] static IBrixGUI* GetGUI() noexcept { return s_engine->m_gUI; }

		[[nodiscard]] static IBrixCursor* GetCursor() noexcept { return s_engine->m_cursor; }

		[[nodiscard]] static IBrixWebcam* GetWebcam() noexcept { return s_engine->m_webcam; }

		[[nodiscard]] static IBrixMesh* GetMesh() noexcept { return s_engine->m_mesh; }

		[[nodiscard]] static IBrixPrimitive* GetPrimitive() noexcept { return s_engine->m_primitive; }

		[[nodiscard]] static IBrixModel* GetModel() noexcept { return s_engine->m_model; }

		// The three renderer interfaces carry no Brix prefix but are reached and stored like every
		// other slot.
		[[nodiscard]] static IDeferredRenderer* GetDeferredRenderer() noexcept { return s_engine->m_deferredRenderer; }

		[[nodiscard]] static IForwardRenderer* GetForwardRenderer() noexcept { return s_engine->m_forwardRenderer; }

		[[nodiscard]] static IShadowRenderer* GetShadowRenderer() noexcept { return s_engine->m_shadowRenderer; }

		[[nodiscard]] static IBrixPostEffect* GetPostEffect() noexcept { return s_engine->m_postEffect; }

		[[nodiscard]] static IBrixEffect* GetEffect() noexcept { return s_engine->m_effect; }

		[[nodiscard]] static IBrixAsset* GetAsset() noexcept { return s_engine->m_asset; }

		[[nodiscard]] static IBrixApplicationUtility* GetApplicationUtility() noexcept { return s_engine->m_applicationUtility; }

		[[nodiscard]] static IBrixAddon* GetAddon() noexcept { return s_engine->m_addon; }

	private:
		// Tests put fake components into slots.
		friend class test::EngineSlots;

		// static inline gives one definition shared by every translation unit, so all of them read
		// the same engine. Null means no engine; Exists tests exactly this and nothing else.
		static inline BrixEngine* s_engine = nullptr;

		// Receives the slot number, the slot's own field by reference so that the result can be
		// stored into it, and a factory with no parameters that returns the interface pointer.
		template <class Interface>
		void create(int32 slot, Interface*& target, Interface* (*factory)());

		// Takes the field by reference, so the slot itself is what gets changed, not a copy of the
		// pointer.
		template <class Interface>
		void destroy(int32 slot, Interface*& target);

		// One field per accessor, declared in accessor order. Each starts as null through its
		// default member initialiser, so a slot that is never created reads as null through its
		// accessor.
		IBrixCommandLine* m_commandLine = nullptr;

		IBrixConfig* m_config = nullptr;

		IBrixLogger* m_logger = nullptr;

		IBrixSystem* m_system = nullptr;

		IBrixSplash* m_splash = nullptr;

		IBrixFileMonitor* m_fileMonitor = nullptr;

		IBrixSIMD* m_sIMD = nullptr;

		IBrixGDIPlus* m_gDIPlus = nullptr;

		IBrixObjectDetection* m_objectDetection = nullptr;

		IBrixQR* m_qR = nullptr;

		IBrixSoundTouch* m_soundTouch = nullptr;

		IBrixMF* m_mF = nullptr;

		IBrixMP3* m_mP3 = nullptr;

		IBrixFFT* m_fFT = nullptr;

		IBrixInternet* m_internet = nullptr;

		IBrixNetwork* m_network = nullptr;

		IBrixMidi* m_midi = nullptr;

		IBrixWindow* m_window = nullptr;

		IBrixNotifier* m_notifier = nullptr;

		IBrixMessageBox* m_messageBox = nullptr;

		IBrixClipboard* m_clipboard = nullptr;

		IBrixDragdrop* m_dragdrop = nullptr;

		IBrixDialog* m_dialog = nullptr;

		IBrixProfiler* m_profiler = nullptr;

		IBrixSpeech* m_speech = nullptr;

		IBrixIME* m_iME = nullptr;

		IBrixInput* m_input = nullptr;

		IBrixKinectV1* m_kinectV1 = nullptr;

		IBrixKinectV2* m_kinectV2 = nullptr;

		IBrixTobiiEyeX* m_tobiiEyeX = nullptr;

		// The slot whose implementation is chosen by which audio library loads, through
		// detail::CreateSound instead of CreateComponent.
		IBrixSound* m_sound = nullptr;

		IBrixMediaPlayer* m_mediaPlayer = nullptr;

		IBrixGraphics* m_graphics = nullptr;

		IBrixTexture* m_texture = nullptr;

		IBrixShader* m_shader = nullptr;

		IBrixInputLayout* m_inputLayout = nullptr;

		IBrixRenderer2D* m_renderer2D = nullptr;

		IBrixFullScreenTriangle* m_fullScreenTriangle = nullptr;

		IBrixFont* m_font = nullptr;

		IBrixGUI* m_gUI = nullptr;

		IBrixCursor* m_cursor = nullptr;

		IBrixWebcam* m_webcam = nullptr;

		IBrixMesh* m_mesh = nullptr;

		IBrixPrimitive* m_primitive = nullptr;

		IBrixModel* m_model = nullptr;

		IDeferredRenderer* m_deferredRenderer = nullptr;

		IForwardRenderer* m_forwardRenderer = nullptr;

		IShadowRenderer* m_shadowRenderer = nullptr;

		IBrixPostEffect* m_postEffect = nullptr;

		IBrixEffect* m_effect = nullptr;

		IBrixAsset* m_asset = nullptr;

		IBrixApplicationUtility* m_applicationUtility = nullptr;

		IBrixAddon* m_addon = nullptr;
	};

	namespace detail
	{
		// One per slot but the sound slot: a new value-initialised implementation.
		template <class Interface>
		[[nodiscard]] Interface* CreateComponent();

		// The XAudio 2.8 component when its library can be loaded, else the 2.7 one.
		[[nodiscard]] IBrixSound* CreateSound();

		// Observes creation (created = true) and deletion of each slot; tests only.
		using ComponentObserver = void (*)(int32 slot, bool created);

		// An inline variable, so every translation unit shares one pointer and a test that sets it
		// sees slot changes made anywhere. It is null by default, and then no one is told.
		inline ComponentObserver EngineComponentObserver = nullptr;
	}
}
