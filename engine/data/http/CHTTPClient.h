#pragma once
#include <windows.h>
#include <winhttp.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/data/http/HTTPClient.h"

namespace brx
{
	struct HTTPExchange;

	class HTTPClient::CHTTPClient
	{
	public:
		struct URLParts
		{
			String host;

			String path;

			uint16 port = 0;

			bool secure = false;
		};

		CHTTPClient() = default;

		~CHTTPClient();

		CHTTPClient(const CHTTPClient&) = delete;

		CHTTPClient& operator=(const CHTTPClient&) = delete;

		bool downloadToMemory(const String& url, ByteArray& body);

		bool post(const String& url, const String& headersA, const void* data, uint32 size, const String& headersB);

		bool postAndDownload(const String& url, ByteArray& reply, const String& headersA, const void* data, uint32 size, const String& headersB);

		void setDeadlineMs(uint32 deadlineMs) noexcept;

		void setMaxReplyBytes(int64 maxReplyBytes) noexcept;

		// Only http and https URLs with a host and a path.
		[[nodiscard]] static bool parseURL(const String& url, URLParts& parts);

		// The decimal value of a Content-Length header; false when it is not a plain number
		// or does not fit in 63 bits.
		[[nodiscard]] static bool parseContentLength(const String& text, int64& length);

	private:
		bool openSession();

		bool connect(const URLParts& parts);

		// Runs the exchange on a thread of its own and waits for it until the deadline.
		bool exchange(const String& url, bool post, const String& headersA, const void* data, uint32 size, const String& headersB, ByteArray* body);

		// Blocks until the exchange has ended, its deadline has passed or the program is
		// ending; true only for an exchange that ended well. One left running is kept in
		// m_leftExchanges.
		bool waitForExchange(const std::shared_ptr<HTTPExchange>& exchange);

		HINTERNET m_session = nullptr;

		HINTERNET m_connection = nullptr;

		// A connection serves only the scheme, host and port it was opened for.
		String m_host;

		uint16 m_port = 0;

		bool m_secure = false;

		uint32 m_deadlineMs = DefaultDeadlineMs;

		int64 m_maxReplyBytes = DefaultMaxReplyBytes;

		// Exchanges the caller stopped waiting for; the destructor gives them a moment to end.
		std::vector<std::weak_ptr<HTTPExchange>> m_leftExchanges;
	};
}
