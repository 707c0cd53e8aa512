/*
 * Implements TwitterClient over CTwitterClient and an HTTPClient. openTokenPage fetches a request
 * token and opens the authorisation page in the browser, verifyPIN trades the PIN for an access
 * token, and tweetWithImage checks the text, the image and the posting interval before uploading a
 * PNG and posting a status that names its media id. Each request is signed with HMAC-SHA1 under
 * the consumer secret and the current token secret. Service addresses come from the config's INI
 * values when set.
 */
#include "engine/data/twitter/CTwitterClient.h"
#include <algorithm>
#include "engine/core/config/IBrixConfig.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/data/ini/INIReader.h"
#include "engine/data/internet/Internet.h"
#include "engine/data/twitter/OAuth.h"

namespace brx
{
	namespace
	{
		// verifyPIN accepts only PINs of exactly this many digits.
		constexpr size_t PINLength = 7;

		// CheckTweetText counts UTF-16 units, so a character outside the Basic Multilingual Plane
		// counts twice.
		constexpr size_t MaxTweetLength = 140;

		// Least time between two posts, measured from the last tweet call that passed its checks.
		constexpr uint32 TweetIntervalMs = 3000;

		// A larger encoded PNG is refused before any request is made.
		constexpr int64 MaxImageBytes = 5242880;

		// Separator of the multipart upload body, named both in the body and in its Content-Type
		// header.
		constexpr char Boundary[] = "kkkqqqzzz777www";

		// A service address from the settings, else the service's own; no closing '/'.
		[[nodiscard]] std::string BaseURL(const wchar_t* key, const char* fallback)
		{
			std::string url = fallback;
			if (const IBrixConfig* config = detail::CurrentConfig())
			{
				// An absent or empty setting keeps the fallback; a set value is narrowed to ASCII.
				if (const Optional<String> value = config->getINI().getOpt<String>(key); value && !value->empty())
				{
					url = CharacterSet::NarrowASCII(*value);
				}
			}
			while (!url.empty() && url.back() == '/')
			{
				url.pop_back();
			}
			return url;
		}

		[[nodiscard]] std::string ReplyBytes(const ByteArray& bytes)
		{
			// An empty reply gives an empty string, in which every field lookup finds nothing.
			if (bytes.size() <= 0)
			{
				return {};
			}
			return std::string(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(bytes.size()));
		}

		// The decoded value of the form field name ("name=" included), empty when it is missing.
		[[nodiscard]] std::string ReplyField(const std::string& reply, const std::string& name)
		{
			size_t start = 0;
			// Walks the '&'-separated fields; <= lets an empty reply or a trailing '&' still test
			// one empty field, after which start passes size and the loop ends.
			while (start <= reply.size())
			{
				size_t end = reply.find('&', start);
				if (end == std::string::npos)
				{
					end = reply.size();
				}
				// The field must begin with name, and '=' is part of name, so "oauth_token=" does
				// not match "oauth_token_secret=...".
				if (reply.compare(start, name.size(), name) == 0)
				{
					// The value runs to the next '&' and is percent-decoded: "screen_name=a%20b"
					// gives "a b".
					return detail::PercentDecode(reply.substr(start + name.size(), end - start - name.size()));
				}
				start = end + 1;
			}
			return {};
		}

		[[nodiscard]] bool IsDigits(const String& text)
		{
			// An empty text passes; verifyPIN's length check rules that out.
			return std::all_of(text.begin(), text.end(), [](const wchar_t c) { return c >= L'0' && c <= L'9'; });
		}

		[[nodiscard]] bool CheckTweetText(const String& text)
		{
			if (text.empty() || text.size() > MaxTweetLength)
			{
				Logger::WriteLiteral(LogLevel::Fail, L"投稿できるテキストは 1 - 140 文字です。");
				return false;
			}
			return true;
		}
	}

	TwitterClient::TwitterClient()
		: pImpl(std::make_shared<CTwitterClient>()) {}

