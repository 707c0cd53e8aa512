/*
 * Tests HTTPClient against local servers that answer through a handler and record every request
 * and connection. An internet-state object controls whether a connection is reported, and a log
 * capture collects what the client writes. The fixture tests cover GET, POST and POST-then-read,
 * status handling, connection reuse, redirects and library loading. The free tests cover URL and
 * Content-Length parsing, hostile servers bounded by a deadline and a reply cap, and a window
 * close that must end a waiting request. Failing calls are expected to empty the caller's reply
 * bytes, and outside the missing-library case the checked logs must stay empty.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <optional>
#include <string>
#include <vector>
#include "engine/data/http/CHTTPClient.h"
#include "engine/data/http/HTTPClient.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/data/internet/InternetStandIn.h"
#include "tests/support/LocalHTTPServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/WindowCloseAfter.h"

using namespace brx;

namespace
{
	[[nodiscard]] std::string Text(const ByteArray& bytes)
	{
		// An empty ByteArray gives an empty string without its data pointer being read.
		return bytes.size() > 0 ? std::string(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(bytes.size())) : std::string();
	}

	[[nodiscard]] std::string Pattern(const size_t size)
	{
		std::string bytes(size, '\0');
		for (size_t i = 0; i < size; ++i)
		{
			// (i * 7) & 0xFF alone repeats every 256 bytes, and adding i / 256 shifts each stretch
			// so that a repeated or misplaced piece shows. For i = 300: 2100 + 1 = 2101, whose low
			// byte is 53.
			bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
		}
		return bytes;
	}

	// The HTTP layer's own default; the client sets none of its own.
	constexpr uint32 WinHTTPRedirectLimit = 10;

	// Replies by path: "/status/N" answers N, "/hop/N" moves to "/hop/N-1" with a token in
	// the query and "/hop/0" to "/data", "/cut" drops the connection halfway through the
	// body, "/echo" returns the request body, anything else the pattern.
	test::HTTPReply Answer(const test::HTTPRequest& request)
	{
		const std::string path = request.path();
		if (path.starts_with("/status/"))
		{
			// substr(8) skips "/status/", so "/status/404" answers 404. The body text comes back
			// only for status 200.
			return { std::stoi(path.substr(8)), "not the body" };
		}
		if (path.starts_with("/hop/"))
		{
			const int32 n = std::stoi(path.substr(5));
			const std::string next = n > 0 ? "/hop/" + std::to_string(n - 1) : "/data";
			test::HTTPReply reply{ 302, "moved" };
			// The query is carried on every hop, so the final request is "/data" with the same
			// query.
			reply.headers = { { "Location", next + "?oauth_token=SECRETTOKEN&oauth_verifier=7654321" } };
			return reply;
		}
		if (path == "/cut")
		{
			return { 200, Pattern(10000), true };
		}
		if (path == "/echo")
		{
			return { 200, request.body };
		}
		return { 200, Pattern(10000) };
	}

	class HTTPClientTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			ASSERT_TRUE(server.started());
		}

		// Declared before server and client, so it is built first and destroyed last.
		test::InternetStandIn internet;

		test::LocalHTTPServer server{ Answer };

		HTTPClient client;
	};
}

// The HTTP library is loaded at the first request, not at process start.
TEST_F(HTTPClientTest, AMissingLibraryFailsTheRequestAndSaysSo)
{
	const String url = L"http://127.0.0.1:" + std::to_wstring(server.port()) + L"/data";
	{
		// While this variable is set, loading the library fails. The request must fail, leave the
		// body empty and log the message that names the DLL.
		const test::ScopedVariable missing(L"BRX_TEST_MISSING_LIBRARY", L"winhttp.dll");
		const test::LogCapture log;
		ByteArray body;
		EXPECT_FALSE(client.downloadToMemory(url, body));
		EXPECT_EQ(body.size(), 0);
		EXPECT_TRUE(log.contains(L"winhttp.dll が見つかりませんでした。"));
	}
	// No request reached the server, and once the variable is restored the same client succeeds,
	// so the failed load is not remembered.
	EXPECT_TRUE(server.requests().empty());
	ByteArray body;
	EXPECT_TRUE(client.downloadToMemory(url, body));
	EXPECT_EQ(Text(body), Pattern(10000));
}

TEST_F(HTTPClientTest, RefusedAddressesFailBeforeAnyConnection)
{
	const String port = std::to_wstring(server.port());
	// A non-HTTP scheme, a missing scheme, an empty string, a URL with no host and one with an
	// empty host are each refused by both calls.
	for (const String& url : { String(L"ftp://127.0.0.1:" + port + L"/file"), String(L"127.0.0.1:" + port + L"/file"), String(L""), String(L"http://"), String(L"http:///path") })
	{
		ByteArray body;
		EXPECT_FALSE(client.downloadToMemory(url, body)) << url.narrow();
		EXPECT_FALSE(client.post(url, L"", "x", 1, L"")) << url.narrow();
	}
	// The refusal comes before connecting: the server never saw a connection.
	EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(HTTPClientTest, GetReadsAWholeBodyLargerThanOnePiece)
{
	ByteArray body;
	ASSERT_TRUE(client.downloadToMemory(server.url("/data?a=1&b=2"), body));
	EXPECT_EQ(Text(body), Pattern(10000));
	const auto requests = server.requests();
	ASSERT_EQ(requests.size(), 1u);
	EXPECT_EQ(requests[0].method, "GET");
	EXPECT_EQ(requests[0].target, "/data?a=1&b=2") << "the query travels with the path";
	EXPECT_EQ(requests[0].header("User-Agent"), "HTTPClient");
}

TEST_F(HTTPClientTest, PostSendsBodyAndBothHeaderBlocks)
{
	const std::string sent = "name=value&other=%20";
	// The first header block has no line break and the second ends in one. Both must arrive as
	// separate headers, with Content-Length taken from the body size.
	ASSERT_TRUE(client.post(server.url("/form"), L"X-Block-A: first", sent.data(), static_cast<uint32>(sent.size()),
		L"Content-Type: application/x-www-form-urlencoded\r\nX-Block-B: second\r\n"));
	const auto requests = server.requests();
	ASSERT_EQ(requests.size(), 1u);
	EXPECT_EQ(requests[0].method, "POST");
	EXPECT_EQ(requests[0].body, sent);
	EXPECT_EQ(requests[0].header("X-Block-A"), "first");
	EXPECT_EQ(requests[0].header("X-Block-B"), "second");
	EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
	EXPECT_EQ(requests[0].header("Content-Length"), std::to_string(sent.size()));
}

TEST_F(HTTPClientTest, PostAndDownloadReturnsTheReplyBody)
{
	const std::string sent = Pattern(9000);
	ByteArray reply;
	// The 9000-byte body is sent and comes back unchanged through "/echo".
	ASSERT_TRUE(client.postAndDownload(server.url("/echo"), reply, L"", sent.data(), static_cast<uint32>(sent.size()), L""));
	EXPECT_EQ(Text(reply), sent);
}

TEST_F(HTTPClientTest, OnlyStatus200Succeeds)
{
	// Statuses in the 2xx range other than 200 fail, and so do redirect codes whose reply has no
	// Location.
	for (const int32 status : { 201, 204, 301, 404, 500 })
	{
		const String url = server.url("/status/" + std::to_string(status));
		ByteArray body;
		EXPECT_FALSE(client.downloadToMemory(url, body)) << status;
		EXPECT_FALSE(client.post(url, L"", "x", 1, L"")) << status;
		EXPECT_FALSE(client.postAndDownload(url, body, L"", "x", 1, L"")) << status;
	}
	ByteArray body;
	EXPECT_TRUE(client.downloadToMemory(server.url("/status/200"), body)) << "a failed status leaves the client usable";
	EXPECT_EQ(Text(body), "not the body");
}

TEST_F(HTTPClientTest, BodyCutShortFailsAndEmptiesTheCallersBytes)
{
	// The body starts as "old", and a reply cut short must clear it rather than leave old or
	// partial bytes.
	ByteArray body(std::string("old").data(), 3);
	EXPECT_FALSE(client.downloadToMemory(server.url("/cut"), body));
	EXPECT_EQ(body.size(), 0);
	ByteArray reply(std::string("old").data(), 3);
	EXPECT_FALSE(client.postAndDownload(server.url("/cut"), reply, L"", "x", 1, L""));
	EXPECT_EQ(reply.size(), 0);
	EXPECT_TRUE(client.downloadToMemory(server.url("/data"), body));
	EXPECT_EQ(body.size(), 10000);
}

TEST_F(HTTPClientTest, ConnectionIsReusedOnlyForTheSameHostAndPort)
{
	test::LocalHTTPServer other{ Answer };
	ASSERT_TRUE(other.started());
	ByteArray body;
	ASSERT_TRUE(client.downloadToMemory(server.url("/a"), body));
	ASSERT_TRUE(client.downloadToMemory(server.url("/b"), body));
	// The copy shares the client and its connection, so three requests to one server use one
	// connection.
	HTTPClient copy = client;
	ASSERT_TRUE(copy.post(server.url("/c"), L"", "x", 1, L""));
	EXPECT_EQ(server.connectionCount(), 1) << "copies share one client and its connection";
	// Same host, another port: a connection of its own.
	ASSERT_TRUE(client.downloadToMemory(other.url("/d"), body));
	EXPECT_EQ(other.connectionCount(), 1);
	const auto requests = other.requests();
	ASSERT_EQ(requests.size(), 1u);
	EXPECT_EQ(requests[0].target, "/d");
	// Going back after the request to the other port opens a new connection, so the first one was
	// not kept across the switch.
	ASSERT_TRUE(client.downloadToMemory(server.url("/e"), body));
	EXPECT_EQ(server.connectionCount(), 2);
}

TEST_F(HTTPClientTest, RefusedConnectionFailsAndTheClientRecovers)
{
	String closedURL;
	{
		// The server is destroyed at the end of this block, so its port no longer accepts
		// connections.
		test::LocalHTTPServer gone{ Answer };
		ASSERT_TRUE(gone.started());
		closedURL = gone.url("/nothing");
	}
	ByteArray body;
	EXPECT_FALSE(client.downloadToMemory(closedURL, body));
	EXPECT_FALSE(client.post(closedURL, L"", "x", 1, L""));
	EXPECT_TRUE(client.downloadToMemory(server.url("/data"), body));
	EXPECT_EQ(body.size(), 10000);
}

TEST_F(HTTPClientTest, NothingIsSentWithoutAnInternetConnection)
{
	// With the internet state reporting no connection, both calls fail without reaching the
	// server.
	internet.connected = false;
	ByteArray body;
	EXPECT_FALSE(client.downloadToMemory(server.url("/data"), body));
	EXPECT_FALSE(client.post(server.url("/data"), L"", "x", 1, L""));
	EXPECT_EQ(server.connectionCount(), 0);
}

TEST(HTTPClientURL, PartsOfAcceptedAddresses)
{
	struct Case
	{
		const wchar_t* url;
		const wchar_t* host;
		const wchar_t* path;
		uint16 port;
		bool secure;
	};
	for (const Case& c : {
			 // The path keeps its query. Without a port, the scheme's default of 80 or 443
			 // applies.
			 Case{ L"http://example.com/a/b?x=1", L"example.com", L"/a/b?x=1", 80, false },
			 Case{ L"https://upload.example.com/1.1/media/upload.json", L"upload.example.com", L"/1.1/media/upload.json", 443, true },
			 Case{ L"http://127.0.0.1:8080/", L"127.0.0.1", L"/", 8080, false },
		 })
	{
		HTTPClient::CHTTPClient::URLParts parts;
		ASSERT_TRUE(HTTPClient::CHTTPClient::parseURL(c.url, parts)) << c.url;
		EXPECT_EQ(parts.host, c.host);
		EXPECT_EQ(parts.path, c.path);
		EXPECT_EQ(parts.port, c.port);
		EXPECT_EQ(parts.secure, c.secure);
	}
}

namespace
{
	constexpr uint32 ShortDeadlineMs = 1500;

	// Given after the deadline: the time to notice it and to tear down the exchange.
	constexpr int64 DeadlineSlackMs = 2500;

	// Builds a reply sent as raw pieces, with pauseMs between them, the last piece repeated when
	// repeatLast is set and a reset at the end when reset is set.
	[[nodiscard]] test::HTTPReply Raw(std::vector<std::string> pieces, const uint32 pauseMs = 0, const bool repeatLast = false, const bool reset = false)
	{
		test::HTTPReply reply;
		reply.raw = std::move(pieces);
		reply.pauseMs = pauseMs;
		reply.repeatLast = repeatLast;
		reply.reset = reset;
		return reply;
	}

	struct HostileCase
	{
		const char* name;
		test::HTTPReply reply;
		// Where the HTTP layer itself keeps only the start of an overlong header line, the
		// short reply behind it is whole: then this body and no failure.
		const char* acceptedBody = nullptr;

		// The most requests the server may see. The redirect cases allow the first request plus
		// WinHTTPRedirectLimit redirects, 11 in all.
		size_t maxRequests = 1;
	};

	[[nodiscard]] std::vector<HostileCase> HostileCases()
	{
		const std::string ok = "HTTP/1.1 200 OK\r\n";
		// Each reply stresses one limit: a huge or endless body, a redirect loop, a reset, an
		// oversized header, a malformed length, non-HTTP bytes, or data so slow that only the
		// deadline can end the exchange.
		return {
			{ "a 10 GB body announced", Raw({ ok + "Content-Length: 10737418240\r\n\r\n", std::string(4096, 'x') }, 0, true) },
			{ "an endless chunked body", Raw({ ok + "Transfer-Encoding: chunked\r\n\r\n", "1000\r\n" + std::string(4096, 'x') + "\r\n" }, 0, true) },
			{ "a redirect to itself", Raw({ "HTTP/1.1 302 Found\r\nLocation: /hostile?oauth_token=SECRETTOKEN&oauth_verifier=7654321\r\nContent-Length: 0\r\n\r\n" }), nullptr, WinHTTPRedirectLimit + 1 },
			{ "a redirect with an endless body", Raw({ "HTTP/1.1 302 Found\r\nLocation: /elsewhere?oauth_token=SECRETTOKEN\r\nTransfer-Encoding: chunked\r\n\r\n", "1000\r\n" + std::string(4096, 'x') + "\r\n" }, 0, true), nullptr, WinHTTPRedirectLimit + 1 },
			{ "a reset halfway through the body", Raw({ ok + "Content-Length: 100000\r\n\r\n", std::string(50000, 'x') }, 0, false, true) },
			{ "a 2 MB header line", Raw({ ok + "X-Long: " + std::string(2 * 1024 * 1024, 'h') + "\r\nContent-Length: 2\r\n\r\nok" }), "ok" },
			{ "a length that is no number", Raw({ ok + "Content-Length: 12abc\r\n\r\n12abc" }) },
			{ "no HTTP at all", Raw({ "\x16\x03\x01 garbage\r\n\r\n" }) },
			{ "a body that trickles in", Raw({ ok + "Content-Length: 100000\r\n\r\n", "x" }, 100, true) },
			{ "headers that trickle in", Raw({ ok, "X-More: yes\r\n" }, 100, true) },
			{ "a server that says nothing", Raw({ "" }, 100, true) },
		};
	}
}

// Each ends within the deadline with a failure, silently.
TEST(HTTPClientHostileServer, EveryReplyEndsInTimeWithASilentFailure)
{
	test::InternetStandIn internet;
	test::LogCapture log;
	for (const HostileCase& c : HostileCases())
	{
		SCOPED_TRACE(c.name);
		// A fresh server and client for each case, so no connection, setting or request count
		// carries over.
		test::LocalHTTPServer server{ [&c](const test::HTTPRequest&) { return c.reply; } };
		ASSERT_TRUE(server.started());
		HTTPClient client;
		client.setDeadlineMs(ShortDeadlineMs);
		// A small cap, so an endless body meets it well before the deadline on a loaded machine.
		client.setMaxReplyBytes(256 * 1024);
		// Cleared per case, since each exchange on its own must log nothing.
		log.clear();
		const auto start = std::chrono::steady_clock::now();
		ByteArray body(std::string("old").data(), 3);
		const bool received = client.downloadToMemory(server.url("/hostile?oauth_token=SECRETTOKEN&oauth_verifier=7654321"), body);
		const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
		// 1500 + 2500 gives at most 4000 ms from start to return, the deadline included.
		EXPECT_LT(elapsed, ShortDeadlineMs + DeadlineSlackMs);
		EXPECT_LE(server.requests().size(), c.maxRequests);
		EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text.narrow();
		// Only the 2 MB header case may succeed, and then only with its short body; every other
		// case must fail and empty the body.
		if (received && c.acceptedBody)
		{
			EXPECT_EQ(Text(body), c.acceptedBody);
			continue;
		}
		EXPECT_FALSE(received);
		EXPECT_EQ(body.size(), 0);
	}
}

TEST(HTTPClientHostileServer, APostWaitsNoLongerThanTheDeadline)
{
	test::InternetStandIn internet;
	test::LogCapture log;
	test::LocalHTTPServer server{ [](const test::HTTPRequest&) { return Raw({ "HTTP/1.1 200 OK\r\n", "X-More: yes\r\n" }, 100, true); } };
	ASSERT_TRUE(server.started());
	HTTPClient client;
	client.setDeadlineMs(ShortDeadlineMs);
	const auto start = std::chrono::steady_clock::now();
	EXPECT_FALSE(client.post(server.url("/slow"), L"", "x", 1, L""));
	ByteArray reply;
	EXPECT_FALSE(client.postAndDownload(server.url("/slow"), reply, L"", "x", 1, L""));
	const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
	// Two requests in a row, so the bound is twice the single-request limit: 8000 ms.
	EXPECT_LT(elapsed, 2 * (ShortDeadlineMs + DeadlineSlackMs));
	EXPECT_TRUE(log.lines().empty());
}

TEST_F(HTTPClientTest, AReplyUpToTheCapIsReadAndOneByteMoreIsNot)
{
	test::LogCapture log;
	// The body is exactly 10000 bytes, so a cap equal to it passes and a cap one byte smaller
	// fails, clearing the body without logging.
	client.setMaxReplyBytes(10000);
	ByteArray body;
	EXPECT_TRUE(client.downloadToMemory(server.url("/data"), body));
	EXPECT_EQ(body.size(), 10000);
	client.setMaxReplyBytes(9999);
	EXPECT_FALSE(client.downloadToMemory(server.url("/data"), body));
	EXPECT_EQ(body.size(), 0);
	EXPECT_TRUE(log.lines().empty());
}

TEST(HTTPClientLength, OnlyPlainNumbersThatFitAreLengths)
{
	struct Case
	{
		const wchar_t* text;
		bool accepted;
		int64 length;
	};
	for (const Case& c : {
			 // Surrounding spaces are accepted, and values above 32 bits fit. The largest int64
			 // value, overflowing text, empty text, a sign, trailing letters and inner spaces are
			 // refused.
			 Case{ L"0", true, 0 },
			 Case{ L" 4096 ", true, 4096 },
			 Case{ L"10737418240", true, 10737418240 },
			 Case{ L"9223372036854775807", false, 0 },
			 Case{ L"99999999999999999999", false, 0 },
			 Case{ L"", false, 0 },
			 Case{ L"-1", false, 0 },
			 Case{ L"12abc", false, 0 },
			 Case{ L"1 2", false, 0 },
		 })
	{
		// -7 marks the output as untouched, since a refused text must leave length as it was.
		int64 length = -7;
		EXPECT_EQ(HTTPClient::CHTTPClient::parseContentLength(c.text, length), c.accepted) << String(c.text).narrow();
		EXPECT_EQ(length, c.accepted ? c.length : -7) << String(c.text).narrow();
	}
}

// A chain is followed as far as WinHTTP follows one by default, past any shorter limit.
TEST_F(HTTPClientTest, RedirectsAreFollowedAsWinHTTPFollowsThem)
{
	struct Case
	{
		uint32 hops;
		bool received;
	};
	for (const Case& c : {
			 Case{ 1, true },
			 Case{ 6, true },
			 Case{ WinHTTPRedirectLimit, true },
			 Case{ WinHTTPRedirectLimit + 1, false },
		 })
	{
		SCOPED_TRACE(c.hops);
		test::LogCapture log;
		const size_t before = server.requests().size();
		// "/hop/N" takes N + 1 redirects to reach "/data".
		const std::string start = "/hop/" + std::to_string(c.hops - 1);
		ByteArray body(std::string("old").data(), 3);
		EXPECT_EQ(client.downloadToMemory(server.url(start), body), c.received);
		const auto requests = server.requests();
		if (c.received)
		{
			EXPECT_EQ(Text(body), Pattern(10000));
			EXPECT_TRUE(log.lines().empty());
			// Example: 10 hops start at "/hop/9", and 10 redirects reach "/data", 11 requests in
			// all. The query given by the hops arrives at "/data".
			ASSERT_EQ(requests.size(), before + c.hops + 1);
			EXPECT_EQ(requests.back().target, "/data?oauth_token=SECRETTOKEN&oauth_verifier=7654321");
			continue;
		}
		EXPECT_EQ(body.size(), 0);
		// One hop past the limit: the client stops after the first request and 10 redirects, 11
		// requests, never asks for "/data", and fails without logging.
		EXPECT_EQ(requests.size(), before + WinHTTPRedirectLimit + 1);
		EXPECT_TRUE(log.lines().empty());
	}
}

// A redirect that ends in a failure fails like any other request, silently, wherever it led.
TEST_F(HTTPClientTest, AFailedRedirectTargetFailsSilently)
{
	std::string location;
	test::LocalHTTPServer mover{ [&location](const test::HTTPRequest& request)
		{
			test::HTTPReply reply{ 404, "gone" };
			if (request.path() == "/from/here")
			{
				reply = { 302, "moved" };
				reply.headers = { { "Location", location } };
			}
			return reply;
		} };
	ASSERT_TRUE(mover.started());
	const std::string serverAddress = "127.0.0.1:" + std::to_string(server.port());
	// The targets are an absolute path on the mover, a relative path without a leading slash, and
	// a full URL to the other server's 404 status. Each ends in a 404.
	for (const std::string& target : { std::string("/elsewhere?oauth_token=SECRETTOKEN"), std::string("there?oauth_token=SECRETTOKEN"),
			 "http://" + serverAddress + "/status/404?oauth_token=SECRETTOKEN" })
	{
		SCOPED_TRACE(target);
		location = target;
		test::LogCapture log;
		ByteArray body(std::string("old").data(), 3);
		EXPECT_FALSE(client.downloadToMemory(mover.url("/from/here?oauth_token=SECRETTOKEN"), body));
		EXPECT_EQ(body.size(), 0);
		EXPECT_TRUE(log.lines().empty());
	}
}

// Closing the window ends the program: a request waiting on a server that never finishes
// gives up at once instead of holding the exit for its deadline, and none starts after it.
TEST(HTTPClientExit, TheWindowsCloseEndsARunningRequest)
{
	enum class Call { Get, Post, PostAndDownload };
	struct Case
	{
		const char* name;
		Call call;
		test::HTTPReply reply;
	};
	// Far past what any case may take, so a request that waits for it cannot pass.
	constexpr uint32 LongDeadlineMs = 120000;
	constexpr int64 MaxMsAfterClose = 5000;
	test::InternetStandIn internet;
	test::LogCapture log;
	for (const Case& c : {
			 Case{ "GET, silent server", Call::Get, test::SilentReply() },
			 Case{ "GET, trickling server", Call::Get, test::TricklingReply() },
			 Case{ "POST, silent server", Call::Post, test::SilentReply() },
			 Case{ "POST, headers trickling in", Call::Post, test::TricklingHeadersReply() },
			 Case{ "POST and read, silent server", Call::PostAndDownload, test::SilentReply() },
			 Case{ "POST and read, trickling server", Call::PostAndDownload, test::TricklingReply() },
		 })
	{
		SCOPED_TRACE(c.name);
		// A new engine for each: its event word starts without the close.
		const test::TestEngine engine(false);
		log.clear();
		test::LocalHTTPServer server{ [&c](const test::HTTPRequest&) { return c.reply; } };
		ASSERT_TRUE(server.started());
		HTTPClient client;
		client.setDeadlineMs(LongDeadlineMs);
		ByteArray reply(std::string("old").data(), 3);
		bool received = true;
		int64 msAfterClose = -1;
		{
			// Closes the window once the server has recorded the request, so the close comes while
			// the call is waiting for the reply.
			const test::WindowCloseAfter close([&server] { return !server.requests().empty(); });
			switch (c.call)
			{
			case Call::Get: received = client.downloadToMemory(server.url("/slow"), reply); break;
			case Call::Post: received = client.post(server.url("/slow"), L"", "x", 1, L""); break;
			case Call::PostAndDownload: received = client.postAndDownload(server.url("/slow"), reply, L"", "x", 1, L""); break;
			}
			// Read right after the call returns; a negative value means the call ended before the
			// close.
			msAfterClose = close.msSinceClose();
		}
		EXPECT_FALSE(received);
		EXPECT_GE(msAfterClose, 0) << "ended before the close";
		EXPECT_LT(msAfterClose, MaxMsAfterClose);
		// post takes no reply buffer, so "old" stays; the reading calls must clear it.
		EXPECT_EQ(reply.size(), c.call == Call::Post ? 3 : 0);
		// After the close no new request goes out, and the server still holds only the first one.
		EXPECT_FALSE(client.downloadToMemory(server.url("/after"), reply)) << "the program is ending";
		EXPECT_EQ(server.requests().size(), 1u);
		EXPECT_TRUE(log.lines().empty());
	}
}
