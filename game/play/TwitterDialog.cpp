/*
 * Runs the in-game dialog that posts a screenshot of a finished race to Twitter.
 * TwitterDialogServices bundles the client factory and the screen-capture calls, and Engine wires
 * them to the engine's TwitterClient and ScreenCapture. build must run first to create the client
 * and the four GUI windows. update then polls on each frame: it captures a frame while
 * GameSystem's twitterDialogActive is 1 and drives the PIN, tweet, error and success windows.
 * openWindows counts the shown windows, and when it reaches 0 the dialog closes itself.
 */
#include "game/play/TwitterDialog.h"
#include "engine/core/format/Format.h"
#include "engine/core/window/Window.h"
#include "engine/data/twitter/TwitterClient.h"
#include "engine/graphics2d/screencapture/ScreenCapture.h"
#include "engine/graphics2d/texture/Texture.h"
#include "game/frame/GameSystem.h"
#include "game/frame/TimeText.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"

namespace
{
	// Forwards each ITwitterPoster call to the TwitterClient it holds.
	class EngineTwitterPoster final : public ITwitterPoster
	{
	public:
		explicit EngineTwitterPoster(const brx::TwitterClient& client)
			: m_client(client) {}

		[[nodiscard]] bool isAuthorized() const override { return m_client.isAuthorized(); }

		bool openTokenPage() override { return m_client.openTokenPage(); }

		bool verifyPIN(const brx::String& pin) override { return m_client.verifyPIN(pin); }

		bool tweetWithImage(const brx::String& text, const brx::Image& image) override { return m_client.tweetWithImage(text, image); }

	private:
		brx::TwitterClient m_client;
	};

	// The placeholder picture until the frame arrives.
	const brx::Color PlaceholderColor{ 11, 22, 33, 255 };

	constexpr brx::int32 PlaceholderSize = 300;

	// Thin padding, no shadow, and the given drawing order; the error, PIN and success windows use
	// order 1, the tweet window 0.
	[[nodiscard]] brx::GUIStyle DialogStyle(const brx::int32 order)
	{
		brx::GUIStyle style;
		style.padding = { 1, 1, 1, 1 };
		style.shadowColor = brx::ColorF(0, 0, 0, 0);
		style.order = order;
		return style;
	}

	[[nodiscard]] brx::GUI MakeWindow(const brx::String& title, const brx::Point& pos, const brx::int32 order)
	{
		brx::GUI window(DialogStyle(order));
		window.setTitle(title);
		window.setPos(pos);
		return window;
	}

	void HideAll(const TwitterDialog& dialog)
	{
		// Hides every window without touching openWindows; close resets the count.
		for (const brx::GUI* window : { &dialog.pinWindow, &dialog.tweetWindow, &dialog.errorWindow, &dialog.successWindow })
		{
			window->hide();
		}
	}
}

std::unique_ptr<ITwitterPoster> TwitterDialogServices::EnginePoster(const brx::TwitterClient& client)
{
	return std::make_unique<EngineTwitterPoster>(client);
}

// Engine-backed services; the second constructor accepts any other set of these functions.
TwitterDialogServices TwitterDialogServices::Engine()
{
	TwitterDialogServices services;
	services.makeClient = [](const brx::String& key, const brx::String& secret)
	{
		return EnginePoster(brx::TwitterClient(key, secret));
	};
	services.requestFrame = [] { brx::ScreenCapture::RequestCurrentFrame(); };
	services.hasNewFrame = [] { return brx::ScreenCapture::HasNewFrame(); };
	services.getFrame = [](brx::Image& image) { return brx::ScreenCapture::GetFrame(image); };
	return services;
}

TwitterDialog::TwitterDialog()
	: TwitterDialog(TwitterDialogServices::Engine()) {}

TwitterDialog::TwitterDialog(TwitterDialogServices services)
	: m_services(std::move(services)) {}

TwitterDialog::~TwitterDialog() = default;

