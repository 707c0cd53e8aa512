#pragma once
#include <memory>
#include "engine/core/text/String.h"
#include "engine/data/memory/ByteArray.h"

namespace brx
{
	// HTTP and HTTPS requests that block the caller until the exchange is over, for at most
	// the client's deadline, and no longer once the program is ending (the window's close):
	// the request then fails at once. Failures give false and are not logged. Copies share
	// one client, which keeps its session and its connection between requests. A header block is one header line or several joined by
	// CR LF; block B goes in first. Redirects are followed as WinHTTP follows them by default.
	class HTTPClient
	{
	public:
		// The replies this client is used for are a few KB; anything past this is refused.
		static constexpr int64 DefaultMaxReplyBytes = 4 * 1024 * 1024;

		// Name lookup, connection, sending and the whole reply together.
		static constexpr uint32 DefaultDeadlineMs = 15000;

		HTTPClient();

		// GET; the whole reply body into body. False on any failure or a status other than 200.
		bool downloadToMemory(const String& url, ByteArray& body);

		// POST; the reply body is not read.
		bool post(const String& url, const String& headersA, const void* data, uint32 size, const String& headersB);

		// POST, then the reply body into reply.
		bool postAndDownload(const String& url, ByteArray& reply, const String& headersA, const void* data, uint32 size, const String& headersB);

		// For the requests that follow; 0 keeps the current value.
		void setDeadlineMs(uint32 deadlineMs);

		void setMaxReplyBytes(int64 maxReplyBytes);

		class CHTTPClient;

	private:
		std::shared_ptr<CHTTPClient> pImpl;
	};
}
