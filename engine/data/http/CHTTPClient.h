#pragma once
#include <windows.h>
#include <winhttp.h>
#include <atomic>
#include <memory>
#include <thread>
#include "engine/data/http/HTTPClient.h"
#include "engine/data/memory/MemoryWriter.h"

namespace brx
{
	// What the download thread works on; the calling thread reads it only after the join.
	struct DownloadData
	{
		MemoryWriter* writer = nullptr;

		HINTERNET request = nullptr;

		uint32 received = 0;

		std::atomic<bool> cancel = false;

		bool completed = false;

		bool ended = false;
	};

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

		// Only http and https URLs with a host and a path.
		[[nodiscard]] static bool parseURL(const String& url, URLParts& parts);

	private:
		bool openSession();

		bool connect(const URLParts& parts);

		bool sendRequest(const URLParts& parts, bool post, const String& headersA, const void* data, uint32 size, const String& headersB);

		void startDownload(ByteArray& body);

		bool finishDownload();

		static void downloadThread(DownloadData& data);

		void closeRequest();

		HINTERNET m_session = nullptr;

		HINTERNET m_connection = nullptr;

		// A connection serves only the scheme, host and port it was opened for.
		String m_host;

		uint16 m_port = 0;

		bool m_secure = false;

		HINTERNET m_request = nullptr;

		std::unique_ptr<MemoryWriter> m_writer;

		std::thread m_thread;

		DownloadData m_data;

		bool m_downloading = false;

		ByteArray* m_body = nullptr;
	};
}
