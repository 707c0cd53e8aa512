/*
 * Imitates the service's OAuth 1.0 API and upload hosts for tests. The free functions
 * percent-encode values and parse parameters from queries, bodies and Authorization headers, and
 * signatureValid rebuilds the HMAC-SHA1 signature from them. Each request is checked for path,
 * signature and token, then answered with fixed or test-set replies; refuse counts each rejection
 * in badSignatures. The accepted flow is request token, access token with the verifier, media
 * upload, then status update.
 */
#include "tests/support/TwitterServiceStandIn.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>
#include "engine/data/hash/Base64.h"
#include "engine/data/hash/SHA1.h"

namespace brx::test
{
	std::string OAuthEncode(const std::string& bytes)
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
				// Any other byte becomes % and two uppercase hex digits, so a space becomes %20;
				// the three characters and the terminator fill hex exactly.
				std::snprintf(hex, sizeof(hex), "%%%02X", c);
				out += hex;
			}
		}
		return out;
	}

	std::string OAuthDecode(const std::string& text)
	{
		std::string out;
		for (size_t i = 0; i < text.size(); ++i)
		{
			// A '%' is decoded only when two more characters follow it; otherwise it is kept as
			// is. std::stoi throws when those two characters hold no hex digit.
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

	OAuthParameters FormParameters(const std::string& text)
	{
		OAuthParameters parameters;
		size_t start = 0;
		while (start < text.size())
		{
			size_t end = text.find('&', start);
			end = end == std::string::npos ? text.size() : end;
			const std::string pair = text.substr(start, end - start);
			const size_t equals = pair.find('=');
			// A piece without '=' gets an empty value, and repeated names all stay because the map
			// is a multimap.
			parameters.emplace(OAuthDecode(pair.substr(0, equals)), equals == std::string::npos ? "" : OAuthDecode(pair.substr(equals + 1)));
			start = end + 1;
		}
		return parameters;
	}

	OAuthParameters HeaderParameters(const std::string& header)
	{
		OAuthParameters parameters;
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
			parameters.emplace(header.substr(pos, equals - pos), OAuthDecode(header.substr(equals + 2, close - equals - 2)));
			// This skips the comma and spaces between pairs; with nothing after the last quote,
			// pos becomes npos and the loop ends. Names are kept as written, and only values are
			// decoded.
			pos = header.find_first_not_of(", ", close + 1);
		}
		return parameters;
	}

	std::string ParameterValue(const OAuthParameters& parameters, const std::string& name)
	{
		const auto it = parameters.find(name);
		return it == parameters.end() ? std::string() : it->second;
	}

	TwitterServiceStandIn::TwitterServiceStandIn(std::string consumerKey, std::string consumerSecret)
		: api([this](const HTTPRequest& r) { return answerAPI(r); })
		, upload([this](const HTTPRequest& r) { return answerUpload(r); })
		, m_consumerKey(std::move(consumerKey))
		, m_consumerSecret(std::move(consumerSecret))
	{
	}

	std::string TwitterServiceStandIn::ini() const
	{
		return "[Twitter]\nAPIBaseURL=" + base(api) + "\nUploadBaseURL=" + base(upload) + "/\n";
	}

	bool TwitterServiceStandIn::signatureValid(const std::string& method, const std::string& url, const OAuthParameters& parameters) const
	{
		// The service's token secrets by token; no token signs with an empty secret.
		const std::map<std::string, std::string> tokenSecrets = { { "", "" }, { requestToken, requestSecret }, { AccessToken, AccessSecret } };
		// A token the service never issued is missing from the map and fails the check below.
		const std::string token = ParameterValue(parameters, "oauth_token");
		const auto secret = tokenSecrets.find(token);
		// Besides a known token, the request must carry the consumer key, HMAC-SHA1, version 1.0,
		// a nonce, and a timestamp within 300 seconds of now.
		if (secret == tokenSecrets.end() || ParameterValue(parameters, "oauth_consumer_key") != m_consumerKey
			|| ParameterValue(parameters, "oauth_signature_method") != "HMAC-SHA1" || ParameterValue(parameters, "oauth_version") != "1.0"
			|| ParameterValue(parameters, "oauth_nonce").empty()
			|| std::abs(std::atoll(ParameterValue(parameters, "oauth_timestamp").c_str()) - static_cast<long long>(std::time(nullptr))) > 300)
		{
			return false;
		}
		std::vector<std::pair<std::string, std::string>> sorted;
		for (const auto& [name, value] : parameters)
		{
			if (name != "oauth_signature")
			{
				sorted.emplace_back(OAuthEncode(name), OAuthEncode(value));
			}
		}
		// Pairs sort by encoded name, then by encoded value; for a=1 and b=2, the joined a=1&b=2
		// enters the base string as a%3D1%26b%3D2.
		std::sort(sorted.begin(), sorted.end());
		std::string joined;
		for (const auto& [name, value] : sorted)
		{
			joined += (joined.empty() ? "" : "&") + name + "=" + value;
		}
		const std::string baseString = method + "&" + OAuthEncode(url) + "&" + OAuthEncode(joined);
		// The key is the encoded consumer secret and the encoded token secret joined by '&'; with
		// no token, the second part is empty.
		const detail::SHA1Digest digest = detail::HMACSHA1(OAuthEncode(m_consumerSecret) + "&" + OAuthEncode(secret->second), baseString);
		return Base64::Encode(digest.data(), digest.size()).narrow() == ParameterValue(parameters, "oauth_signature");
	}

	std::string TwitterServiceStandIn::base(const LocalHTTPServer& server)
	{
		return "http://127.0.0.1:" + std::to_string(server.port());
	}

	HTTPReply TwitterServiceStandIn::refuse()
	{
		++badSignatures;
		return { 401, "" };
	}

	HTTPReply TwitterServiceStandIn::answerAPI(const HTTPRequest& request)
	{
		if (request.path() == stallPath)
		{
			return stallReply;
		}
		const std::string url = base(api) + request.path();
		if (request.method == "GET" && request.path() == "/oauth/request_token")
		{
			const OAuthParameters parameters = FormParameters(request.query());
			// A request-token call must not carry a token, so it is signed with the empty secret.
			if (!signatureValid("GET", url, parameters) || parameters.count("oauth_token"))
			{
				return refuse();
			}
			if (!requestReply.empty())
			{
				return { 200, requestReply };
			}
			return { 200, "oauth_token=" + OAuthEncode(requestToken) + "&oauth_token_secret=" + OAuthEncode(requestSecret) + "&oauth_callback_confirmed=true" };
		}
		if (request.method == "GET" && request.path() == "/oauth/access_token")
		{
			const OAuthParameters parameters = FormParameters(request.query());
			if (!signatureValid("GET", url, parameters) || ParameterValue(parameters, "oauth_token") != requestToken)
			{
				return refuse();
			}
			// A correct signature with a wrong verifier gets 401 but is not counted in
			// badSignatures.
			return { ParameterValue(parameters, "oauth_verifier") == Verifier ? 200 : 401, accessReply };
		}
		if (request.method == "POST" && request.path() == "/1.1/statuses/update.json")
		{
			const OAuthParameters parameters = FormParameters(request.body);
			if (!signatureValid("POST", url, parameters) || ParameterValue(parameters, "oauth_token") != "accToken"
				|| ParameterValue(parameters, "media_ids") != MediaId)
			{
				return refuse();
			}
			return { updateStatus, "{}" };
		}
		return { 404, "" };
	}

	HTTPReply TwitterServiceStandIn::answerUpload(const HTTPRequest& request)
	{
		if (request.path() == stallPath)
		{
			return stallReply;
		}
		const OAuthParameters parameters = HeaderParameters(request.header("Authorization"));
		// Only the Authorization header's parameters are signed; the multipart body plays no part
		// in the signature.
		if (request.method != "POST" || request.path() != "/1.1/media/upload.json"
			|| !signatureValid("POST", base(upload) + request.path(), parameters) || ParameterValue(parameters, "oauth_token") != "accToken")
		{
			return refuse();
		}
		const std::string head = "--kkkqqqzzz777www\r\nContent-Disposition: form-data; name=\"media\"; filename=\"image.png\"\r\n"
								 "Content-Type: application/octet-stream\r\n\r\n\x89PNG";
		// The body must be one part named media, using the fixed boundary and starting its data
		// with the PNG signature's first bytes, and the Content-Type header must name that
		// boundary.
		if (!request.body.starts_with(head) || !request.body.ends_with("\r\n--kkkqqqzzz777www--\r\n")
			|| request.header("Content-Type") != "multipart/form-data;boundary=kkkqqqzzz777www")
		{
			return { 400, "" };
		}
		if (!uploadReply.empty())
		{
			return { 200, uploadReply };
		}
		// The id is given both as a JSON number and as a string, and size is the whole request
		// body's length.
		return { 200, "{\"media_id\":" + std::string(MediaId) + ",\"media_id_string\":\"" + MediaId + "\",\"size\":" + std::to_string(request.body.size()) + "}" };
	}
}
