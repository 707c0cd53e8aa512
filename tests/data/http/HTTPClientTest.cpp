#include <gtest/gtest.h>
#include <optional>
#include <string>
#include "engine/data/http/CHTTPClient.h"
#include "engine/data/http/HTTPClient.h"
#include "tests/data/internet/InternetStandIn.h"
#include "tests/support/LocalHTTPServer.h"

using namespace brx;

namespace
{
	[[nodiscard]] std::string Text(const ByteArray& bytes)
	{
		return bytes.size() > 0 ? std::string(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(bytes.size())) : std::string();
	}

	[[nodiscard]] std::string Pattern(const size_t size)
	{
		std::string bytes(size, '\0');
		for (size_t i = 0; i < size; ++i)
		{
			bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
		}
		return bytes;
	}

	// Replies by path: "/status/N" answers N, "/cut" drops the connection halfway
	// through the body, "/echo" returns the request body, anything else the pattern.
	test::HTTPReply Answer(const test::HTTPRequest& request)
	{
		const std::string path = request.path();
		if (path.starts_with("/status/"))
		{
			return { std::stoi(path.substr(8)), "not the body" };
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

		test::InternetStandIn internet;

		test::LocalHTTPServer server{ Answer };

		HTTPClient client;
	};
}

TEST_F(HTTPClientTest, RefusedAddressesFailBeforeAnyConnection)
{
	const String port = std::to_wstring(server.port());
	for (const String& url : { String(L"ftp://127.0.0.1:" + port + L"/file"), String(L"127.0.0.1:" + port + L"/file"), String(L""), String(L"http://"), String(L"http:///path") })
	{
		ByteArray body;
		EXPECT_FALSE(client.downloadToMemory(url, body)) << url.narrow();
		EXPECT_FALSE(client.post(url, L"", "x", 1, L"")) << url.narrow();
	}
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
	ASSERT_TRUE(client.postAndDownload(server.url("/echo"), reply, L"", sent.data(), static_cast<uint32>(sent.size()), L""));
	EXPECT_EQ(Text(reply), sent);
}

TEST_F(HTTPClientTest, OnlyStatus200Succeeds)
{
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
	HTTPClient copy = client;
	ASSERT_TRUE(copy.post(server.url("/c"), L"", "x", 1, L""));
	EXPECT_EQ(server.connectionCount(), 1) << "copies share one client and its connection";
	// Same host, another port: a connection of its own.
	ASSERT_TRUE(client.downloadToMemory(other.url("/d"), body));
	EXPECT_EQ(other.connectionCount(), 1);
	const auto requests = other.requests();
	ASSERT_EQ(requests.size(), 1u);
	EXPECT_EQ(requests[0].target, "/d");
	ASSERT_TRUE(client.downloadToMemory(server.url("/e"), body));
	EXPECT_EQ(server.connectionCount(), 2);
}

TEST_F(HTTPClientTest, RefusedConnectionFailsAndTheClientRecovers)
{
	String closedURL;
	{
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
