#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <vector>
#include "engine/core/text/CharacterSet.h"
#include "engine/data/image/Image.h"
#include "engine/data/twitter/OAuth.h"
#include "engine/data/twitter/TwitterClient.h"
#include "tests/data/internet/InternetStandIn.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/ConfigRun.h"
#include "tests/support/LocalHTTPServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TwitterServiceStandIn.h"
#include "tests/support/WindowCloseAfter.h"

using namespace brx;

namespace
{
	const std::string ConsumerKey = "ckTestConsumerKey0123456";
	const std::string ConsumerSecret = "csTestConsumerSecret0123456789";
	const std::string Verifier = test::TwitterServiceStandIn::Verifier;
	const std::string MediaId = test::TwitterServiceStandIn::MediaId;

	// Members are built in declaration order, and config reads service.ini(). The service must
	// therefore stay declared before the configuration that points the client at it.
	class TwitterClientTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			// A server that failed to start would make every request count below meaningless, so
			// the test stops here.
			ASSERT_TRUE(service.api.started());
			ASSERT_TRUE(service.upload.started());
		}

		[[nodiscard]] TwitterClient NewClient() const
		{
			return TwitterClient(CharacterSet::Widen(ConsumerKey), CharacterSet::Widen(ConsumerSecret));
		}

		// Through the request token and the PIN.
		void Authorize(TwitterClient& client)
		{
			EXPECT_FALSE(client.openTokenPage()) << "the stand-in browser opens nothing";
			ASSERT_TRUE(client.verifyPIN(CharacterSet::Widen(Verifier)));
			ASSERT_TRUE(client.isAuthorized());
		}

		// Matches the path exactly on both servers together. The counts add up over the fixture's
		// whole life, so loops compare against a count taken earlier.
		[[nodiscard]] size_t Requests(const std::string& path) const
		{
			size_t count = 0;
			for (const test::LocalHTTPServer* server : { &service.api, &service.upload })
			{
				for (const test::HTTPRequest& request : server->requests())
				{
					count += (request.path() == path) ? 1 : 0;
				}
			}
			return count;
		}

		test::LogCapture log;

		test::InternetStandIn internet;

		test::TwitterServiceStandIn service{ ConsumerKey, ConsumerSecret };

		// Supplies the [Twitter] section that sends APIBaseURL and UploadBaseURL to the two local
		// servers.
		test::ConfigRun config{ service.ini() };

		Image image{ 64, 48, Color(11, 22, 33, 255) };
	};
}

TEST_F(TwitterClientTest, WholeFlowIsSignedAndPostsTheStatusWithItsImage)
{
	TwitterClient client = NewClient();
	Authorize(client);
	EXPECT_EQ(internet.launchChecks, 1);
	// Mixes non-ASCII text, spaces, ':', '+' and '&', which must all be percent-encoded in the
	// body and in the signature base.
	const String text = L"コース1 を 1:23.45 でクリア! a+b&c";
	ASSERT_TRUE(client.tweetWithImage(text, image));
	EXPECT_EQ(service.badSignatures, 0);
	EXPECT_EQ(service.upload.requests().size(), 1u);
	const auto requests = service.api.requests();
	// The API server sees the request token, the access token and the status update, in that
	// order. The image goes to the upload server only.
	ASSERT_EQ(requests.size(), 3u);
	EXPECT_EQ(requests[2].header("Content-Type"), "application/x-www-form-urlencoded");
	const std::string& body = requests[2].body;
	EXPECT_NE(body.find("&status=" + test::OAuthEncode(CharacterSet::ToUTF8(text))), std::string::npos) << body;
	EXPECT_NE(body.find("%201%3A23.45%20"), std::string::npos) << "a space is sent as %20";
	// Together with the "&status=" check, this pins the body order: media_ids first, then the
	// oauth_ fields, with status after them.
	EXPECT_TRUE(body.starts_with("media_ids=" + MediaId + "&oauth_consumer_key="));
	// The application's secrets and the user's tokens never reach the log.
	for (const auto& line : log.lines())
	{
		// Prefixes are matched as substrings, so a longer token or secret that starts with one is
		// caught too.
		for (const char* secret : { "csTestConsumerSecret", "ckTestConsumerKey", "reqSecret", "accSecret", "accToken", "reqToken" })
		{
			EXPECT_EQ(line.text.find(CharacterSet::Widen(secret)), String::npos) << line.text.narrow();
		}
	}
}

