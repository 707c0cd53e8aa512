#include "engine/data/http/CHTTPClient.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include "engine/core/library/SystemLibrary.h"
#include "engine/core/system/System.h"
#include "engine/data/internet/Internet.h"

namespace brx
{
	namespace
	{
		constexpr DWORD ReadPieceSize = 4096;

		constexpr DWORD MaxURLPart = 2048;

		// The service's headers are short; a longer block is a broken or hostile server.
		constexpr DWORD MaxHeaderBytes = 64 * 1024;

		using Clock = std::chrono::steady_clock;

		constexpr auto LeftExchangeGraceTime = std::chrono::milliseconds(250);
	}

	// One request from sending to the end of its reply, run by a thread of its own that owns
	// the request handle and holds the exchange. The caller waits for it until the deadline
	// or the program's exit and may then leave it: a thread blocked on a silent server cannot
	// always be woken, so it touches nothing but this exchange and its handle, and the
	// process's end takes it down. The reading loop stops at the next piece once cancel is set.
	struct HTTPExchange
	{
		HINTERNET request = nullptr;

		std::string data;

		bool readBody = false;

		int64 maxReplyBytes = 0;

		Clock::time_point deadline;

		std::atomic<bool> cancel = false;

		std::mutex mutex;

		std::condition_variable finishedSignal;

		bool finished = false;

		bool ok = false;

		std::string body;

		void run();

		[[nodiscard]] bool transfer();

		[[nodiscard]] bool readReply();
	};

	void HTTPExchange::run()
	{
		bool result = false;
		try
		{
			result = transfer();
		}
		catch (...)
		{
			result = false;
		}
		if (!result)
		{
			body.clear();
			body.shrink_to_fit();
		}
		::WinHttpCloseHandle(request);
		request = nullptr;
		const std::lock_guard lock(mutex);
		ok = result;
		finished = true;
		finishedSignal.notify_all();
	}

