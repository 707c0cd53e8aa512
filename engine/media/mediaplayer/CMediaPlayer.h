#pragma once
#include <mutex>
#include "engine/media/mediaplayer/CPlayer.h"

namespace brx
{
	class CMediaPlayer final : public IBrixMediaPlayer
	{
	public:
		CMediaPlayer() = default;

		~CMediaPlayer() override;

		CMediaPlayer(const CMediaPlayer&) = delete;

		CMediaPlayer& operator=(const CMediaPlayer&) = delete;

		bool init() override;

		// The window that shows the video and receives the session's events.
		bool init(HWND window);

		bool open(const String& path) override;

		bool play(const Rect& region) override;

		bool playNativeSize() override;

		void pause() override;

		void stop() override;

		void setVolume(double volume) override;

		double getVolume() override;

		bool hasVideo() override;

		bool hasAudio() override;

		double lengthSec() override;

		double getPosSec() override;

		Size getSize() override;

		bool grabFrame(Image& image) override;

		bool update() override;

		void repaint() override;

		void handleEvent(WPARAM eventObject) override;

		bool isActive() override;

		bool isShowingVideo() override;

		bool isAvailable() override { return true; }

		PlayerState getState() override;

	private:
		// The current player with a reference of the caller's own, so that an open or the
		// destruction on another thread cannot delete it during the call.
		[[nodiscard]] ComPtr<CPlayer> player();

		void replacePlayer(CPlayer* player);

		HWND m_window = nullptr;

		std::mutex m_lock;

		CPlayer* m_player = nullptr;

		MFFunctions m_functions;
	};
}