TEST_F(TwitterClientTest, PINOfAnotherLengthSendsNothing)
{
	TwitterClient client = NewClient();
	// The PIN is checked locally for length before anything is sent. Six, eight and zero
	// characters are all refused without a request and without a log line.
	for (const wchar_t* pin : { L"123456", L"12345678", L"" })
	{
		EXPECT_FALSE(client.verifyPIN(pin)) << pin;
	}
	EXPECT_EQ(Requests("/oauth/access_token"), 0u);
	EXPECT_FALSE(client.isAuthorized());
	EXPECT_TRUE(log.lines().empty());
}

TEST_F(TwitterClientTest, AuthorisedOnlyWithATokenAndItsSecret)
{
	// Replies with only a token, only a secret, neither, or an empty body. Each must leave the
	// client unauthorised and log the authentication failure message.
	for (const std::string reply : { "oauth_token=accToken", "oauth_token_secret=accSecret", "user_id=42&screen_name=runner", "" })
	{
		service.accessReply = reply;
		TwitterClient client = NewClient();
		EXPECT_FALSE(client.openTokenPage());
		EXPECT_FALSE(client.verifyPIN(CharacterSet::Widen(Verifier))) << reply;
		EXPECT_FALSE(client.isAuthorized()) << reply;
		EXPECT_TRUE(log.contains(L"認証失敗"));
	}
	TwitterClient client = NewClient();
	EXPECT_FALSE(client.openTokenPage());
	// Seven digits pass the local check and reach the service, which refuses them. The client must
	// then stay unauthorised.
	EXPECT_FALSE(client.verifyPIN(L"7654321")) << "a wrong PIN is refused by the service";
	EXPECT_FALSE(client.isAuthorized());
}

TEST_F(TwitterClientTest, TokenPageNeedsKeysAndAnUnauthorisedClient)
{
	// A default client and clients with an empty key or secret. None of them may contact the
	// service or the browser.
	for (TwitterClient client : { TwitterClient(), TwitterClient(L"", CharacterSet::Widen(ConsumerSecret)), TwitterClient(CharacterSet::Widen(ConsumerKey), L"") })
	{
		EXPECT_FALSE(client.openTokenPage());
	}
	EXPECT_EQ(Requests("/oauth/request_token"), 0u);
	EXPECT_EQ(internet.launchChecks, 0);
	TwitterClient client = NewClient();
	Authorize(client);
	// An authorised client neither fetches a new request token nor exchanges a PIN again, as the
	// counts of one each below show.
	EXPECT_FALSE(client.openTokenPage());
	EXPECT_FALSE(client.verifyPIN(CharacterSet::Widen(Verifier)));
	EXPECT_EQ(Requests("/oauth/request_token"), 1u);
	EXPECT_EQ(Requests("/oauth/access_token"), 1u);
}