	bool HTTPExchange::transfer()
	{
		void* sent = data.empty() ? WINHTTP_NO_REQUEST_DATA : data.data();
		const DWORD size = static_cast<DWORD>(data.size());
		if (!::WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, sent, size, size, 0) || !::WinHttpReceiveResponse(request, nullptr))
		{
			return false;
		}
		// Asked for with no room: the answer is the size the whole header block needs.
		DWORD headerSize = 0;
		if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &headerSize, WINHTTP_NO_HEADER_INDEX)
			&& ::GetLastError() == ERROR_INSUFFICIENT_BUFFER && headerSize / sizeof(wchar_t) > MaxHeaderBytes)
		{
			return false;
		}
		DWORD status = 0;
		DWORD statusSize = sizeof(status);
		if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX)
			|| status != 200)
		{
			return false;
		}
		return !readBody || readReply();
	}

	bool HTTPExchange::readReply()
	{
		// Announced as text: a length past 4 GiB does not fit the numeric query.
		int64 announced = -1;
		wchar_t lengthText[32] = {};
		DWORD lengthSize = sizeof(lengthText);
		if (::WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, lengthText, &lengthSize, WINHTTP_NO_HEADER_INDEX))
		{
			if (!HTTPClient::CHTTPClient::parseContentLength(String(lengthText, lengthSize / sizeof(wchar_t)), announced) || announced > maxReplyBytes)
			{
				return false;
			}
			body.reserve(static_cast<size_t>(announced));
		}
		else if (::GetLastError() == ERROR_INSUFFICIENT_BUFFER)
		{
			return false;
		}
		uint8 buffer[ReadPieceSize];
		int64 received = 0;
		for (;;)
		{
			if (cancel || Clock::now() >= deadline)
			{
				return false;
			}
			DWORD read = 0;
			if (!::WinHttpReadData(request, buffer, ReadPieceSize, &read))
			{
				return false;
			}
			if (read == 0)
			{
				break;
			}
			received += read;
			if (received > maxReplyBytes)
			{
				return false;
			}
			body.append(reinterpret_cast<const char*>(buffer), read);
		}
		// A connection dropped early can end the reads as if the body were complete:
		// the announced length tells.
		return announced < 0 || announced == received;
	}

	HTTPClient::HTTPClient()
		: pImpl(std::make_shared<CHTTPClient>()) {}

	bool HTTPClient::downloadToMemory(const String& url, ByteArray& body)
	{
		return pImpl->downloadToMemory(url, body);
	}

	bool HTTPClient::post(const String& url, const String& headersA, const void* data, const uint32 size, const String& headersB)
	{
		return pImpl->post(url, headersA, data, size, headersB);
	}

	bool HTTPClient::postAndDownload(const String& url, ByteArray& reply, const String& headersA, const void* data, const uint32 size, const String& headersB)
	{
		return pImpl->postAndDownload(url, reply, headersA, data, size, headersB);
	}

	void HTTPClient::setDeadlineMs(const uint32 deadlineMs)
	{
		pImpl->setDeadlineMs(deadlineMs);
	}

	void HTTPClient::setMaxReplyBytes(const int64 maxReplyBytes)
	{
		pImpl->setMaxReplyBytes(maxReplyBytes);
	}

	HTTPClient::CHTTPClient::~CHTTPClient()
	{
		// One still reading a slow reply stops at its next piece: let it end before the
		// program's teardown goes on. One stuck in a silent connection stays in the system
		// call until the process ends, and holds its own references to the handles below.
		const Clock::time_point end = Clock::now() + LeftExchangeGraceTime;
		for (const std::weak_ptr<HTTPExchange>& left : m_leftExchanges)
		{
			if (const std::shared_ptr<HTTPExchange> exchange = left.lock())
			{
				std::unique_lock lock(exchange->mutex);
				exchange->finishedSignal.wait_until(lock, end, [&exchange] { return exchange->finished; });
			}
		}
		if (m_connection)
		{
			::WinHttpCloseHandle(m_connection);
		}
		if (m_session)
		{
			::WinHttpCloseHandle(m_session);
		}
	}

	void HTTPClient::CHTTPClient::setDeadlineMs(const uint32 deadlineMs) noexcept
	{
		if (deadlineMs > 0)
		{
			m_deadlineMs = deadlineMs;
		}
	}

	void HTTPClient::CHTTPClient::setMaxReplyBytes(const int64 maxReplyBytes) noexcept
	{
		if (maxReplyBytes > 0)
		{
			m_maxReplyBytes = maxReplyBytes;
		}
	}

	bool HTTPClient::CHTTPClient::parseContentLength(const String& text, int64& length)
	{
		size_t begin = 0;
		size_t end = text.size();
		while (begin < end && (text[begin] == L' ' || text[begin] == L'\t'))
		{
			++begin;
		}
		while (end > begin && (text[end - 1] == L' ' || text[end - 1] == L'\t' || text[end - 1] == L'\0'))
		{
			--end;
		}
		if (begin == end)
		{
			return false;
		}
		int64 value = 0;
		for (size_t i = begin; i < end; ++i)
		{
			const wchar_t c = text[i];
			if (c < L'0' || c > L'9' || value > (INT64_MAX - 9) / 10)
			{
				return false;
			}
			value = value * 10 + (c - L'0');
		}
		length = value;
		return true;
	}

	bool HTTPClient::CHTTPClient::parseURL(const String& url, URLParts& parts)
	{
		std::vector<wchar_t> host(MaxURLPart, L'\0');
		std::vector<wchar_t> path(MaxURLPart, L'\0');
		URL_COMPONENTS components{};
		components.dwStructSize = sizeof(components);
		components.lpszHostName = host.data();
		components.dwHostNameLength = MaxURLPart;
		components.lpszUrlPath = path.data();
		components.dwUrlPathLength = MaxURLPart;
		if (!::WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &components))
		{
			return false;
		}
		if ((components.nScheme != INTERNET_SCHEME_HTTP && components.nScheme != INTERNET_SCHEME_HTTPS)
			|| components.dwHostNameLength == 0 || components.dwUrlPathLength == 0)
		{
			return false;
		}
		parts.host.assign(host.data(), components.dwHostNameLength);
		parts.path.assign(path.data(), components.dwUrlPathLength);
		parts.port = components.nPort;
		parts.secure = (components.nScheme == INTERNET_SCHEME_HTTPS);
		return true;
	}

	bool HTTPClient::CHTTPClient::openSession()
	{
		WINHTTP_CURRENT_USER_IE_PROXY_CONFIG proxy{};
		const bool haveConfig = ::WinHttpGetIEProxyConfigForCurrentUser(&proxy) != FALSE;
		if (haveConfig && proxy.lpszProxy)
		{
			m_session = ::WinHttpOpen(L"HTTPClient", WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.lpszProxy,
				proxy.lpszProxyBypass ? proxy.lpszProxyBypass : WINHTTP_NO_PROXY_BYPASS, 0);
		}
		else
		{
			m_session = ::WinHttpOpen(L"HTTPClient", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
		}
		if (haveConfig)
		{
			for (LPWSTR text : { proxy.lpszAutoConfigUrl, proxy.lpszProxy, proxy.lpszProxyBypass })
			{
				if (text)
				{
					::GlobalFree(text);
				}
			}
		}
		return m_session != nullptr;
	}

	bool HTTPClient::CHTTPClient::connect(const URLParts& parts)
	{
		if (!Internet::IsConnected())
		{
			return false;
		}
		if (!m_session && !openSession())
		{
			return false;
		}
		if (m_connection)
		{
			if (m_host == parts.host && m_port == parts.port && m_secure == parts.secure)
			{
				return true;
			}
			::WinHttpCloseHandle(m_connection);
			m_connection = nullptr;
			m_host.clear();
		}
		m_connection = ::WinHttpConnect(m_session, parts.host.c_str(), parts.port, 0);
		if (!m_connection)
		{
			return false;
		}
		m_host = parts.host;
		m_port = parts.port;
		m_secure = parts.secure;
		return true;
	}

	bool HTTPClient::CHTTPClient::exchange(const String& url, const bool post, const String& headersA, const void* data, const uint32 size, const String& headersB, ByteArray* body)
	{
		if (body)
		{
			*body = ByteArray();
		}
		URLParts parts;
		if (detail::ExitPending() || !detail::LoadSystemLibrary(L"winhttp.dll") || !parseURL(url, parts) || !connect(parts))
		{
			return false;
		}
		HINTERNET request = ::WinHttpOpenRequest(m_connection, post ? L"POST" : L"GET", parts.path.c_str(), post ? L"HTTP/1.1" : nullptr,
			WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, parts.secure ? WINHTTP_FLAG_SECURE : 0);
		if (!request)
		{
			return false;
		}
		// Every stage gets the whole deadline at most; the caller stops waiting at the deadline.
		const int timeout = static_cast<int>(std::min<uint32>(m_deadlineMs, INT_MAX));
		::WinHttpSetTimeouts(request, timeout, timeout, timeout, timeout);
		DWORD responseTimeout = static_cast<DWORD>(timeout);
		::WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout, sizeof(responseTimeout));
		// Redirects are followed inside the same exchange, so the deadline and the cap cover the
		// whole chain.
		DWORD headerBytes = MaxHeaderBytes;
		::WinHttpSetOption(request, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &headerBytes, sizeof(headerBytes));
		for (const String* block : { &headersB, &headersA })
		{
			if (!block->empty() && !::WinHttpAddRequestHeaders(request, block->c_str(), static_cast<DWORD>(block->size()), WINHTTP_ADDREQ_FLAG_ADD))
			{
				::WinHttpCloseHandle(request);
				return false;
			}
		}
		std::shared_ptr<HTTPExchange> exchange;
		try
		{
			exchange = std::make_shared<HTTPExchange>();
			exchange->request = request;
			if (data && size > 0)
			{
				exchange->data.assign(static_cast<const char*>(data), size);
			}
			exchange->readBody = (body != nullptr);
			exchange->maxReplyBytes = m_maxReplyBytes;
			exchange->deadline = Clock::now() + std::chrono::milliseconds(m_deadlineMs);
			std::thread([exchange] { exchange->run(); }).detach();
		}
		catch (...)
		{
			::WinHttpCloseHandle(request);
			return false;
		}
		if (!waitForExchange(exchange))
		{
			return false;
		}
		if (body && !exchange->body.empty())
		{
			*body = ByteArray(exchange->body.data(), static_cast<int64>(exchange->body.size()));
		}
		return true;
	}

	bool HTTPClient::CHTTPClient::waitForExchange(const std::shared_ptr<HTTPExchange>& exchange)
	{
		// The window's close is seen within a slice, wherever the request stands.
		constexpr auto ExitCheckInterval = std::chrono::milliseconds(10);
		std::unique_lock lock(exchange->mutex);
		while (!exchange->finished)
		{
			const Clock::time_point now = Clock::now();
			if (now >= exchange->deadline || detail::ExitPending())
			{
				exchange->cancel = true;
				std::erase_if(m_leftExchanges, [](const std::weak_ptr<HTTPExchange>& left) { return left.expired(); });
				m_leftExchanges.push_back(exchange);
				return false;
			}
			exchange->finishedSignal.wait_until(lock, std::min(exchange->deadline, now + ExitCheckInterval));
		}
		return exchange->ok;
	}

	bool HTTPClient::CHTTPClient::downloadToMemory(const String& url, ByteArray& body)
	{
		return exchange(url, false, String(), nullptr, 0, String(), &body);
	}

	bool HTTPClient::CHTTPClient::post(const String& url, const String& headersA, const void* data, const uint32 size, const String& headersB)
	{
		return exchange(url, true, headersA, data, size, headersB, nullptr);
	}

	bool HTTPClient::CHTTPClient::postAndDownload(const String& url, ByteArray& reply, const String& headersA, const void* data, const uint32 size, const String& headersB)
	{
		return exchange(url, true, headersA, data, size, headersB, &reply);
	}
}
