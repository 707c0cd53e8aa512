#pragma once
#include <functional>
#include <map>
#include <memory>
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"
#include "engine/text_gui/gui/GUI.h"

// What the dialog asks of the service: the engine's Twitter client in the game.
class ITwitterPoster
{
public:
	virtual ~ITwitterPoster() = default;

	[[nodiscard]] virtual bool isAuthorized() const = 0;

	virtual bool openTokenPage() = 0;

	virtual bool verifyPIN(const brx::String& pin) = 0;

	virtual bool tweetWithImage(const brx::String& text, const brx::Image& image) = 0;
};

namespace brx
{
	class TwitterClient;
}

// The service and the screen as the dialog reaches them; Engine() gives the game's.
struct TwitterDialogServices
{
	// The engine's client as the dialog asks it.
	[[nodiscard]] static std::unique_ptr<ITwitterPoster> EnginePoster(const brx::TwitterClient& client);

	std::function<std::unique_ptr<ITwitterPoster>(const brx::String& consumerKey, const brx::String& consumerSecret)> makeClient;

	std::function<void()> requestFrame;

	std::function<bool()> hasNewFrame;

	std::function<bool(brx::Image&)> getFrame;

	[[nodiscard]] static TwitterDialogServices Engine();
};

// After a clear: a screenshot of the frame, the PIN from the service's page in the browser,
// the tweet composed from the race and edited by the player, then posted with the picture.
// The pause menu builds it on "PostTwitter" and updates it every frame while it is open;
// GameSystem::twitterDialogActive says where it is (0 idle, 1 waiting for the frame, 2 open).
// The service is asked inside update, so the frame waits for its answer: at most the
// client's deadline, and no longer once the window is closed.
class TwitterDialog
{
public:
	// The tweet text area's and the service's limit, in UTF-16 units.
	static constexpr size_t MaxTweetLength = 140;

	static constexpr size_t PINLength = 7;

	TwitterDialog();

	explicit TwitterDialog(TwitterDialogServices services);

	TwitterDialog(const TwitterDialog&) = delete;

	TwitterDialog& operator=(const TwitterDialog&) = delete;

	~TwitterDialog();

	// A new client each time, so every post asks for a PIN again; the windows start hidden.
	void build();

	void update();

	void open();

	void showError(const brx::String& key);

	void close();

	bool active = false;

	brx::int32 openWindows = 0;

	brx::GUI pinWindow;

	brx::GUI tweetWindow;

	brx::GUI errorWindow;

	brx::GUI successWindow;

	std::unique_ptr<ITwitterPoster> client;

	brx::Image capture;

	brx::Image preview;

	brx::String tweetText;

	std::map<brx::String, brx::String> messages;

private:
	TwitterDialogServices m_services;

	void takeCapture();

	// Shows the window and counts it, unless it is shown already.
	void showWindow(const brx::GUI& window);

	void updatePINWindow();

	void updateTweetWindow();

	// Hides the window and counts it out, when its button was pushed.
	void closeOnPush(const brx::GUI& window, const brx::String& button);
};

// The stage, the race time and the guides, the hashtag, and the game's page when it is set.
[[nodiscard]] brx::String ComposeClearTweet(const brx::String& stageName, double lapTime, brx::int32 guidesTaken, brx::int32 guidesToTake, const brx::String& webPage);
