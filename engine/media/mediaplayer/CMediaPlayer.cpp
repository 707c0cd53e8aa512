/*
 * Keeps one CPlayer at a time behind the engine's media player interface and replaces it on each
 * open and on destruction. Every call first takes a referenced copy of the current player through
 * player(), so a replacement on another thread cannot free it mid-call. With no player, each call
 * answers a neutral default: false, 0, volume 1.0 or Closed. init must run before open, because
 * open needs the copied framework function table and the window that both shows the video and
 * receives the session events that come back through handleEvent.
 */
#include "engine/media/mediaplayer/CMediaPlayer.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/window/IBrixWindow.h"
#include "engine/media/mf/IBrixMF.h"

namespace brx
{
	CMediaPlayer::~CMediaPlayer()
	{
		replacePlayer(nullptr);
	}

	bool CMediaPlayer::init()
	{
		return init(BrixEngine::GetWindow()->getHandle());
	}

	bool CMediaPlayer::init(const HWND window)
	{
		m_window = window;
		m_functions = MFFunctions();
		// The window is kept even when this fails; the table stays reset, so open later refuses
		// through its MFStartup check.
		return BrixEngine::Exists() && BrixEngine::GetMF()->getFunctions(&m_functions);
	}

	ComPtr<CPlayer> CMediaPlayer::player()
	{
		std::lock_guard lock(m_lock);
		if (m_player)
		{
			// The reference is taken under the lock so that replacePlayer on another thread cannot
			// release the last one between reading m_player and taking it.
			m_player->AddRef();
		}
		return ComPtr<CPlayer>(m_player);
	}

	void CMediaPlayer::replacePlayer(CPlayer* player)
	{
		CPlayer* old = nullptr;
		{
			std::lock_guard lock(m_lock);
			old = std::exchange(m_player, player);
		}
		// Shutdown and release run outside the lock: ending a session can wait up to 5 s for the
		// close event, and holding m_lock that long would stall every other call.
		if (old)
		{
			old->shutdown();
			old->Release();
		}
	}

	bool CMediaPlayer::open(const String& path)
	{
		// The previous video is closed even when the new path is then rejected.
		replacePlayer(nullptr);
		if (!detail::IsVideoExtension(path))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"failed: CMediaPlayer::open() 対応していない拡張子のファイルです。");
			return false;
		}
		if (!m_functions.MFStartup)
		{
			return false;
		}
		CPlayer* created = nullptr;
		if (FAILED(CPlayer::create(m_window, m_window, m_functions, &created)))
		{
			return false;
		}
		// Installed before openFile so that the session events it causes, routed through
		// handleEvent and player(), reach this player instead of being released unhandled.
		replacePlayer(created);
		if (FAILED(created->openFile(path)))
		{
			return false;
		}
		// The display comes with the topology-ready event, handled on the window's thread.
		for (int32 i = 0; i < 50 && !created->hasVideoDisplay(); ++i)
		{
			::Sleep(50);
		}
		// Reached after at most 50 polls of 50 ms, which is 2.5 s. It returns true whether or not
		// a display appeared, so a file without a video stream still opens, but only after the
		// full wait.
		return true;
	}

	bool CMediaPlayer::play(const Rect& region)
	{
		const ComPtr<CPlayer> current = player();
		return current && SUCCEEDED(current->play(region));
	}

	bool CMediaPlayer::playNativeSize()
	{
		const ComPtr<CPlayer> current = player();
		if (!current)
		{
			return false;
		}
		const Size size = current->nativeSize();
		return SUCCEEDED(current->play(Rect(0, 0, size.x, size.y)));
	}

	void CMediaPlayer::pause()
	{
		if (const ComPtr<CPlayer> current = player())
		{
			current->pause();
		}
	}

	void CMediaPlayer::stop()
	{
		if (const ComPtr<CPlayer> current = player())
		{
			current->stop();
		}
	}

	void CMediaPlayer::setVolume(const double volume)
	{
		if (const ComPtr<CPlayer> current = player())
		{
			current->setVolume(volume);
		}
	}

	double CMediaPlayer::getVolume()
	{
		const ComPtr<CPlayer> current = player();
		return current ? current->getVolume() : 1.0;
	}

	bool CMediaPlayer::hasVideo()
	{
		const ComPtr<CPlayer> current = player();
		return current && current->hasVideoDisplay();
	}

	bool CMediaPlayer::hasAudio()
	{
		const ComPtr<CPlayer> current = player();
		return current && current->hasAudioVolume();
	}

	double CMediaPlayer::lengthSec()
	{
		const ComPtr<CPlayer> current = player();
		return current ? current->lengthSec() : 0.0;
	}

	double CMediaPlayer::getPosSec()
	{
		const ComPtr<CPlayer> current = player();
		return current ? current->getPosSec() : 0.0;
	}

	Size CMediaPlayer::getSize()
	{
		const ComPtr<CPlayer> current = player();
		return current ? current->nativeSize() : Size(0, 0);
	}

	bool CMediaPlayer::grabFrame(Image& image)
	{
		const ComPtr<CPlayer> current = player();
		return current && current->grabFrame(image);
	}

	bool CMediaPlayer::update()
	{
		return true;
	}

	void CMediaPlayer::repaint()
	{
		if (const ComPtr<CPlayer> current = player())
		{
			current->repaint();
		}
	}

	// With no player nothing else would release the posted reference, so it is released here.
	void CMediaPlayer::handleEvent(const WPARAM eventObject)
	{
		IUnknown* event = reinterpret_cast<IUnknown*>(eventObject);
		const ComPtr<CPlayer> current = player();
		if (current)
		{
			current->handleEvent(event);
		}
		else if (event)
		{
			event->Release();
		}
	}

	bool CMediaPlayer::isActive()
	{
		const PlayerState state = getState();
		// Closing counts as active, so the video still counts as shown while its session ends.
		return state == PlayerState::Started || state == PlayerState::Paused || state == PlayerState::Closing;
	}

	bool CMediaPlayer::isShowingVideo()
	{
		return isActive();
	}

	PlayerState CMediaPlayer::getState()
	{
		const ComPtr<CPlayer> current = player();
		return current ? current->state() : PlayerState::Closed;
	}
}
