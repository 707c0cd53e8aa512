#include <gtest/gtest.h>
#include <atomic>
#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <vector>
#include "engine/core/text/CharacterSet.h"
#include "engine/data/hash/Base64.h"
#include "engine/data/hash/SHA1.h"
#include "engine/data/image/Image.h"
#include "engine/data/twitter/TwitterClient.h"
#include "tests/data/internet/InternetStandIn.h"
#include "tests/support/ConfigRun.h"
#include "tests/support/LocalHTTPServer.h"
#include "tests/support/LogCapture.h"

using namespace brx;

namespace
{
	const std::string ConsumerKey = "ckTestConsumerKey0123456";
	const std::string ConsumerSecret = "csTestConsumerSecret0123456789";
	const std::string Verifier = "1234567";
	const std::string MediaId = "710511363345354753";

	// The service's token secrets by token; no token signs with an empty secret.
	const std::map<std::string, std::string> TokenSecrets = { { "", "" }, { "reqToken", "reqSecret" }, { "accToken", "accSecret" } };

	[[nodiscard]] std::string Encode(const std::string& bytes)
	{
		std::string out;
		for (const unsigned char c : bytes)
		{
			// Not isalnum: under the Japanese locale it accepts some bytes above 0x7F.
			if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~')
			{
				out += static_cast<char>(c);
			}
			else
			{
				char hex[4];
				std::snprintf(hex, sizeof(hex), "%%%02X", c);
				out += hex;
			}
		}
		return out;
	}

	[[nodiscard]] std::string Decode(const std::string& text)
	{
		std::string out;
		for (size_t i = 0; i < text.size(); ++i)
		{
			if (text[i] == '%' && i + 2 < text.size())
			{
				out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
				i += 2;
			}
			else
			{
				out += text[i];
			}
		}
		return out;
	}

	using Parameters = std::multimap<std::string, std::string>;

	[[nodiscard]] Parameters FormParameters(const std::string& text)
	{
		Parameters parameters;
		size_t start = 0;
		while (start < text.size())
		{
			size_t end = text.find('&', start);
			end = end == std::string::npos ? text.size() : end;
			const std::string pair = text.substr(start, end - start);
			const size_t equals = pair.find('=');
			parameters.emplace(Decode(pair.substr(0, equals)), equals == std::string::npos ? "" : Decode(pair.substr(equals + 1)));
			start = end + 1;
		}
		return parameters;
	}

	// `OAuth name="value", name="value"`
	[[nodiscard]] Parameters HeaderParameters(const std::string& header)
	{
		Parameters parameters;
		if (!header.starts_with("OAuth "))
		{
			return parameters;
		}
		size_t pos = 6;
		while (pos < header.size())
		{
			const size_t equals = header.find("=\"", pos);
			const size_t close = header.find('"', equals + 2);
			if (equals == std::string::npos || close == std::string::npos)
			{
				break;
			}
			parameters.emplace(header.substr(pos, equals - pos), Decode(header.substr(equals + 2, close - equals - 2)));
			pos = header.find_first_not_of(", ", close + 1);
		}
		return parameters;
	}

	[[nodiscard]] std::string Value(const Parameters& parameters, const std::string& name)
	{
		const auto it = parameters.find(name);
		return it == parameters.end() ? std::string() : it->second;
	}

	// Checks a request's signature the way the service does: the decoded parameters are
	// encoded again, sorted, and signed with the secrets the service knows.
	[[nodiscard]] bool SignatureValid(const std::string& method, const std::string& url, const Parameters& parameters)
	{
		const std::string token = Value(parameters, "oauth_token");
		const auto secret = TokenSecrets.find(token);
		if (secret == TokenSecrets.end() || Value(parameters, "oauth_consumer_key") != ConsumerKey
			|| Value(parameters, "oauth_signature_method") != "HMAC-SHA1" || Value(parameters, "oauth_version") != "1.0"
			|| Value(parameters, "oauth_nonce").empty()
			|| std::abs(std::atoll(Value(parameters, "oauth_timestamp").c_str()) - static_cast<long long>(std::time(nullptr))) > 300)
		{
			return false;
		}
		std::vector<std::pair<std::string, std::string>> sorted;
		for (const auto& [name, value] : parameters)
		{
			if (name != "oauth_signature")
			{
				sorted.emplace_back(Encode(name), Encode(value));
			}
		}
		std::sort(sorted.begin(), sorted.end());
		std::string joined;
		for (const auto& [name, value] : sorted)
		{
			joined += (joined.empty() ? "" : "&") + name + "=" + value;
		}
		const std::string base = method + "&" + Encode(url) + "&" + Encode(joined);
		const detail::SHA1Digest digest = detail::HMACSHA1(Encode(ConsumerSecret) + "&" + Encode(secret->second), base);
		return Base64::Encode(digest.data(), digest.size()).narrow() == Value(parameters, "oauth_signature");
	}

