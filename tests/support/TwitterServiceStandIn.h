#pragma once
#include <atomic>
#include <map>
#include <string>
#include "tests/support/LocalHTTPServer.h"

// The Twitter service as a pair of local servers (API and upload hosts) that answer only
// correctly signed OAuth requests: a request token, the PIN's access token, a media id
// for a PNG upload and the status update. What they receive stays in their request lists.
namespace brx::test
{
	// Percent-encoding of OAuth: everything but letters, digits and "-._~".
	[[nodiscard]] std::string OAuthEncode(const std::string& bytes);

	[[nodiscard]] std::string OAuthDecode(const std::string& text);

	using OAuthParameters = std::multimap<std::string, std::string>;

	// "a=1&b=2", decoded.
	[[nodiscard]] OAuthParameters FormParameters(const std::string& text);

	// `OAuth name="value", name="value"`, decoded.
	[[nodiscard]] OAuthParameters HeaderParameters(const std::string& header);

	// The first value of the name, empty when missing.
	[[nodiscard]] std::string ParameterValue(const OAuthParameters& parameters, const std::string& name);

	class TwitterServiceStandIn
	{
	public:
		static constexpr const char* Verifier = "1234567";

		static constexpr const char* MediaId = "710511363345354753";

		// The user's tokens and their secrets as the service issues them.
		static constexpr const char* RequestToken = "reqToken";

		static constexpr const char* RequestSecret = "reqSecret";

		static constexpr const char* AccessToken = "accToken";

		static constexpr const char* AccessSecret = "accSecret";

		TwitterServiceStandIn(std::string consumerKey, std::string consumerSecret);

		// "[Twitter]" settings of "Engine/config.ini" that point the client at the two servers.
		[[nodiscard]] std::string ini() const;

		std::atomic<int32> badSignatures = 0;

		std::atomic<int32> updateStatus = 200;

		std::string accessReply = "oauth_token=accToken&oauth_token_secret=accSecret&user_id=42&screen_name=runner";

		// The request token and its secret the service issues, sent form-encoded.
		std::string requestToken = RequestToken;

		std::string requestSecret = RequestSecret;

		// When not empty, the request token's reply as it is.
		std::string requestReply;

		// When not empty, the upload's reply as it is.
		std::string uploadReply;

		// The request to this path, on either host, gets stallReply (a server that stops
		// answering halfway, say) instead of the service's answer. Set before the requests.
		std::string stallPath;

		HTTPReply stallReply;

		LocalHTTPServer api;

		LocalHTTPServer upload;

	private:
		std::string m_consumerKey;

		std::string m_consumerSecret;

		[[nodiscard]] static std::string base(const LocalHTTPServer& server);

		// Checked the way the service does: the decoded parameters encoded again, sorted and
		// signed with the secrets the service knows.
		[[nodiscard]] bool signatureValid(const std::string& method, const std::string& url, const OAuthParameters& parameters) const;

		HTTPReply refuse();

		HTTPReply answerAPI(const HTTPRequest& request);

		HTTPReply answerUpload(const HTTPRequest& request);
	};
}