TEST_F(TwitterClientTest, TweetChecksComeInOrderBeforeAnyUpload)
{
	struct Case
	{
		bool authorize;
		String text;
		bool emptyImage;
		const wchar_t* message;
	};
	TwitterClient unauthorised = NewClient();
	TwitterClient client = NewClient();
	Authorize(client);
	for (const Case& c : {
			 // Each case breaks exactly one rule that the earlier checks let through. The second
			 // case has both an empty text and an empty image, yet only the length message is
			 // logged, so the length is checked before the image.
			 Case{ false, L"text", false, L"認証されていません。" },
			 Case{ true, L"", true, L"投稿できるテキストは 1 - 140 文字です。" },
			 Case{ true, String(141, L'あ'), false, L"投稿できるテキストは 1 - 140 文字です。" },
			 Case{ true, L"text", true, L"空の画像は投稿できません。" },
		 })
	{
		log.clear();
		// Only the first case uses the client that skipped Authorize.
		EXPECT_FALSE((c.authorize ? client : unauthorised).tweetWithImage(c.text, c.emptyImage ? Image() : image)) << c.message;
		EXPECT_EQ(log.texts(), std::vector<String>{ c.message });
	}
	EXPECT_EQ(Requests("/1.1/media/upload.json"), 0u);
	// 140 characters of 'あ' are 420 UTF-8 bytes and are accepted, so the limit counts characters,
	// not bytes.
	EXPECT_TRUE(client.tweetWithImage(String(140, L'あ'), image));
}

TEST_F(TwitterClientTest, SecondTweetWithinThreeSecondsIsRefusedEvenAfterAFailure)
{
	TwitterClient client = NewClient();
	Authorize(client);
	service.updateStatus = 500;
	EXPECT_FALSE(client.tweetWithImage(L"first", image));
	service.updateStatus = 200;
	log.clear();
	// The interval is measured from the previous attempt whether or not it succeeded, so this call
	// sends nothing and logs only the interval message.
	EXPECT_FALSE(client.tweetWithImage(L"second", image));
	EXPECT_EQ(log.texts(), std::vector<String>{ L"投稿間隔が短すぎます。" });
	EXPECT_EQ(Requests("/1.1/statuses/update.json"), 1u);
}

TEST_F(TwitterClientTest, ImageOverFiveMebibytesIsNotUploaded)
{
	TwitterClient client = NewClient();
	Authorize(client);
	// Noise does not compress: 1400 x 1000 pixels make a PNG of more than 5 MiB.
	Image noise(1400, 1000);
	// A linear congruential step with a fixed seed gives each pixel four pseudo-random bytes, and
	// the same picture on every run.
	uint32 state = 12345;
	for (int32 y = 0; y < noise.height(); ++y)
	{
		for (int32 x = 0; x < noise.width(); ++x)
		{
			state = state * 1664525u + 1013904223u;
			noise(x, y) = Color(static_cast<uint8>(state >> 24), static_cast<uint8>(state >> 16), static_cast<uint8>(state >> 8), static_cast<uint8>(state));
		}
	}
	// 5242880 is 5 × 1024 × 1024. The assertion proves the test image really is over the limit
	// before the client is asked to post it.
	ASSERT_GT(noise.encodePNG(248).size(), 5242880);
	EXPECT_FALSE(client.tweetWithImage(L"big", noise));
	EXPECT_TRUE(log.contains(L"投稿する画像ファイルのサイズが大きすぎます。"));
	EXPECT_EQ(Requests("/1.1/media/upload.json"), 0u);
}

TEST_F(TwitterClientTest, TokenPageNeedsTheRequestTokenAndItsSecret)
{
	// Replies that lack the token, lack the secret, carry an empty token, carry only an unrelated
	// field, or are not a form at all.
	for (const std::string reply : { "oauth_token=reqToken", "oauth_token_secret=reqSecret", "oauth_token=&oauth_token_secret=reqSecret",
			 "oauth_callback_confirmed=true", "\xff\xfe<html>not a form</html>" })
	{
		SCOPED_TRACE(reply);
		service.requestReply = reply;
		log.clear();
		TwitterClient client = NewClient();
		EXPECT_FALSE(client.openTokenPage());
		EXPECT_EQ(internet.launchChecks, 0) << "no page is opened for a token that cannot be used";
		EXPECT_TRUE(log.lines().empty()) << "a failed request is silent";
		// No request token was kept, so the PIN cannot be exchanged and no access request is sent.
		EXPECT_FALSE(client.verifyPIN(CharacterSet::Widen(Verifier))) << "nothing to exchange the PIN for";
	}
	EXPECT_EQ(Requests("/oauth/access_token"), 0u);
}

