/*
 * Holds one client's OAuth 1.0a state: consumer keys from setKeys, a request token from
 * requestToken, and an access token that verifyPIN stores with the user's id and name before
 * marking the client authorised. uploadImage and tweet sign with the access pair. Every request
 * goes through one HTTPClient, and a stopwatch spaces out posts.
 */
#pragma once
#include <string>
#include "engine/core/time/Stopwatch.h"
#include "engine/data/http/HTTPClient.h"
#include "engine/data/twitter/TwitterClient.h"

namespace brx
{
	class TwitterClient::CTwitterClient
	{
	public:
		CTwitterClient();

		// Refused once authorised.
		bool setKeys(const String& consumerKey, const String& consumerSecret);

		[[nodiscard]] bool isAuthorized() const noexcept { return m_authorized; }

		void setDeadlineMs(uint32 deadlineMs);

		[[nodiscard]] bool hasKeys() const noexcept { return !m_consumerKey.empty() && !m_consumerSecret.empty(); }

		// The request token, empty when the request failed.
		[[nodiscard]] String requestToken();

		[[nodiscard]] String authorizeURL(const String& token) const;

		bool verifyPIN(const String& pin);

		[[nodiscard]] bool checkTweet(const String& text) const;

		[[nodiscard]] bool intervalPassed() const;

		// The media id, empty on failure.
		[[nodiscard]] std::string uploadImage(const Image& image);

		bool tweet(const String& text, const std::string& mediaId);

		[[nodiscard]] const String& userId() const noexcept { return m_userId; }

		[[nodiscard]] const String& screenName() const noexcept { return m_screenName; }

	private:
		[[nodiscard]] String accessTokenURL(const String& pin) const;

		[[nodiscard]] std::string signingKey(const std::string& tokenSecret) const;

		std::string m_consumerKey;

		std::string m_consumerSecret;

		// Set by requestToken and required by verifyPIN; it and its secret are cleared together
		// when either is missing from the reply.
		std::string m_requestToken;

		std::string m_requestTokenSecret;

		std::string m_accessToken;

		std::string m_accessTokenSecret;

		String m_userId;

		String m_screenName;

		HTTPClient m_client;

		bool m_authorized = false;

		// Restarted by each tweet that passes its checks; intervalPassed reads it.
		Stopwatch m_stopwatch;

		// Scheme and host of the service, without a closing '/'.
		std::string m_apiBase;

		// Same form as m_apiBase, used for media uploads.
		std::string m_uploadBase;
	};
}