void TwitterDialog::build()
{
	const GameSystem& system = GameSystem::Instance();
	// The client is created from the system's consumer key and secret before any window.
	client = m_services.makeClient(system.getTwitterConsumerKey(), system.getTwitterConsumerSecret());

	pinWindow = MakeWindow(L"PIN の入力", { 40, 40 }, 1);
	// updatePINWindow enables auth only when the PIN is exactly PINLength long.
	pinWindow.addln(L"PIN", brx::GUITextField::Create(static_cast<brx::uint32>(PINLength)));
	pinWindow.add(L"auth", brx::GUIButton::Create(L"認証"));
	pinWindow.addln(L"cancel", brx::GUIButton::Create(L"キャンセル"));

	// Both pictures start as a plain square until a frame is captured.
	capture.resize(PlaceholderSize, PlaceholderSize, PlaceholderColor);
	preview.resize(PlaceholderSize, PlaceholderSize, PlaceholderColor);
	tweetWindow = MakeWindow(L"ツイート", { 30, 30 }, 0);
	tweetWindow.add(L"text", brx::GUITextArea::Create(static_cast<brx::uint32>(MaxTweetLength)));
	tweetWindow.addln(L"image", brx::GUITexture::Create(brx::Texture(preview)));
	tweetWindow.add(L"tweet", brx::GUIButton::Create(L"画像つきでツイート"));
	tweetWindow.add(L"cancel", brx::GUIButton::Create(L"キャンセル"));
	tweetWindow.addln(L"word_count", brx::GUIText::Create(L"0"));

	errorWindow = MakeWindow(L"Error", { 30, 30 }, 1);
	errorWindow.addln(L"text", brx::GUIText::Create(L""));
	errorWindow.addln(L"ok", brx::GUIButton::Create(L"OK"));

	successWindow = MakeWindow(L"Successes", { 30, 30 }, 1);
	successWindow.addln(L"text", brx::GUIText::Create(L"Twitterに投稿しました！"));
	successWindow.addln(L"ok", brx::GUIButton::Create(L"OK"));

	// The text stays read-only until a PIN is verified in updatePINWindow.
	tweetWindow.textArea(L"text").enabled = false;
	// The dialog starts hidden and inactive, with the count at zero.
	close();

	// Keys must match the strings that showError is called with; an unknown key shows an empty
	// message.
	messages = {
		{ L"TweetFaild", L"ツイートに失敗しました。" },
		{ L"OpenTokenPageFaild", L"認証ページの表示に失敗しました。" },
		{ L"VerifyPinFaild", L"認証に失敗しました。" },
	};
}

void TwitterDialog::close()
{
	active = false;
	HideAll(*this);
	openWindows = 0;
}

void TwitterDialog::showError(const brx::String& key)
{
	const auto message = messages.find(key);
	errorWindow.text(L"text").text = (message == messages.end()) ? brx::String() : message->second;
	errorWindow.setCenter(brx::Window::BaseCenter());
	showWindow(errorWindow);
}

void TwitterDialog::showWindow(const brx::GUI& window)
{
	// A second error while the first is still up must not count a window nobody can close.
	if (!window.style().shown)
	{
		window.show();
		++openWindows;
	}
}

void TwitterDialog::open()
{
	tweetWindow.setPos(30, 30);
	active = true;
	// Only an unauthorized client needs the token page and the PIN window.
	if (!client->isAuthorized())
	{
		if (client->openTokenPage())
		{
			showWindow(pinWindow);
		}
		else
		{
			showError(L"OpenTokenPageFaild");
		}
	}
	// The tweet window is shown in every case, after any PIN or error window, and its text is
	// recomposed from the player's latest result.
	showWindow(tweetWindow);

	const Player& player = Player::Instance();
	tweetText = ComposeClearTweet(StageData::Instance().getName(), player.lapTime, player.guidesTaken, player.guidesToTake, GameSystem::Instance().getTwitterWebPage());
	tweetWindow.textArea(L"text").setText(tweetText);
}