	// The service's API and upload hosts, each a local server that answers only
	// correctly signed requests.
	class ServiceStandIn
	{
	public:
		ServiceStandIn()
			: api([this](const test::HTTPRequest& r) { return answerAPI(r); })
			, upload([this](const test::HTTPRequest& r) { return answerUpload(r); })
		{
		}

		[[nodiscard]] std::string ini() const
		{
			return "[Twitter]\nAPIBaseURL=" + base(api) + "\nUploadBaseURL=" + base(upload) + "/\n";
		}

		std::atomic<int32> badSignatures = 0;

		std::atomic<int32> updateStatus = 200;

		std::string accessReply = "oauth_token=accToken&oauth_token_secret=accSecret&user_id=42&screen_name=runner";

		test::LocalHTTPServer api;

		test::LocalHTTPServer upload;

	private:
		[[nodiscard]] static std::string base(const test::LocalHTTPServer& server)
		{
			return "http://127.0.0.1:" + std::to_string(server.port());
		}

		test::HTTPReply refuse()
		{
			++badSignatures;
			return { 401, "" };
		}

		test::HTTPReply answerAPI(const test::HTTPRequest& request)
		{
			const std::string url = base(api) + request.path();
			if (request.method == "GET" && request.path() == "/oauth/request_token")
			{
				const Parameters parameters = FormParameters(request.query());
				if (!SignatureValid("GET", url, parameters) || parameters.count("oauth_token"))
				{
					return refuse();
				}
				return { 200, "oauth_token=reqToken&oauth_token_secret=reqSecret&oauth_callback_confirmed=true" };
			}
			if (request.method == "GET" && request.path() == "/oauth/access_token")
			{
				const Parameters parameters = FormParameters(request.query());
				if (!SignatureValid("GET", url, parameters) || Value(parameters, "oauth_token") != "reqToken")
				{
					return refuse();
				}
				return { Value(parameters, "oauth_verifier") == Verifier ? 200 : 401, accessReply };
			}
			if (request.method == "POST" && request.path() == "/1.1/statuses/update.json")
			{
				const Parameters parameters = FormParameters(request.body);
				if (!SignatureValid("POST", url, parameters) || Value(parameters, "oauth_token") != "accToken"
					|| Value(parameters, "media_ids") != MediaId)
				{
					return refuse();
				}
				return { updateStatus, "{}" };
			}
			return { 404, "" };
		}

		test::HTTPReply answerUpload(const test::HTTPRequest& request)
		{
			const Parameters parameters = HeaderParameters(request.header("Authorization"));
			if (request.method != "POST" || request.path() != "/1.1/media/upload.json"
				|| !SignatureValid("POST", base(upload) + request.path(), parameters) || Value(parameters, "oauth_token") != "accToken")
			{
				return refuse();
			}
			const std::string head = "--kkkqqqzzz777www\r\nContent-Disposition: form-data; name=\"media\"; filename=\"image.png\"\r\n"
									 "Content-Type: application/octet-stream\r\n\r\n\x89PNG";
			if (!request.body.starts_with(head) || !request.body.ends_with("\r\n--kkkqqqzzz777www--\r\n")
				|| request.header("Content-Type") != "multipart/form-data;boundary=kkkqqqzzz777www")
			{
				return { 400, "" };
			}
			return { 200, "{\"media_id\":" + MediaId + ",\"media_id_string\":\"" + MediaId + "\",\"size\":" + std::to_string(request.body.size()) + "}" };
		}
	};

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

		ServiceStandIn service;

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
	EXPECT_NE(body.find("&status=" + Encode(CharacterSet::ToUTF8(text))), std::string::npos) << body;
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
