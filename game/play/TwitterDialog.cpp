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
	class EngineTwitterPoster final : public ITwitterPoster
	{
	public:
		EngineTwitterPoster(const brx::String& consumerKey, const brx::String& consumerSecret)
			: m_client(consumerKey, consumerSecret) {}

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

	constexpr const wchar_t* PINTitle = L"PIN の入力";

	constexpr const wchar_t* TweetTitle = L"ツイート";

	constexpr const wchar_t* BusySuffix = L"（通信中…）";

	// The service's PINs are digits only; anything else typed or pasted is dropped.
	void KeepDigits(brx::String& text)
	{
		std::erase_if(text, [](const wchar_t c) { return c < L'0' || c > L'9'; });
	}

	void HideAll(const TwitterDialog& dialog)
	{
		for (const brx::GUI* window : { &dialog.pinWindow, &dialog.tweetWindow, &dialog.errorWindow, &dialog.successWindow })
		{
			window->hide();
		}
	}
}

TwitterDialogServices TwitterDialogServices::Engine()
{
	TwitterDialogServices services;
	services.makeClient = [](const brx::String& key, const brx::String& secret) -> std::unique_ptr<ITwitterPoster>
	{
		return std::make_unique<EngineTwitterPoster>(key, secret);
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

TwitterDialog::~TwitterDialog()
{
	finishRequest(false);
}

void TwitterDialog::build()
{
	finishRequest(false);
	const GameSystem& system = GameSystem::Instance();
	client = m_services.makeClient(system.getTwitterConsumerKey(), system.getTwitterConsumerSecret());

	pinWindow = MakeWindow(PINTitle, { 40, 40 }, 1);
	pinWindow.addln(L"PIN", brx::GUITextField::Create(static_cast<brx::uint32>(PINLength)));
	pinWindow.add(L"auth", brx::GUIButton::Create(L"認証"));
	pinWindow.addln(L"cancel", brx::GUIButton::Create(L"キャンセル"));
	pinWindow.addln(L"hint", brx::GUIText::Create(L"ブラウザに表示された 7 桁の数字"));

	capture.resize(PlaceholderSize, PlaceholderSize, PlaceholderColor);
	preview.resize(PlaceholderSize, PlaceholderSize, PlaceholderColor);
	tweetWindow = MakeWindow(TweetTitle, { 30, 30 }, 0);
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

	tweetWindow.textArea(L"text").enabled = false;
	close();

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
	errorWindow.show();
	++openWindows;
}

void TwitterDialog::open()
{
	tweetWindow.setPos(30, 30);
	active = true;
	if (!client->isAuthorized())
	{
		ITwitterPoster* poster = client.get();
		startRequest(Request::TokenPage, [poster] { return poster->openTokenPage(); });
	}
	tweetWindow.show();
	++openWindows;

	const Player& player = Player::Instance();
	tweetText = ComposeClearTweet(StageData::Instance().getName(), player.lapTime, player.guidesTaken, player.guidesToTake, GameSystem::Instance().getTwitterWebPage());
	tweetWindow.textArea(L"text").setText(tweetText);
}

void TwitterDialog::takeCapture()
{
	open();
	m_services.getFrame(capture);
	preview = capture;
	preview.scale(0.5, brx::Interpolation::Auto);
	tweetWindow.texture(L"image").texture = brx::Texture(preview);
	GameSystem::Instance().twitterDialogActive = 2;
}

void TwitterDialog::update()
{
	GameSystem& system = GameSystem::Instance();
	if (system.twitterDialogActive == 1)
	{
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
	if (m_pending.valid())
	{
		if (m_pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
		{
			showBusy(true);
			return;
		}
		finishRequest(true);
	}
	if (openWindows == 0)
	{
		close();
		system.twitterDialogActive = 0;
		return;
	}
	updatePINWindow();
	if (busy())
	{
		return;
	}
	updateTweetWindow();
	if (busy())
	{
		return;
	}
	closeOnPush(errorWindow, L"ok");
	closeOnPush(successWindow, L"ok");
}

void TwitterDialog::updatePINWindow()
{
	const brx::GUIButtonRef auth = pinWindow.button(L"auth");
	brx::String& typed = pinWindow.textField(L"PIN").text();
	KeepDigits(typed);
	const brx::String pin = typed;
	auth.enabled = (pin.size() == PINLength);
	if (auth.pushed())
	{
		ITwitterPoster* poster = client.get();
		startRequest(Request::PIN, [poster, pin] { return poster->verifyPIN(pin); });
		return;
	}
	closeOnPush(pinWindow, L"cancel");
}

void TwitterDialog::updateTweetWindow()
{
	const brx::String text = tweetWindow.textArea(L"text").text();
	tweetWindow.text(L"word_count").text = brx::ToString(static_cast<brx::int32>(text.size()));
	const brx::GUIButtonRef tweet = tweetWindow.button(L"tweet");
	tweet.enabled = (text.size() <= MaxTweetLength) && (openWindows <= 1);
	if (tweet.pushed())
	{
		ITwitterPoster* poster = client.get();
		startRequest(Request::Tweet, [poster, text, image = capture] { return poster->tweetWithImage(text, image); });
		return;
	}
	closeOnPush(tweetWindow, L"cancel");
}

bool TwitterDialog::busy() const
{
	return m_pending.valid();
}

void TwitterDialog::startRequest(const Request request, std::function<bool()> work)
{
	m_request = request;
	try
	{
		m_pending = std::async(std::launch::async, [work = std::move(work)] { return work(); });
	}
	catch (const std::exception&)
	{
		// No thread to be had: the answer comes on this one.
		std::promise<bool> done;
		done.set_value(work());
		m_pending = done.get_future();
	}
	showBusy(true);
}

void TwitterDialog::finishRequest(const bool apply)
{
	if (!m_pending.valid())
	{
		return;
	}
	bool succeeded = false;
	try
	{
		succeeded = m_pending.get();
	}
	catch (...)
	{
		succeeded = false;
	}
	const Request request = m_request;
	m_request = Request::None;
	showBusy(false);
	if (apply && active)
	{
		applyResult(request, succeeded);
	}
}

void TwitterDialog::applyResult(const Request request, const bool succeeded)
{
	switch (request)
	{
	case Request::TokenPage:
		if (succeeded)
		{
			pinWindow.show();
			++openWindows;
		}
		else
		{
			showError(L"OpenTokenPageFaild");
		}
		break;
	case Request::PIN:
		if (succeeded)
		{
			pinWindow.hide();
			pinWindow.release();
			--openWindows;
			tweetWindow.textArea(L"text").enabled = true;
		}
		else
		{
			showError(L"VerifyPinFaild");
		}
		break;
	case Request::Tweet:
		if (succeeded)
		{
			tweetWindow.textArea(L"text").setText(tweetText);
			tweetWindow.hide();
			--openWindows;
			successWindow.setCenter(brx::Window::BaseCenter());
			successWindow.show();
			++openWindows;
		}
		else
		{
			showError(L"TweetFaild");
		}
		break;
	case Request::None:
		break;
	}
}

void TwitterDialog::showBusy(const bool busy)
{
	if (pinWindow.id() != 0)
	{
		pinWindow.setTitle(busy ? brx::String(PINTitle) + BusySuffix : brx::String(PINTitle));
		pinWindow.button(L"cancel").enabled = !busy;
		if (busy)
		{
			pinWindow.button(L"auth").enabled = false;
		}
	}
	if (tweetWindow.id() != 0)
	{
		tweetWindow.setTitle(busy ? brx::String(TweetTitle) + BusySuffix : brx::String(TweetTitle));
		tweetWindow.button(L"cancel").enabled = !busy;
		if (busy)
		{
			tweetWindow.button(L"tweet").enabled = false;
		}
	}
}

void TwitterDialog::closeOnPush(const brx::GUI& window, const brx::String& button)
{
	if (window.button(button).pushed())
	{
		window.hide();
		--openWindows;
	}
}

brx::String ComposeClearTweet(const brx::String& stageName, const double lapTime, const brx::int32 guidesTaken, const brx::int32 guidesToTake, const brx::String& webPage)
{
	brx::String text = stageName + L" を " + StrFromTime(lapTime) + L", Guide：" + brx::ToString(guidesTaken) + L"/" + brx::ToString(guidesToTake)
		+ L" でクリア！\n #Kestrova";
	if (!webPage.isEmpty())
	{
		text += L" " + webPage;
	}
	return text;
}