	TwitterClient::TwitterClient(const String& consumerKey, const String& consumerSecret)
		: TwitterClient()
	{
		pImpl->setKeys(consumerKey, consumerSecret);
	}

	bool TwitterClient::isAuthorized() const
	{
		return pImpl->isAuthorized();
	}

	bool TwitterClient::openTokenPage()
	{
		// Once authorised there is no token to request, and without keys no request could be
		// signed.
		if (pImpl->isAuthorized() || !pImpl->hasKeys())
		{
			return false;
		}
		// Without a token the page could never lead to a PIN that works.
		const String token = pImpl->requestToken();
		if (token.empty())
		{
			return false;
		}
		// The request token stays stored for verifyPIN; the result only tells whether the browser
		// launched.
		return Internet::LaunchWebBrowser(pImpl->authorizeURL(token));
	}

	bool TwitterClient::verifyPIN(const String& pin)
	{
		return pImpl->verifyPIN(pin);
	}

	bool TwitterClient::tweetWithImage(const String& text, const Image& image)
	{
		// Cheap checks come first so a bad text or image never costs an upload; tweet repeats the
		// text and interval checks.
		if (!pImpl->checkTweet(text))
		{
			return false;
		}
		if (image.isEmpty())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"空の画像は投稿できません。");
			return false;
		}
		// Checked before uploading so a post too soon after the last one does not leave an unused
		// upload.
		if (!pImpl->intervalPassed())
		{
			return false;
		}
		const std::string mediaId = pImpl->uploadImage(image);
		// An upload failure or a reply without an id stops here without posting.
		return !mediaId.empty() && pImpl->tweet(text, mediaId);
	}

	void TwitterClient::setDeadlineMs(const uint32 deadlineMs)
	{
		pImpl->setDeadlineMs(deadlineMs);
	}

	// Addresses are read once here; later config changes do not reach this client.
	TwitterClient::CTwitterClient::CTwitterClient()
		: m_apiBase(BaseURL(L"Twitter.APIBaseURL", "https://api.twitter.com"))
		, m_uploadBase(BaseURL(L"Twitter.UploadBaseURL", "https://upload.twitter.com")) {}

	void TwitterClient::CTwitterClient::setDeadlineMs(const uint32 deadlineMs)
	{
		m_client.setDeadlineMs(deadlineMs);
	}

	bool TwitterClient::CTwitterClient::setKeys(const String& consumerKey, const String& consumerSecret)
	{
		// Once authorised, the stored tokens were issued for these keys, so the keys stay fixed.
		if (m_authorized)
		{
			return false;
		}
		m_consumerKey = consumerKey.narrow();
		m_consumerSecret = consumerSecret.narrow();
		return true;
	}

	std::string TwitterClient::CTwitterClient::signingKey(const std::string& tokenSecret) const
	{
		// With no token yet the secret is empty, so the key ends in '&', as requestToken uses it.
		return detail::PercentEncode(m_consumerSecret) + '&' + detail::PercentEncode(tokenSecret);
	}

	String TwitterClient::CTwitterClient::requestToken()
	{
		const std::string url = m_apiBase + "/oauth/request_token";
		// Parameters are listed in the sorted order the base string needs, with a fresh nonce and
		// timestamp on each call.
		const std::string parameters = "oauth_consumer_key=" + detail::PercentEncode(m_consumerKey)
			+ "&oauth_nonce=" + detail::OAuthNonce()
			+ "&oauth_signature_method=HMAC-SHA1"
			+ "&oauth_timestamp=" + detail::OAuthTimestamp()
			+ "&oauth_version=1.0";
		// The signature itself is appended to the query after the signed parameters.
		const std::string signature = detail::OAuthSignature(detail::OAuthBaseString("GET", url, parameters), signingKey(""));
		ByteArray reply;
		// All parameters travel in the query string of a GET.
		if (!m_client.downloadToMemory(CharacterSet::Widen(url + '?' + parameters + "&oauth_signature=" + signature), reply))
		{
			return {};
		}
		// Without both the PIN could never be exchanged: the page would be of no use.
		const std::string text = ReplyBytes(reply);
		m_requestToken = ReplyField(text, "oauth_token=");
		m_requestTokenSecret = ReplyField(text, "oauth_token_secret=");
		if (m_requestToken.empty() || m_requestTokenSecret.empty())
		{
			m_requestToken.clear();
			m_requestTokenSecret.clear();
			return {};
		}
		return CharacterSet::Widen(m_requestToken);
	}

	String TwitterClient::CTwitterClient::authorizeURL(const String& token) const
	{
		// The token is encoded as UTF-8 bytes so any character survives in the query.
		return CharacterSet::Widen(m_apiBase + "/oauth/authorize?oauth_token=" + detail::PercentEncode(CharacterSet::ToUTF8(token)));
	}

	String TwitterClient::CTwitterClient::accessTokenURL(const String& pin) const
	{
		const std::string url = m_apiBase + "/oauth/access_token";
		const std::string parameters = "oauth_consumer_key=" + detail::PercentEncode(m_consumerKey)
			+ "&oauth_nonce=" + detail::OAuthNonce()
			+ "&oauth_signature_method=HMAC-SHA1"
			+ "&oauth_timestamp=" + detail::OAuthTimestamp()
			+ "&oauth_token=" + detail::PercentEncode(m_requestToken)
			+ "&oauth_verifier=" + detail::PercentEncode(CharacterSet::ToUTF8(pin))
			+ "&oauth_version=1.0";
		// Signed with the request token's secret, so this only works after requestToken has
		// succeeded; verifyPIN checks for the token.
		const std::string signature = detail::OAuthSignature(detail::OAuthBaseString("GET", url, parameters), signingKey(m_requestTokenSecret));
		return CharacterSet::Widen(url + '?' + parameters + "&oauth_signature=" + signature);
	}

	bool TwitterClient::CTwitterClient::verifyPIN(const String& pin)
	{
		// The service's PINs are digits; anything else would only reshape the request.
		if (m_authorized || pin.size() != PINLength || !IsDigits(pin) || m_requestToken.empty())
		{
			return false;
		}
		ByteArray reply;
		if (!m_client.downloadToMemory(accessTokenURL(pin), reply))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"認証失敗");
			return false;
		}
		const std::string text = ReplyBytes(reply);
		const std::string token = ReplyField(text, "oauth_token=");
		const std::string secret = ReplyField(text, "oauth_token_secret=");
		// A reply without the user's token cannot sign anything: not authorised.
		if (token.empty() || secret.empty())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"認証失敗");
			return false;
		}
		m_accessToken = token;
		m_accessTokenSecret = secret;
		// user_id and screen_name are optional: absent fields leave them empty.
		m_userId = CharacterSet::FromUTF8(ReplyField(text, "user_id="));
		m_screenName = CharacterSet::FromUTF8(ReplyField(text, "screen_name="));
		// Set only after both access parts are stored, so checkTweet and setKeys only see a usable
		// pair.
		m_authorized = true;
		return true;
	}

	bool TwitterClient::CTwitterClient::checkTweet(const String& text) const
	{
		if (!m_authorized)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"認証されていません。");
			return false;
		}
		return CheckTweetText(text);
	}

	bool TwitterClient::CTwitterClient::intervalPassed() const
	{
		// Before the first tweet the stopwatch is not started, so the first post is never held
		// back.
		if (m_stopwatch.isStarted() && m_stopwatch.ms() < TweetIntervalMs)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"投稿間隔が短すぎます。");
			return false;
		}
		return true;
	}

	std::string TwitterClient::CTwitterClient::uploadImage(const Image& image)
	{
		const ByteArray png = image.encodePNG(248);
		if (png.size() > MaxImageBytes)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"投稿する画像ファイルのサイズが大きすぎます。");
			return {};
		}
		const std::string url = m_uploadBase + "/1.1/media/upload.json";
		const std::string nonce = detail::OAuthNonce();
		const std::string timestamp = detail::OAuthTimestamp();
		const std::string consumerKey = detail::PercentEncode(m_consumerKey);
		const std::string accessToken = detail::PercentEncode(m_accessToken);
		// Only the oauth_ fields are signed here; the multipart body is not part of the base
		// string.
		const std::string parameters = "oauth_consumer_key=" + consumerKey
			+ "&oauth_nonce=" + nonce
			+ "&oauth_signature_method=HMAC-SHA1"
			+ "&oauth_timestamp=" + timestamp
			+ "&oauth_token=" + accessToken
			+ "&oauth_version=1.0";
		const std::string signature = detail::OAuthSignature(detail::OAuthBaseString("POST", url, parameters), signingKey(m_accessTokenSecret));
		// Nonce and timestamp are taken once, so the header carries the same values that were
		// signed.
		const std::string authorization = "Authorization: OAuth oauth_consumer_key=\"" + consumerKey
			+ "\", oauth_nonce=\"" + nonce
			+ "\", oauth_signature=\"" + signature
			+ "\", oauth_signature_method=\"HMAC-SHA1\", oauth_timestamp=\"" + timestamp
			+ "\", oauth_token=\"" + accessToken
			+ "\", oauth_version=\"1.0\"";
		// A single multipart part named media holds the PNG bytes; the closing boundary ends with
		// "--".
		std::string body = std::string("--") + Boundary + "\r\n"
			+ "Content-Disposition: form-data; name=\"media\"; filename=\"image.png\"\r\n"
			+ "Content-Type: application/octet-stream\r\n\r\n";
		body.append(reinterpret_cast<const char*>(png.data()), static_cast<size_t>(png.size()));
		body += std::string("\r\n--") + Boundary + "--\r\n";
		// Content-Length counts the whole body, boundaries included.
		const std::string headersB = "Content-Length: " + std::to_string(body.size()) + "\r\nContent-Type: multipart/form-data;boundary=" + Boundary + "\r\n";
		ByteArray reply;
		// body.size() is cast to uint32; MaxImageBytes keeps it well inside that range.
		if (!m_client.postAndDownload(CharacterSet::Widen(url), reply, CharacterSet::Widen(authorization), body.data(), static_cast<uint32>(body.size()), CharacterSet::Widen(headersB)))
		{
			return {};
		}
		// Empty when the reply holds no usable id, which stops tweetWithImage.
		return detail::MediaIdOf(ReplyBytes(reply));
	}

	bool TwitterClient::CTwitterClient::tweet(const String& text, const std::string& mediaId)
	{
		if (!checkTweet(text) || !intervalPassed())
		{
			return false;
		}
		// Restarted before the request, so a failed post still starts the interval.
		m_stopwatch.restart();
		const std::string url = m_apiBase + "/1.1/statuses/update.json";
		const std::string status = detail::PercentEncode(CharacterSet::ToUTF8(text));
		// media_ids sorts before the oauth_ fields and status after them, so head + tail is in the
		// sorted order the base string needs.
		const std::string head = "media_ids=" + detail::PercentEncode(mediaId)
			+ "&oauth_consumer_key=" + detail::PercentEncode(m_consumerKey)
			+ "&oauth_nonce=" + detail::OAuthNonce()
			+ "&oauth_signature_method=HMAC-SHA1"
			+ "&oauth_timestamp=" + detail::OAuthTimestamp()
			+ "&oauth_token=" + detail::PercentEncode(m_accessToken)
			+ "&oauth_version=1.0";
		const std::string tail = "&status=" + status;
		// status is encoded once here and again inside the base string: a space becomes %20 in the
		// body and %2520 in the signed text.
		const std::string signature = detail::OAuthSignature(detail::OAuthBaseString("POST", url, head + tail), signingKey(m_accessTokenSecret));
		// The signature travels in the form body with the other fields, not in a header.
		const std::string body = head + "&oauth_signature=" + signature + tail;
		// Only whether the post succeeded is returned; the reply is not read.
		return m_client.post(CharacterSet::Widen(url), String(), body.data(), static_cast<uint32>(body.size()), L"Content-Type: application/x-www-form-urlencoded\r\n");
	}
}
