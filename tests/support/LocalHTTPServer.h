#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx::test
{
	struct HTTPRequest
	{
		std::string method;

		// With its query.
		std::string target;

		std::vector<std::pair<std::string, std::string>> headers;

		std::string body;

		// 0 for the first connection the server accepted, 1 for the next...
		int32 connection = 0;

		// The value of the first header of that name (case-insensitive), empty when absent.
		[[nodiscard]] std::string header(const std::string& name) const;

		[[nodiscard]] std::string path() const { return target.substr(0, target.find('?')); }

		[[nodiscard]] std::string query() const
		{
			const size_t mark = target.find('?');
			return mark == std::string::npos ? std::string() : target.substr(mark + 1);
		}
	};

	struct HTTPReply
	{
		int32 status = 200;

		std::string body;

		// Announces the whole body, sends only its first half and drops the connection.
		bool cutBody = false;

		// When given, these bytes are sent instead of a reply made of status and body, one
		// piece after the other with pauseMs between them; then the connection is closed.
		std::vector<std::string> raw;

		uint32 pauseMs = 0;

		// The last raw piece again and again, until the client goes or the server stops.
		bool repeatLast = false;

		// Ends the connection with a reset rather than an orderly close.
		bool reset = false;

		// Sent after the status line of a reply made of status and body.
		std::vector<std::pair<std::string, std::string>> headers;
	};

	// The pieces in turn, pauseMs apart, and then the last one again and again, for ever.
	[[nodiscard]] inline HTTPReply EndlessReply(std::vector<std::string> pieces, const uint32 pauseMs)
	{
		HTTPReply reply;
		reply.raw = std::move(pieces);
		reply.pauseMs = pauseMs;
		reply.repeatLast = true;
		return reply;
	}

	// A 200 reply that announces 1000 bytes and sends one byte every pauseMs, for ever.
	[[nodiscard]] inline HTTPReply TricklingReply(const uint32 pauseMs = 100)
	{
		return EndlessReply({ "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", "o" }, pauseMs);
	}

	// A 200 status line, then one more header line every pauseMs, for ever: the headers never end.
	[[nodiscard]] inline HTTPReply TricklingHeadersReply(const uint32 pauseMs = 100)
	{
		return EndlessReply({ "HTTP/1.1 200 OK\r\n", "X-More: yes\r\n" }, pauseMs);
	}

	// Takes the request and never answers: sends nothing until the client goes or the server stops.
	[[nodiscard]] inline HTTPReply SilentReply()
	{
		return EndlessReply({ "" }, 100);
	}

	// An HTTP/1.1 server on 127.0.0.1 at a free port, answering on its own thread with
	// the handler's replies and keeping connections alive, so tests can count them.
	class LocalHTTPServer
	{
	public:
		using Handler = std::function<HTTPReply(const HTTPRequest&)>;

		explicit LocalHTTPServer(Handler handler);

		~LocalHTTPServer();

		LocalHTTPServer(const LocalHTTPServer&) = delete;

		LocalHTTPServer& operator=(const LocalHTTPServer&) = delete;

		[[nodiscard]] bool started() const noexcept { return m_port != 0; }

		[[nodiscard]] uint16 port() const noexcept { return m_port; }

		// "http://127.0.0.1:<port>" followed by the path.
		[[nodiscard]] String url(const std::string& path) const;

		[[nodiscard]] int32 connectionCount() const noexcept { return m_connections; }

		[[nodiscard]] std::vector<HTTPRequest> requests() const;

	private:
		void serve();

		// False once the client has gone or the server is stopping.
		bool sendRaw(uintptr_t socket, const HTTPReply& reply) const;

		Handler m_handler;

		uintptr_t m_listener;

		uint16 m_port = 0;

		std::atomic<bool> m_stop = false;

		std::atomic<int32> m_connections = 0;

		mutable std::mutex m_mutex;

		std::vector<HTTPRequest> m_requests;

		std::thread m_thread;
	};
}