TEST_F(TwitterClientTest, OnlySevenDigitsAreSentAsThePIN)
{
	TwitterClient client = NewClient();
	EXPECT_FALSE(client.openTokenPage());
	// Seven characters each, but not all ASCII digits: a letter, a space, query characters,
	// full-width digits and an accented letter.
	for (const wchar_t* pin : { L"12a4567", L"123 567", L"12&4=67", L"１２３４５６７", L"123456\u00e9" })
	{
		EXPECT_FALSE(client.verifyPIN(pin)) << String(pin).narrow();
	}
	EXPECT_EQ(Requests("/oauth/access_token"), 0u);
	// The refusals sent nothing and did not consume the request token, so the right verifier still
	// succeeds afterwards.
	EXPECT_TRUE(client.verifyPIN(CharacterSet::Widen(Verifier)));
}

// Tokens and secrets with characters that have a meaning in a query or a signature.
TEST_F(TwitterClientTest, EveryOAuthValueIsEncoded)
{
	// The token holds '+', '&', '=', '/' and a two-byte UTF-8 sequence. Each must be
	// percent-encoded byte by byte.
	service.requestToken = "req+To&ken=/\xc3\xa9";
	// The request secret is never sent. It only goes into the signing key, so the zero
	// bad-signature count shows it is encoded there as well.
	service.requestSecret = "sec ret&=%";
	TwitterClient client = NewClient();
	Authorize(client);
	EXPECT_EQ(service.badSignatures, 0);
	const auto requests = service.api.requests();
	ASSERT_EQ(requests.size(), 2u);
	// The access-token request carries its OAuth values in the query, with uppercase hex for every
	// reserved byte.
	EXPECT_NE(requests[1].query().find("&oauth_token=req%2BTo%26ken%3D%2F%C3%A9&"), std::string::npos) << requests[1].query();
	EXPECT_NE(requests[1].query().find("&oauth_verifier=1234567&"), std::string::npos) << requests[1].query();
}

TEST_F(TwitterClientTest, TheMediaIdIsTakenFromTheUploadsReply)
{
	const std::string id = MediaId;
	struct Case
	{
		std::string reply;
		bool posted;
	};
	for (const Case& c : {
			 // Whitespace around the key and value is tolerated. A floating-point media_id is
			 // overridden by media_id_string, and the string form may come before the number.
			 Case{ "{\"media_id\":" + id + "}", true },
			 Case{ "{ \"media_id\" :\n\t" + id + " , \"size\":1}", true },
			 Case{ "{\"media_id\":1.5e17,\"media_id_string\":\"" + id + "\"}", true },
			 Case{ "{\"media_id_string\":\"" + id + "\",\"media_id\":" + id + "}", true },
			 Case{ "{\"media_id\":\"abc\"}", false },
			 Case{ "{\"media_id\":}", false },
			 Case{ "{\"size\":5}", false },
			 Case{ "\xff\xfe garbage", false },
		 })
	{
		SCOPED_TRACE(c.reply);
		service.uploadReply = c.reply;
		const size_t updatesBefore = Requests("/1.1/statuses/update.json");
		TwitterClient client = NewClient();
		Authorize(client);
		log.clear();
		EXPECT_EQ(client.tweetWithImage(L"clear", image), c.posted);
		EXPECT_TRUE(log.lines().empty()) << "an upload without its id fails silently";
		// The service outlives the loop, so updates are counted against the total taken before
		// this case.
		EXPECT_EQ(Requests("/1.1/statuses/update.json") - updatesBefore, c.posted ? 1u : 0u) << "no status is posted without the picture";
	}
	EXPECT_EQ(service.badSignatures, 0);
}