void TwitterDialog::takeCapture()
{
	open();
	// The capture is posted at full size; the preview shown is half size.
	m_services.getFrame(capture);
	preview = capture;
	preview.scale(0.5, brx::Interpolation::Auto);
	tweetWindow.texture(L"image").texture = brx::Texture(preview);
	// State 2 stops update from requesting more frames.
	GameSystem::Instance().twitterDialogActive = 2;
}

void TwitterDialog::update()
{
	GameSystem& system = GameSystem::Instance();
	if (system.twitterDialogActive == 1)
	{
		// Requested on every update while the state is 1, until a frame arrives.
		m_services.requestFrame();
		if (m_services.hasNewFrame())
		{
			takeCapture();
		}
	}
	if (!active)
	{
		return;
	}
	// Once every window is closed, the dialog shuts and GameSystem's state returns to 0.
	if (openWindows == 0)
	{
		close();
		system.twitterDialogActive = 0;
		return;
	}
	updatePINWindow();
	updateTweetWindow();
	closeOnPush(errorWindow, L"ok");
	closeOnPush(successWindow, L"ok");
}

void TwitterDialog::updatePINWindow()
{
	const brx::GUIButtonRef auth = pinWindow.button(L"auth");
	const brx::String pin = pinWindow.textField(L"PIN").text();
	auth.enabled = (pin.size() == PINLength);
	if (auth.pushed())
	{
		if (client->verifyPIN(pin))
		{
			pinWindow.hide();
			// Hidden directly rather than through closeOnPush, so the count is lowered here. The
			// text area then opens for editing.
			pinWindow.release();
			--openWindows;
			tweetWindow.textArea(L"text").enabled = true;
		}
		else
		{
			showError(L"VerifyPinFaild");
		}
	}
	closeOnPush(pinWindow, L"cancel");
}

void TwitterDialog::updateTweetWindow()
{
	const brx::String text = tweetWindow.textArea(L"text").text();
	// Counts string units, the same measure that the limit is checked against.
	tweetWindow.text(L"word_count").text = brx::ToString(static_cast<brx::int32>(text.size()));
	const brx::GUIButtonRef tweet = tweetWindow.button(L"tweet");
	// Posting needs the text within MaxTweetLength and the tweet window alone on screen, so an
	// open PIN or error window blocks it.
	tweet.enabled = (text.size() <= MaxTweetLength) && (openWindows <= 1);
	if (tweet.pushed())
	{
		if (client->tweetWithImage(text, capture))
		{
			// On success the text goes back to the composed tweet, and the tweet window is swapped
			// for the success window, leaving the count unchanged.
			tweetWindow.textArea(L"text").setText(tweetText);
			tweetWindow.hide();
			--openWindows;
			successWindow.setCenter(brx::Window::BaseCenter());
			showWindow(successWindow);
		}
		else
		{
			showError(L"TweetFaild");
		}
	}
	closeOnPush(tweetWindow, L"cancel");
}

void TwitterDialog::closeOnPush(const brx::GUI& window, const brx::String& button)
{
	// Lowers the count once per push of the named button.
	if (window.button(button).pushed())
	{
		window.hide();
		--openWindows;
	}
}

brx::String ComposeClearTweet(const brx::String& stageName, const double lapTime, const brx::int32 guidesTaken, const brx::int32 guidesToTake, const brx::String& webPage)
{
	// Joins the stage name, the lap time from StrFromTime and the guide count as taken/to-take,
	// for example 3/5, with a fixed closing line.
	brx::String text = stageName + L" を " + StrFromTime(lapTime) + L", Guide：" + brx::ToString(guidesTaken) + L"/" + brx::ToString(guidesToTake)
		+ L" でクリア！\n #Kestrova";
	// The web page is appended after a space only when one is set.
	if (!webPage.isEmpty())
	{
		text += L" " + webPage;
	}
	return text;
}
