/*
 * Runs a small HTTP/1.1 server on the loopback address for tests that need a network peer. The
 * constructor binds a listening socket to a port the system picks and starts serve on its own
 * thread; serve polls the listener and open connections with select, cuts each complete request
 * out of a per-connection buffer, records it under the mutex and writes the handler's reply.
 * Replies built from status, headers and body leave the connection open for more requests, while
 * raw replies are sent in pieces that may pause or repeat and then end the connection. The
 * destructor sets the stop flag, joins the thread and closes the listener.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include "tests/support/LocalHTTPServer.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace brx::test
{
	namespace
	{
		[[nodiscard]] std::string Lower(std::string text)
		{
			// Each char goes through unsigned char before tolower, keeping bytes above 127 valid
			// arguments.
			std::transform(text.begin(), text.end(), text.begin(), [](const unsigned char c) { return static_cast<char>(std::tolower(c)); });
			return text;
		}

		[[nodiscard]] const char* Reason(const int32 status)
		{
			switch (status)
			{
			case 200: return "OK";
			case 201: return "Created";
			case 204: return "No Content";
			case 301: return "Moved Permanently";
			case 302: return "Found";
			case 401: return "Unauthorized";
			case 404: return "Not Found";
			// Any other status still gets a reason phrase, so the status line keeps its three
			// parts.
			default: return "Status";
			}
		}

		struct Client
		{
			SOCKET socket;

			int32 index;

			// Bytes read but not yet taken as a whole request; split or pipelined requests build
			// up here.
			std::string received;
		};

		// A whole request at the front of the buffer is moved out; false while it is incomplete.
		[[nodiscard]] bool TakeRequest(std::string& buffer, HTTPRequest& request)
		{
			// Nothing is parsed until the blank line ending the headers has arrived; request is
			// reset first so headers from an earlier request on the connection do not carry over.
			const size_t headerEnd = buffer.find("\r\n\r\n");
			if (headerEnd == std::string::npos)
			{
				return false;
			}
			request = HTTPRequest{};
			size_t lineStart = 0;
			bool first = true;
			while (lineStart < headerEnd)
			{
				size_t lineEnd = buffer.find("\r\n", lineStart);
				const std::string line = buffer.substr(lineStart, lineEnd - lineStart);
				lineStart = lineEnd + 2;
				if (first)
				{
					// The request line splits at its first two spaces: "GET /a?b=1 HTTP/1.1" gives
					// method "GET" and target "/a?b=1".
					const size_t a = line.find(' ');
					const size_t b = line.find(' ', a + 1);
					request.method = line.substr(0, a);
					request.target = line.substr(a + 1, b - a - 1);
					first = false;
					continue;
				}
				const size_t colon = line.find(':');
				if (colon != std::string::npos)
				{
					// Spaces after the colon are skipped; the name keeps its case, which header()
					// ignores.
					const size_t valueStart = line.find_first_not_of(' ', colon + 1);
					request.headers.emplace_back(line.substr(0, colon), valueStart == std::string::npos ? std::string() : line.substr(valueStart));
				}
			}
			// A missing Content-Length gives an empty string, which strtoul reads as 0, so the
			// body is empty.
			const size_t length = static_cast<size_t>(std::strtoul(request.header("Content-Length").c_str(), nullptr, 10));
			// An incomplete body leaves the buffer untouched, and the whole request is parsed
			// again once more bytes arrive.
			if (buffer.size() < headerEnd + 4 + length)
			{
				return false;
			}
			request.body = buffer.substr(headerEnd + 4, length);
			// Only this request is erased, leaving any pipelined one at the front for the next
			// call.
			buffer.erase(0, headerEnd + 4 + length);
			return true;
		}

		bool SendAll(const SOCKET socket, const std::string& bytes)
		{
			size_t sent = 0;
			while (sent < bytes.size())
			{
				// send may take only part of the bytes, so the loop resumes at the first unsent
				// byte; zero or an error ends it with false.
				const int n = ::send(socket, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
				if (n <= 0)
				{
					return false;
				}
				sent += static_cast<size_t>(n);
			}
			return true;
		}
	}

	std::string HTTPRequest::header(const std::string& name) const
	{
		// Both sides are lower-cased, so "content-length" finds "Content-Length".
		const std::string wanted = Lower(name);
		for (const auto& [key, value] : headers)
		{
			if (Lower(key) == wanted)
			{
				return value;
			}
		}
		return {};
	}

	LocalHTTPServer::LocalHTTPServer(Handler handler)
		: m_handler(std::move(handler))
		, m_listener(INVALID_SOCKET)
	{
		WSADATA data;
		if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
		{
			return;
		}
		const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
		sockaddr_in address{};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
		// Port 0 lets the system pick a free port, read back by getsockname below.
		address.sin_port = 0;
		int addressSize = sizeof(address);
		if (listener == INVALID_SOCKET
			|| ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
			|| ::listen(listener, 16) != 0
			|| ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &addressSize) != 0)
		{
			if (listener != INVALID_SOCKET)
			{
				::closesocket(listener);
			}
			return;
		}
		m_listener = listener;
		m_port = ::ntohs(address.sin_port);
		// The thread starts only after m_listener and m_port are set, since serve reads the
		// listener at once.
		m_thread = std::thread(&LocalHTTPServer::serve, this);
	}

	LocalHTTPServer::~LocalHTTPServer()
	{
		// serve sees the flag within one 20 ms select timeout when idle, and sendRaw checks it
		// between pieces, so even an endless reply ends and the join returns.
		m_stop = true;
		if (m_thread.joinable())
		{
			m_thread.join();
		}
		if (m_listener != INVALID_SOCKET)
		{
			::closesocket(static_cast<SOCKET>(m_listener));
		}
		::WSACleanup();
	}

	String LocalHTTPServer::url(const std::string& path) const
	{
		return String(L"http://127.0.0.1:" + std::to_wstring(m_port) + std::wstring(path.begin(), path.end()));
	}

	std::vector<HTTPRequest> LocalHTTPServer::requests() const
	{
		const std::lock_guard lock(m_mutex);
		return m_requests;
	}

	bool LocalHTTPServer::sendRaw(const uintptr_t socket, const HTTPReply& reply) const
	{
		// i stops at the last piece when repeatLast is set: raw {head, "o"} sends head, then "o"
		// every pauseMs until a send fails or m_stop is set; an empty piece sends nothing, so the
		// loop only sleeps.
		for (size_t i = 0; !m_stop; )
		{
			if (!SendAll(static_cast<SOCKET>(socket), reply.raw[i]))
			{
				return false;
			}
			if (i + 1 < reply.raw.size())
			{
				++i;
			}
			else if (!reply.repeatLast)
			{
				return true;
			}
			if (reply.pauseMs > 0)
			{
				::Sleep(reply.pauseMs);
			}
		}
		return false;
	}

	void LocalHTTPServer::serve()
	{
		const SOCKET listener = static_cast<SOCKET>(m_listener);
		std::vector<Client> clients;
		while (!m_stop)
		{
			fd_set readable;
			FD_ZERO(&readable);
			// The listener and every open client socket are watched in one set; Winsock ignores
			// select's first argument.
			FD_SET(listener, &readable);
			for (const Client& client : clients)
			{
				FD_SET(client.socket, &readable);
			}
			timeval wait{ 0, 20000 };
			if (::select(0, &readable, nullptr, nullptr, &wait) <= 0)
			{
				continue;
			}
			// Accepting pauses below FD_SETSIZE - 1 clients because the listener takes a slot in
			// the same set; waiting connections stay in the backlog.
			if (FD_ISSET(listener, &readable) && clients.size() < FD_SETSIZE - 1)
			{
				const SOCKET accepted = ::accept(listener, nullptr, nullptr);
				if (accepted != INVALID_SOCKET)
				{
					// m_connections++ gives this connection its index and raises the count
					// connectionCount reports.
					clients.push_back({ accepted, m_connections++, {} });
				}
			}
			for (Client& client : clients)
			{
				if (client.socket == INVALID_SOCKET || !FD_ISSET(client.socket, &readable))
				{
					continue;
				}
				char buffer[8192];
				const int n = ::recv(client.socket, buffer, sizeof(buffer), 0);
				// Zero is an orderly close and a negative value an error; either way the socket is
				// closed and marked so erase_if drops the client.
				if (n <= 0)
				{
					::closesocket(client.socket);
					client.socket = INVALID_SOCKET;
					continue;
				}
				client.received.append(buffer, static_cast<size_t>(n));
				HTTPRequest request;
				// One read may hold several requests, so each whole one is taken in turn until
				// none is complete or the socket is closed.
				while (client.socket != INVALID_SOCKET && TakeRequest(client.received, request))
				{
					request.connection = client.index;
					{
						// Recorded before the handler runs, so requests() already lists a request
						// whose reply is still being sent.
						const std::lock_guard lock(m_mutex);
						m_requests.push_back(request);
					}
					// The handler runs on this server thread outside the mutex, so it can itself
					// call requests().
					const HTTPReply reply = m_handler(request);
					if (!reply.raw.empty())
					{
						sendRaw(client.socket, reply);
						if (reply.reset)
						{
							// Linger on with a zero timeout makes closesocket send a reset instead
							// of an orderly close.
							const linger hard{ 1, 0 };
							::setsockopt(client.socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof(hard));
						}
						::closesocket(client.socket);
						client.socket = INVALID_SOCKET;
						break;
					}
					std::string bytes = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
					for (const auto& [name, value] : reply.headers)
					{
						bytes += name + ": " + value + "\r\n";
					}
					// The length announced is the full body's even with cutBody: a 7-byte body
					// announces 7 and sends 3.
					bytes += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nContent-Type: application/octet-stream\r\n\r\n";
					bytes += reply.cutBody ? reply.body.substr(0, reply.body.size() / 2) : reply.body;
					SendAll(client.socket, bytes);
					if (reply.cutBody)
					{
						::closesocket(client.socket);
						client.socket = INVALID_SOCKET;
					}
				}
			}
			// Closed clients are removed only after the loop over them, so that loop never sees
			// the vector change.
			std::erase_if(clients, [](const Client& client) { return client.socket == INVALID_SOCKET; });
		}
		// Connections still open at the stop are closed here on the server thread, before the
		// destructor closes the listener.
		for (const Client& client : clients)
		{
			::closesocket(client.socket);
		}
	}
}