TEST(TwitterMediaId, DigitsAfterTheKey)
{
	struct Case
	{
		const char* reply;
		const char* id;
	};
	for (const Case& c : {
			 // Shown rules: a non-empty media_id_string wins over media_id, and a quoted number is
			 // accepted. A sign, a 21-digit value too large for 64 bits, a missing colon or a
			 // different key yields an empty id.
			 Case{ R"({"media_id":123})", "123" },
			 Case{ R"({"media_id": 123,"x":1})", "123" },
			 Case{ R"({"media_id":123,"media_id_string":"456"})", "456" },
			 Case{ R"({"media_id_string":"","media_id":123})", "123" },
			 Case{ R"({"media_id":"77"})", "77" },
			 Case{ R"({"media_id":-5})", "" },
			 Case{ R"({"media_id":123456789012345678901})", "" },
			 Case{ R"({"media_id" 123})", "" },
			 Case{ R"({"media_ids":123})", "" },
			 Case{ "", "" },
		 })
	{
		EXPECT_EQ(detail::MediaIdOf(c.reply), c.id) << c.reply;
	}
}

// A service that never finishes its answer: every step gives up at the set deadline, silently.
TEST(TwitterClientSlowService, EveryStepEndsWithinTheDeadline)
{
	test::LogCapture log;
	test::InternetStandIn internet;
	// Every answer trickles and never completes, so each client step can only end by its deadline.
	test::LocalHTTPServer slow{ [](const test::HTTPRequest&) { return test::TricklingReply(); } };
	ASSERT_TRUE(slow.started());
	const std::string base = "http://127.0.0.1:" + std::to_string(slow.port());
	// No TimeoutMs is set here, so only the client's own deadline limits the wait.
	test::ConfigRun config{ "[Twitter]\nAPIBaseURL=" + base + "\nUploadBaseURL=" + base + "\n" };
	TwitterClient client(CharacterSet::Widen(ConsumerKey), CharacterSet::Widen(ConsumerSecret));
	client.setDeadlineMs(1000);
	const auto start = std::chrono::steady_clock::now();
	EXPECT_FALSE(client.openTokenPage());
	EXPECT_FALSE(client.verifyPIN(CharacterSet::Widen(Verifier)));
	const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
	// One deadline plus 2500 ms of slack. Only one step actually waits, because the second has no
	// token to send.
	EXPECT_LT(elapsed, 1000 + 2500);
	// The request token timed out, so verifyPIN had nothing to exchange and sent no request.
	EXPECT_EQ(slow.requests().size(), 1u);
	EXPECT_TRUE(log.lines().empty());
}

// The request's deadline is the client's own: "Engine/config.ini" has no say in it. The
// reply takes about 3.5 s to arrive, far within the client's deadline.
TEST(TwitterClientSlowService, TheConfigurationDoesNotShortenTheDeadline)
{
	test::InternetStandIn internet;
	const std::string body = "oauth_token=reqToken&oauth_token_secret=reqSecret";
	test::HTTPReply reply;
	// The header arrives at once. The 49-byte body then follows one byte per chunk with 70 ms
	// pauses, 49 × 70 = 3430 ms, far past the configured 1000 ms.
	reply.raw = { "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" };
	for (const char c : body)
	{
		reply.raw.emplace_back(1, c);
	}
	reply.pauseMs = 70;
	test::LocalHTTPServer slow{ [&reply](const test::HTTPRequest&) { return reply; } };
	ASSERT_TRUE(slow.started());
	const std::string base = "http://127.0.0.1:" + std::to_string(slow.port());
	// If TimeoutMs were applied to the request, it would end the read after about a second and no
	// token would arrive.
	test::ConfigRun config{ "[Twitter]\nAPIBaseURL=" + base + "\nUploadBaseURL=" + base + "\nTimeoutMs=1000\n" };
	TwitterClient client(CharacterSet::Widen(ConsumerKey), CharacterSet::Widen(ConsumerSecret));
	EXPECT_FALSE(client.openTokenPage()) << "the stand-in browser opens nothing";
	EXPECT_EQ(internet.launchChecks, 1) << "the token arrived, so the page was to be opened";
}

