#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/text/CharacterSet.h"
#include "engine/data/image/Image.h"
#include "engine/data/twitter/TwitterClient.h"
#include "tests/data/internet/InternetStandIn.h"
#include "tests/support/ConfigRun.h"
#include "tests/support/LocalHTTPServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TwitterServiceStandIn.h"

using namespace brx;

namespace
{
	const std::string ConsumerKey = "ckTestConsumerKey0123456";
	const std::string ConsumerSecret = "csTestConsumerSecret0123456789";
	const std::string Verifier = test::TwitterServiceStandIn::Verifier;
	const std::string MediaId = test::TwitterServiceStandIn::MediaId;

	class TwitterClientTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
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

		test::ConfigRun config{ service.ini() };

		Image image{ 64, 48, Color(11, 22, 33, 255) };
	};
}

TEST_F(TwitterClientTest, WholeFlowIsSignedAndPostsTheStatusWithItsImage)
{
	TwitterClient client = NewClient();
	Authorize(client);
	EXPECT_EQ(internet.launchChecks, 1);
	const String text = L"コース1 を 1:23.45 でクリア! a+b&c";
	ASSERT_TRUE(client.tweetWithImage(text, image));
	EXPECT_EQ(service.badSignatures, 0);
	EXPECT_EQ(service.upload.requests().size(), 1u);
	const auto requests = service.api.requests();
	ASSERT_EQ(requests.size(), 3u);
	EXPECT_EQ(requests[2].header("Content-Type"), "application/x-www-form-urlencoded");
	const std::string& body = requests[2].body;
	EXPECT_NE(body.find("&status=" + test::OAuthEncode(CharacterSet::ToUTF8(text))), std::string::npos) << body;
	EXPECT_NE(body.find("%201%3A23.45%20"), std::string::npos) << "a space is sent as %20";
	EXPECT_TRUE(body.starts_with("media_ids=" + MediaId + "&oauth_consumer_key="));
	// The application's secrets and the user's tokens never reach the log.
	for (const auto& line : log.lines())
	{
		for (const char* secret : { "csTestConsumerSecret", "ckTestConsumerKey", "reqSecret", "accSecret", "accToken", "reqToken" })
		{
			EXPECT_EQ(line.text.find(CharacterSet::Widen(secret)), String::npos) << line.text.narrow();
		}
	}
}

TEST_F(TwitterClientTest, PINOfAnotherLengthSendsNothing)
{
	TwitterClient client = NewClient();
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
	EXPECT_FALSE(client.verifyPIN(L"7654321")) << "a wrong PIN is refused by the service";
	EXPECT_FALSE(client.isAuthorized());
}

TEST_F(TwitterClientTest, TokenPageNeedsKeysAndAnUnauthorisedClient)
{
	for (TwitterClient client : { TwitterClient(), TwitterClient(L"", CharacterSet::Widen(ConsumerSecret)), TwitterClient(CharacterSet::Widen(ConsumerKey), L"") })
	{
		EXPECT_FALSE(client.openTokenPage());
	}
	EXPECT_EQ(Requests("/oauth/request_token"), 0u);
	EXPECT_EQ(internet.launchChecks, 0);
	TwitterClient client = NewClient();
	Authorize(client);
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
			 Case{ false, L"text", false, L"認証されていません。" },
			 Case{ true, L"", true, L"投稿できるテキストは 1 - 140 文字です。" },
			 Case{ true, String(141, L'あ'), false, L"投稿できるテキストは 1 - 140 文字です。" },
			 Case{ true, L"text", true, L"空の画像は投稿できません。" },
		 })
	{
		log.clear();
		EXPECT_FALSE((c.authorize ? client : unauthorised).tweetWithImage(c.text, c.emptyImage ? Image() : image)) << c.message;
		EXPECT_EQ(log.texts(), std::vector<String>{ c.message });
	}
	EXPECT_EQ(Requests("/1.1/media/upload.json"), 0u);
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
	uint32 state = 12345;
	for (int32 y = 0; y < noise.height(); ++y)
	{
		for (int32 x = 0; x < noise.width(); ++x)
		{
			state = state * 1664525u + 1013904223u;
			noise(x, y) = Color(static_cast<uint8>(state >> 24), static_cast<uint8>(state >> 16), static_cast<uint8>(state >> 8), static_cast<uint8>(state));
		}
	}
	ASSERT_GT(noise.encodePNG(248).size(), 5242880);
	EXPECT_FALSE(client.tweetWithImage(L"big", noise));
	EXPECT_TRUE(log.contains(L"投稿する画像ファイルのサイズが大きすぎます。"));
	EXPECT_EQ(Requests("/1.1/media/upload.json"), 0u);
}
