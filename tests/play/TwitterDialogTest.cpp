/*
 * Drives TwitterDialog frame by frame through its states and windows. The fixture replaces the
 * service with FakePoster and the screen capture with lambdas, then pushes buttons and types the
 * PIN between update calls. GameSystem::twitterDialogActive carries the dialog's state: tests set
 * 1 to open it, read 2 while it is up and 0 once it closes, and openWindows counts the windows
 * shown. A table of step sequences checks the windows after each answer. The last tests run the
 * game's own client against a local server: a frame waits for the service, and closing the window
 * ends that wait.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <optional>
#include <vector>
#include "engine/core/format/Format.h"
#include "engine/core/window/Window.h"
#include "game/frame/GameSystem.h"
#include "game/play/Player.h"
#include "game/play/StageData.h"
#include "game/play/TwitterDialog.h"
#include "engine/data/twitter/TwitterClient.h"
#include "engine/text_gui/gui/IBrixGUI.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/data/internet/InternetStandIn.h"
#include "tests/support/ConfigRun.h"
#include "tests/support/LocalHTTPServer.h"
#include "tests/support/WindowCloseAfter.h"

// The post-clear dialog's windows and states, with the service and the screen played by the test.
namespace
{
	using namespace brx;

	// Seven digits, the length the PIN field takes; FakePoster authorises only this exact PIN.
	const String GoodPIN = L"1234567";

	// What the service answers and what it was asked; every client the dialog makes shares it.
	struct ServiceRecord
	{
		bool tokenPageWorks = true;

		bool postWorks = true;

		// While set, every answer takes this long.
		int32 answerMs = 0;

		// One entry per client made, with the key and secret it was given; a second entry shows
		// the dialog made a fresh client.
		std::vector<std::pair<String, String>> clientKeys;

		int32 tokenPages = 0;

		// PINs in the order verifyPIN received them, right or wrong.
		std::vector<String> pins;

		std::vector<String> postedTexts;

		// The sizes of posted images, to check that the full capture is sent rather than the
		// preview.
		std::vector<Size> postedImages;
	};

	// Answers as the service would. Each call first sleeps for answerMs, then records what was
	// asked in the shared ServiceRecord and answers from its flags.
	class FakePoster final : public ITwitterPoster
	{
	public:
		explicit FakePoster(ServiceRecord& record)
			: m_record(record) {}

		// Authorisation belongs to the client, not to the record, so a new client made for a
		// second post starts unauthorised.
		[[nodiscard]] bool isAuthorized() const override { return m_authorized; }

		bool openTokenPage() override
		{
			takeTime();
			++m_record.tokenPages;
			return m_record.tokenPageWorks;
		}

		bool verifyPIN(const String& pin) override
		{
			takeTime();
			m_record.pins.push_back(pin);
			// A wrong PIN also clears an earlier authorisation.
			m_authorized = (pin == GoodPIN);
			return m_authorized;
		}

		// As the service: only an authorised client with 1 to 140 units of text posts.
		bool tweetWithImage(const String& text, const Image& image) override
		{
			takeTime();
			// Worked: a 150-unit text is refused here, but the 140 units the dialog cuts it to are
			// posted.
			if (!m_authorized || text.empty() || text.size() > 140 || !m_record.postWorks)
			{
				return false;
			}
			m_record.postedTexts.push_back(text);
			m_record.postedImages.push_back(image.size());
			return true;
		}

	private:
		void takeTime() const
		{
			// The sleep runs on the calling thread, so the dialog's update waits for it, as
			// TheFrameWaitsForEachAnswer relies on.
			std::this_thread::sleep_for(std::chrono::milliseconds(m_record.answerMs));
		}

		ServiceRecord& m_record;

		bool m_authorized = false;
	};

	class TwitterDialogTest : public test::StartedEngineTest
	{
	protected:
		void SetUp() override
		{
			StartedEngineTest::SetUp();
			// When the engine could not start, ready() is false. SetUp stops here and every test
			// returns at once.
			if (!ready())
			{
				return;
			}
			GameSystem& system = GameSystem::Instance();
			system.setDefaults();
			// Non-empty keys give the dialog credentials to make its client with; TearDown clears
			// them again.
			system.twitterConsumerKey = L"k";
			system.twitterConsumerSecret = L"s";
			system.twitterWebPage = L"https://kestrova.example/";
			StageData::Instance().name = L"01_Runway";
			Player& player = Player::Instance();
			// 83456 ms, which the tweet shows as 01'23"456; with 3 of 5 guides shown as 3/5.
			player.lapTime = 83456.0;
			player.guidesTaken = 3;
			player.guidesToTake = 5;

			TwitterDialogServices services;
			// Every client made shares the one ServiceRecord, so its counts run across clients.
			services.makeClient = [this](const String& key, const String& secret) -> std::unique_ptr<ITwitterPoster>
			{
				service.clientKeys.emplace_back(key, secret);
				return std::make_unique<FakePoster>(service);
			};
			services.requestFrame = [this] { ++frameRequests; };
			// Reads frameArrived, so the test chooses the update in which the capture appears.
			services.hasNewFrame = [this] { return frameArrived; };
			services.getFrame = [this](Image& image)
			{
				// A 960 by 540 frame: the dialog posts it whole and shows a 480 by 270 preview.
				image = Image(960, 540, Color(40, 80, 120, 255));
				return true;
			};
			dialog.emplace(std::move(services));
		}

		void TearDown() override
		{
			// The dialog is destroyed first, while the engine it uses is still up.
			dialog.reset();
			GameSystem::Instance().setDefaults();
			GameSystem::Instance().twitterConsumerKey.clear();
			GameSystem::Instance().twitterConsumerSecret.clear();
			StartedEngineTest::TearDown();
		}

		// "PostTwitter" chosen, a frame without a capture, then the one with it.
		void start()
		{
			GameSystem::Instance().twitterDialogActive = 1;
			dialog->build();
			frameArrived = false;
			dialog->update();
			frameArrived = true;
			dialog->update();
			// Cleared again, so later updates see no new frame.
			frameArrived = false;
		}

		// The button pushed for one update, as the GUI reports a click.
		void push(const GUI& window, const String& name)
		{
			const GUIButtonRef button = window.button(name);
			ASSERT_TRUE(button.enabled) << name.narrow() << " is disabled";
			// Pressed for one update and released for the next, so the second update runs with the
			// button up.
			button.widget->pushed = true;
			dialog->update();
			button.widget->pushed = false;
			dialog->update();
		}

		void typePIN(const String& pin)
		{
			// Sets the field's text directly, so more than seven characters can be put in, then
			// one update lets the dialog react.
			dialog->pinWindow.textField(L"PIN").text() = pin;
			dialog->update();
		}

		[[nodiscard]] static bool Shown(const GUI& window)
		{
			// A window counts as shown only if it exists (id not 0) and its style says shown.
			return window.id() != 0 && window.style().shown;
		}

		[[nodiscard]] String errorText() const
		{
			// Empty while the error window is hidden, so NoError compares equal to it.
			return Shown(dialog->errorWindow) ? dialog->errorWindow.text(L"text").text : String();
		}

		// The post button as the player meets it: on a shown window, and enabled.
		[[nodiscard]] bool tweetEnabled() const
		{
			return Shown(dialog->tweetWindow) && dialog->tweetWindow.button(L"tweet").enabled;
		}

		[[nodiscard]] String areaText() const
		{
			return dialog->tweetWindow.textArea(L"text").text();
		}

		ServiceRecord service;

		// Optional, so SetUp can build it after the engine starts and TearDown can destroy it
		// first.
		std::optional<TwitterDialog> dialog;

		// Counts requestFrame calls.
		int32 frameRequests = 0;

		bool frameArrived = false;
	};

	TEST_F(TwitterDialogTest, WaitsForTheCaptureThenAsksForThePINBesideTheTweet)
	{
		if (!ready())
		{
			return;
		}
		GameSystem::Instance().twitterDialogActive = 1;
		dialog->build();
		// Building alone shows no window.
		EXPECT_FALSE(Shown(dialog->pinWindow) || Shown(dialog->tweetWindow) || Shown(dialog->errorWindow) || Shown(dialog->successWindow));
		dialog->update();
		dialog->update();
		EXPECT_EQ(frameRequests, 2) << "a capture is asked for every frame until one comes";
		EXPECT_FALSE(dialog->active);
		EXPECT_EQ(GameSystem::Instance().twitterDialogActive, 1);

		frameArrived = true;
		dialog->update();
		// Once a capture arrives, the state moves to 2 and the PIN and tweet windows open
		// together, so openWindows is 2.
		EXPECT_EQ(GameSystem::Instance().twitterDialogActive, 2);
		EXPECT_TRUE(dialog->active);
		EXPECT_EQ(dialog->openWindows, 2);
		EXPECT_TRUE(Shown(dialog->pinWindow));
		EXPECT_TRUE(Shown(dialog->tweetWindow));
		EXPECT_EQ(dialog->tweetWindow.getPos(), Point(30, 30));
		EXPECT_EQ(service.clientKeys, (std::vector<std::pair<String, String>>{ { L"k", L"s" } }));
		EXPECT_EQ(dialog->capture.size(), Size(960, 540)) << "the whole frame is posted";
		// Half the capture in each dimension: 960 by 540 becomes 480 by 270.
		EXPECT_EQ(dialog->preview.size(), Size(480, 270));
		EXPECT_EQ(dialog->tweetWindow.texture(L"image").texture.size(), Size(480, 270));
		EXPECT_FALSE(dialog->tweetWindow.textArea(L"text").enabled) << "editable once authorised";
		EXPECT_FALSE(tweetEnabled()) << "not while the PIN window is open";
	}

	TEST_F(TwitterDialogTest, TheComposedTweetNamesStageTimeAndGuides)
	{
		if (!ready())
		{
			return;
		}
		start();
		// Worked: 83456 ms becomes 01'23"456 and 3 of 5 guides become Guide：3/5; after the tag
		// come a space and the web page.
		const String expected = L"01_Runway を 01'23\"456, Guide：3/5 でクリア！\n #Kestrova https://kestrova.example/";
		EXPECT_EQ(dialog->tweetText, expected);
		EXPECT_EQ(areaText(), expected);
		// The count shows the text's size.
		EXPECT_EQ(dialog->tweetWindow.text(L"word_count").text, ToString(static_cast<int32>(expected.size())));
		// With an empty web page the text ends at the tag.
		EXPECT_EQ(ComposeClearTweet(L"S", 0.0, 0, 0, L""), L"S を 00'00\"000, Guide：0/0 でクリア！\n #Kestrova");
	}

	TEST_F(TwitterDialogTest, AuthIsEnabledOnlyAtSevenPINCharacters)
	{
		if (!ready())
		{
			return;
		}
		start();
		// Any seven characters: the client sends only seven digits and refuses the rest.
		const struct
		{
			const wchar_t* typed;
			bool enabled;
		} cases[] = { { L"", false }, { L"123456", false }, { L"1234567", true }, { L"12a4567", true }, { L"123 5&7", true },
			{ L"１２３４５６７", true }, { L"12345678", false } };
		for (const auto& c : cases)
		{
			typePIN(c.typed);
			EXPECT_EQ(dialog->pinWindow.textField(L"PIN").text(), String(c.typed)) << String(c.typed).narrow();
			EXPECT_EQ(dialog->pinWindow.button(L"auth").enabled, c.enabled) << String(c.typed).narrow();
		}
		EXPECT_TRUE(service.pins.empty()) << "nothing is sent before auth is pushed";
		// Typing stops at the seventh character.
		EXPECT_EQ(dialog->pinWindow.textField(L"PIN").widget->maxChars, Optional<uint32>(7u));
	}

	// Actions a case can take between checks; ClearText and LongText also check the character
	// count.
	enum class Step { TypeGoodPIN, TypeWrongPIN, Auth, CancelPIN, Tweet, CancelTweet, ErrorOK, SuccessOK, ClearText, LongText };

	// What must hold after a step. error is the error window's text, or NoError while it is
	// hidden, and dialogState is the value of twitterDialogActive.
	struct Expected
	{
		int32 openWindows;
		bool pin;
		bool tweet;
		const wchar_t* error;
		bool success;
		bool tweetEnabled;
		int32 dialogState;
	};

	// posts is how many texts the service must have accepted by the end.
	struct DialogCase
	{
		const char* name;
		bool tokenPageWorks;
		bool postWorks;
		std::vector<std::pair<Step, Expected>> steps;
		size_t posts;
	};

	const wchar_t* const NoError = L"";

	// Each row reads openWindows, pin, tweet, error, success, tweetEnabled, state. Worked,
	// "typical": Auth closes the PIN window, so openWindows drops from 2 to 1 and tweet enables;
	// Tweet shows success and disables tweet; OK closes all and the state returns to 0. With a
	// failed token page, the error window shows in place of the PIN window and openWindows stays
	// 2.
	const std::vector<DialogCase> DialogCases = {
		{ "typical", true, true,
			{ { Step::TypeGoodPIN, { 2, true, true, NoError, false, false, 2 } },
				{ Step::Auth, { 1, false, true, NoError, false, true, 2 } },
				{ Step::Tweet, { 1, false, false, NoError, true, false, 2 } },
				{ Step::SuccessOK, { 0, false, false, NoError, false, false, 0 } } },
			1 },
		{ "wrong PIN then the right one", true, true,
			{ { Step::TypeWrongPIN, { 2, true, true, NoError, false, false, 2 } },
				{ Step::Auth, { 3, true, true, L"認証に失敗しました。", false, false, 2 } },
				{ Step::ErrorOK, { 2, true, true, NoError, false, false, 2 } },
				{ Step::TypeGoodPIN, { 2, true, true, NoError, false, false, 2 } },
				{ Step::Auth, { 1, false, true, NoError, false, true, 2 } } },
			0 },
		{ "failed token page: no PIN, and the post fails", false, true,
			{ { Step::TypeGoodPIN, { 2, false, true, L"認証ページの表示に失敗しました。", false, false, 2 } },
				{ Step::ErrorOK, { 1, false, true, NoError, false, true, 2 } },
				{ Step::Tweet, { 2, false, true, L"ツイートに失敗しました。", false, false, 2 } },
				{ Step::ErrorOK, { 1, false, true, NoError, false, true, 2 } },
				{ Step::CancelTweet, { 0, false, false, NoError, false, false, 0 } } },
			0 },
		{ "cancelled PIN then a failed post", true, true,
			{ { Step::CancelPIN, { 1, false, true, NoError, false, true, 2 } },
				{ Step::Tweet, { 2, false, true, L"ツイートに失敗しました。", false, false, 2 } },
				{ Step::ErrorOK, { 1, false, true, NoError, false, true, 2 } } },
			0 },
		{ "a service that refuses keeps the text for another try", true, false,
			{ { Step::TypeGoodPIN, { 2, true, true, NoError, false, false, 2 } },
				{ Step::Auth, { 1, false, true, NoError, false, true, 2 } },
				{ Step::Tweet, { 2, false, true, L"ツイートに失敗しました。", false, false, 2 } },
				{ Step::ErrorOK, { 1, false, true, NoError, false, true, 2 } } },
			0 },
		{ "empty text may be posted and the service refuses it", true, true,
			{ { Step::TypeGoodPIN, { 2, true, true, NoError, false, false, 2 } },
				{ Step::Auth, { 1, false, true, NoError, false, true, 2 } },
				{ Step::ClearText, { 1, false, true, NoError, false, true, 2 } },
				{ Step::Tweet, { 2, false, true, L"ツイートに失敗しました。", false, false, 2 } } },
			0 },
		// The error window is counted once, however often it is shown: closing what is shown ends the dialog.
		{ "a second wrong PIN while its error is up", true, true,
			{ { Step::TypeWrongPIN, { 2, true, true, NoError, false, false, 2 } },
				{ Step::Auth, { 3, true, true, L"認証に失敗しました。", false, false, 2 } },
				{ Step::Auth, { 3, true, true, L"認証に失敗しました。", false, false, 2 } },
				{ Step::ErrorOK, { 2, true, true, NoError, false, false, 2 } },
				{ Step::CancelPIN, { 1, false, true, NoError, false, true, 2 } },
				{ Step::CancelTweet, { 0, false, false, NoError, false, false, 0 } } },
			0 },
		{ "a text cut to 140 units is posted", true, true,
			{ { Step::TypeGoodPIN, { 2, true, true, NoError, false, false, 2 } },
				{ Step::Auth, { 1, false, true, NoError, false, true, 2 } },
				{ Step::LongText, { 1, false, true, NoError, false, true, 2 } },
				{ Step::Tweet, { 1, false, false, NoError, true, false, 2 } } },
			1 },
	};

	class TwitterDialogFlow : public TwitterDialogTest, public testing::WithParamInterface<DialogCase> {};

	TEST_P(TwitterDialogFlow, WindowsFollowTheAnswers)
	{
		if (!ready())
		{
			return;
		}
		const DialogCase& c = GetParam();
		SCOPED_TRACE(c.name);
		service.tokenPageWorks = c.tokenPageWorks;
		service.postWorks = c.postWorks;
		start();
		for (size_t i = 0; i < c.steps.size(); ++i)
		{
			const auto& [step, expected] = c.steps[i];
			SCOPED_TRACE(testing::Message() << "step " << i);
			switch (step)
			{
			case Step::TypeGoodPIN: typePIN(GoodPIN); break;
			case Step::TypeWrongPIN: typePIN(L"7654321"); break;
			case Step::Auth: push(dialog->pinWindow, L"auth"); break;
			case Step::CancelPIN: push(dialog->pinWindow, L"cancel"); break;
			case Step::Tweet: push(dialog->tweetWindow, L"tweet"); break;
			case Step::CancelTweet: push(dialog->tweetWindow, L"cancel"); break;
			case Step::ErrorOK: push(dialog->errorWindow, L"ok"); break;
			case Step::SuccessOK: push(dialog->successWindow, L"ok"); break;
			case Step::ClearText:
				dialog->tweetWindow.textArea(L"text").text().clear();
				dialog->update();
				EXPECT_EQ(dialog->tweetWindow.text(L"word_count").text, L"0");
				break;
			case Step::LongText:
				// 150 units set, and the count shows 140: the dialog cuts the text, and this case
				// then expects it to post.
				dialog->tweetWindow.textArea(L"text").setText(String(150, L'あ'));
				dialog->update();
				EXPECT_EQ(dialog->tweetWindow.text(L"word_count").text, L"140");
				break;
			}
			// A failed ASSERT in push leaves the step undone, and checking its results would only
			// add noise.
			if (HasFatalFailure())
			{
				return;
			}
			EXPECT_EQ(dialog->openWindows, expected.openWindows);
			EXPECT_EQ(Shown(dialog->pinWindow), expected.pin);
			EXPECT_EQ(Shown(dialog->tweetWindow), expected.tweet);
			EXPECT_EQ(errorText(), String(expected.error));
			EXPECT_EQ(Shown(dialog->successWindow), expected.success);
			EXPECT_EQ(tweetEnabled(), expected.tweetEnabled);
			EXPECT_EQ(GameSystem::Instance().twitterDialogActive, expected.dialogState);
		}
		ASSERT_EQ(service.postedTexts.size(), c.posts);
		// Every posted image must be the full 960 by 540 capture.
		for (const Size& size : service.postedImages)
		{
			EXPECT_EQ(size, Size(960, 540));
		}
		if (c.posts == 1 && !service.postedTexts.empty())
		{
			EXPECT_LE(service.postedTexts[0].size(), 140u);
			// Checked only when one post succeeded.
			EXPECT_EQ(areaText(), dialog->tweetText) << "the text goes back to the composed one after a post";
		}
	}

	INSTANTIATE_TEST_SUITE_P(Dialog, TwitterDialogFlow, testing::ValuesIn(DialogCases));

	TEST_F(TwitterDialogTest, ASecondPostAsksForANewPIN)
	{
		if (!ready())
		{
			return;
		}
		start();
		typePIN(GoodPIN);
		push(dialog->pinWindow, L"auth");
		push(dialog->tweetWindow, L"tweet");
		push(dialog->successWindow, L"ok");
		ASSERT_EQ(GameSystem::Instance().twitterDialogActive, 0);

		// Opening again goes through build, which makes a second client, a second token page
		// request and an empty PIN field; the earlier authorisation does not carry over.
		start();
		EXPECT_EQ(service.clientKeys.size(), 2u) << "a new client";
		EXPECT_EQ(service.tokenPages, 2);
		EXPECT_TRUE(Shown(dialog->pinWindow));
		EXPECT_EQ(dialog->openWindows, 2);
		EXPECT_TRUE(dialog->pinWindow.textField(L"PIN").text().empty());
	}

	TEST_F(TwitterDialogTest, WithoutCredentialsTheTokenPageFailsAndNothingIsSent)
	{
		if (!ready())
		{
			return;
		}
		// The game's own client: without keys it must not reach the network at all.
		GameSystem::Instance().twitterConsumerKey.clear();
		GameSystem::Instance().twitterConsumerSecret.clear();
		// Engine() supplies the game's own client factory; the other three services make the frame
		// arrive at once.
		TwitterDialog real({ TwitterDialogServices::Engine().makeClient, [] {}, [] { return true; },
			[](Image& image) { image = Image(64, 36, Color(1, 2, 3, 255)); return true; } });
		GameSystem::Instance().twitterDialogActive = 1;
		real.build();
		real.update();
		// The tweet window and the error window are open, and the PIN window is not shown.
		EXPECT_EQ(real.openWindows, 2);
		EXPECT_FALSE(Shown(real.pinWindow));
		ASSERT_TRUE(Shown(real.errorWindow));
		EXPECT_EQ(real.errorWindow.text(L"text").text, L"認証ページの表示に失敗しました。");
	}
}

namespace
{
	// Each answer of the service comes within the frame that asked for it: the frame waits.
	TEST_F(TwitterDialogTest, TheFrameWaitsForEachAnswer)
	{
		if (!ready())
		{
			return;
		}
		const auto titleOf = [](const GUI& window) { return GUI::Handle::Owner()->getTitle(window.id()); };
		// Every answer takes 200 ms. Each check below runs straight after update returns, so it
		// passes only if update waited for the answer.
		service.answerMs = 200;
		GameSystem::Instance().twitterDialogActive = 1;
		dialog->build();
		frameArrived = true;
		dialog->update();
		frameArrived = false;
		EXPECT_EQ(service.tokenPages, 1);
		EXPECT_TRUE(Shown(dialog->pinWindow)) << "the token page's answer is shown in the same frame";
		EXPECT_EQ(titleOf(dialog->pinWindow), L"PIN の入力");
		EXPECT_EQ(titleOf(dialog->tweetWindow), L"ツイート");
		EXPECT_TRUE(dialog->tweetWindow.button(L"cancel").enabled);
		// The PIN window has no hint text.
		EXPECT_EQ(GUI::Handle::Owner()->getWidget(dialog->pinWindow.id(), L"Text", L"hint"), nullptr) << "two lines: the field, then the buttons";

		typePIN(GoodPIN);
		const GUIButtonRef auth = dialog->pinWindow.button(L"auth");
		auth.widget->pushed = true;
		dialog->update();
		auth.widget->pushed = false;
		EXPECT_EQ(service.pins, std::vector<String>{ GoodPIN });
		EXPECT_FALSE(Shown(dialog->pinWindow));
		EXPECT_EQ(dialog->openWindows, 1);

		const GUIButtonRef tweet = dialog->tweetWindow.button(L"tweet");
		// One update with the button up, then a check that tweet is enabled at that point.
		dialog->update();
		ASSERT_TRUE(tweet.enabled);
		tweet.widget->pushed = true;
		dialog->update();
		tweet.widget->pushed = false;
		EXPECT_EQ(service.postedTexts.size(), 1u);
		EXPECT_TRUE(Shown(dialog->successWindow));
	}
}

namespace
{
	// The service as one local server that gives every request the same reply, and the
	// game's own dialog, built with the client makeClient gives, its screenshot taken.
	struct LocalService
	{
		// Members are built in declaration order, and config comes after server because its
		// initialiser reads server.port() through base(). It points both API base URLs at the
		// local server.
		explicit LocalService(test::HTTPReply reply)
			: server([reply](const test::HTTPRequest&) { return reply; })
			, config("[Twitter]\nAPIBaseURL=" + base() + "\nUploadBaseURL=" + base() + "\n") {}

		[[nodiscard]] std::string base() const { return "http://127.0.0.1:" + std::to_string(server.port()); }

		// Built and given its frame: the next update opens it and asks for the token page.
		[[nodiscard]] std::unique_ptr<TwitterDialog> dialog(const std::function<std::unique_ptr<ITwitterPoster>(const String&, const String&)>& makeClient) const
		{
			auto real = std::make_unique<TwitterDialog>(TwitterDialogServices{ makeClient, [] {}, [] { return true; },
				[](Image& image) { image = Image(64, 36, Color(1, 2, 3, 255)); return true; } });
			GameSystem::Instance().twitterDialogActive = 1;
			real->build();
			return real;
		}

		test::InternetStandIn internet;

		test::LocalHTTPServer server;

		test::ConfigRun config;
	};

	// The game's own client against a service that never finishes an answer: the frame
	// that asked shows the failure text once the request's deadline has passed.
	TEST_F(TwitterDialogTest, AServiceThatNeverAnswersEndsInTheFailureText)
	{
		if (!ready())
		{
			return;
		}
		const LocalService slow(test::TricklingReply());
		ASSERT_TRUE(slow.server.started());
		const std::unique_ptr<TwitterDialog> real = slow.dialog([](const String& key, const String& secret)
			{
				TwitterClient client(key, secret);
				// A 1000 ms deadline; the check allows 2500 ms beyond it.
				client.setDeadlineMs(1000);
				return TwitterDialogServices::EnginePoster(client);
			});
		const auto begin = std::chrono::steady_clock::now();
		real->update();
		EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1000 + 2500));
		ASSERT_TRUE(Shown(real->errorWindow));
		EXPECT_EQ(real->errorWindow.text(L"text").text, L"認証ページの表示に失敗しました。");
		// Just one request: after the token page fails, nothing more is sent.
		EXPECT_EQ(slow.server.requests().size(), 1u);
	}

	// Closing the window while the frame waits for the service ends the wait at once: the
	// program can end well before the request's deadline.
	TEST_F(TwitterDialogTest, TheWindowsCloseEndsTheFramesWait)
	{
		if (!ready())
		{
			return;
		}
		const LocalService silent(test::SilentReply());
		ASSERT_TRUE(silent.server.started());
		const std::unique_ptr<TwitterDialog> real = silent.dialog(TwitterDialogServices::Engine().makeClient);
		int64 msAfterClose = -1;
		{
			// Closes the window once the server has seen a request, which is while update waits
			// for its reply.
			const test::WindowCloseAfter close([&silent] { return !silent.server.requests().empty(); });
			real->update();
			msAfterClose = close.msSinceClose();
		}
		// msAfterClose stays -1 if the frame ended before any close happened.
		EXPECT_GE(msAfterClose, 0) << "the frame ended before the close";
		EXPECT_LT(msAfterClose, 5000) << "the client's deadline is 15 s";
		EXPECT_EQ(real->errorWindow.text(L"text").text, L"認証ページの表示に失敗しました。");
	}
}
