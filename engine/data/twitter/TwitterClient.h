#pragma once
#include <memory>
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"

namespace brx
{
	// Posts to the service on a user's behalf with OAuth 1.0a: a request token, the
	// authorisation page in the browser, the PIN the user reads there, then status updates
	// with an image. The service's addresses come from the settings "Twitter.APIBaseURL"
	// and "Twitter.UploadBaseURL" of "Engine/config.ini" when they are given. Each call
	// blocks until the service has answered, the HTTP client's deadline has passed or the
	// program is ending; network failures are not logged.
	class TwitterClient
	{
	public:
		// Without keys: nothing can be requested.
		TwitterClient();

		// The application's consumer key and secret, read by the caller from its settings.
		TwitterClient(const String& consumerKey, const String& consumerSecret);

		[[nodiscard]] bool isAuthorized() const;

		bool openTokenPage();

		// The 7-character PIN shown on the authorisation page.
		bool verifyPIN(const String& pin);

		// 1 to 140 UTF-16 units of text and a non-empty image, at most one post per 3 seconds.
		bool tweetWithImage(const String& text, const Image& image);

		// The longest one request may take, in ms, for the requests that follow; 0 keeps the
		// HTTP client's own.
		void setDeadlineMs(uint32 deadlineMs);

		class CTwitterClient;

	private:
		std::shared_ptr<CTwitterClient> pImpl;
	};
}