namespace
{
	// The order is used: comparisons with Step::PIN decide whether authorisation is expected, and
	// the step's value plus one is the number of requests expected before the stall.
	enum class Step { RequestToken, PIN, Upload, Status };

	struct ExitCase
	{
		const char* name;
		Step step;
		const char* path;
		test::HTTPReply reply;
	};
}

// Closing the window while a step waits on the service ends that step at once, and the
// steps after it send nothing: the program is ending.
TEST_F(TwitterClientTest, TheWindowsCloseEndsEveryStepAtOnce)
{
	// The most a step may take after the close. It is far below the client's 120 s deadline, so a
	// step that ignored the close and waited for its deadline would fail this limit.
	constexpr int64 MaxMsAfterClose = 5000;
	for (const ExitCase& c : {
			 ExitCase{ "request token, silent", Step::RequestToken, "/oauth/request_token", test::SilentReply() },
			 ExitCase{ "request token, trickling", Step::RequestToken, "/oauth/request_token", test::TricklingReply() },
			 ExitCase{ "PIN, silent", Step::PIN, "/oauth/access_token", test::SilentReply() },
			 ExitCase{ "PIN, trickling", Step::PIN, "/oauth/access_token", test::TricklingReply() },
			 ExitCase{ "upload, silent", Step::Upload, "/1.1/media/upload.json", test::SilentReply() },
			 ExitCase{ "upload, trickling", Step::Upload, "/1.1/media/upload.json", test::TricklingReply() },
			 ExitCase{ "status, silent", Step::Status, "/1.1/statuses/update.json", test::SilentReply() },
			 // The status's reply body is not read: its headers trickle instead.
			 ExitCase{ "status, trickling", Step::Status, "/1.1/statuses/update.json", test::TricklingHeadersReply() },
		 })
	{
		SCOPED_TRACE(c.name);
		// Each case its own service: a stalled one keeps its server busy until it stops.
		test::TwitterServiceStandIn stalling{ ConsumerKey, ConsumerSecret };
		// Only requests to this path get the stalling reply. Every earlier step is answered
		// normally.
		stalling.stallPath = c.path;
		stalling.stallReply = c.reply;
		const test::ConfigRun stallingConfig{ stalling.ini() };
		const test::TestEngine engine(false);
		TwitterClient client = NewClient();
		// Far past what any case may take: a step that waits for it cannot pass.
		client.setDeadlineMs(120000);
		// True once the stalled path's request has reached either server. The close then comes
		// while the client is waiting on that request.
		const auto stalled = [&stalling, &c]
		{
			for (const test::LocalHTTPServer* server : { &stalling.api, &stalling.upload })
			{
				for (const test::HTTPRequest& request : server->requests())
				{
					if (request.path() == c.path)
					{
						return true;
					}
				}
			}
			return false;
		};
		const test::WindowCloseAfter close(stalled);
		EXPECT_FALSE(client.openTokenPage());
		const bool authorized = client.verifyPIN(CharacterSet::Widen(Verifier));
		// Authorisation succeeds only when the stall comes after the PIN step, that is, at the
		// upload or the status.
		EXPECT_EQ(authorized, c.step > Step::PIN);
		EXPECT_FALSE(client.tweetWithImage(L"clear", image));
		const int64 msAfterClose = close.msSinceClose();
		EXPECT_GE(msAfterClose, 0) << "ended before the close";
		EXPECT_LT(msAfterClose, MaxMsAfterClose);
		const size_t sent = stalling.api.requests().size() + stalling.upload.requests().size();
		// For example, a stall at the PIN sends the request token and the access token: Step::PIN
		// is 1, so 2 requests, and no upload or status request follows.
		EXPECT_EQ(sent, static_cast<size_t>(c.step) + 1) << "nothing after the stalled step";
		EXPECT_EQ(stalling.badSignatures, 0);
	}
}
