#include "engine/data/http/CHTTPClient.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include "engine/core/format/Format.h"
#include "engine/core/library/SystemLibrary.h"
#include "engine/core/logger/Logger.h"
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
	}

	// One request from sending to the end of its reply. The thread that runs it owns the
	// request handle; the caller may stop waiting at the deadline and leave it to finish.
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

		String failure;

		std::string body;

		// The address asked for, and then where each redirect took the request.
		String lastURL;

		void run();

		[[nodiscard]] bool transfer();

		[[nodiscard]] bool readReply();

		bool fail(String reason)
		{
			failure = std::move(reason);
			return false;
		}
	};

	namespace
	{
		// The address a Location leads to from the address that answered with it: some
		// HTTP layers report the header's own text, which may be relative.
		[[nodiscard]] String ResolveLocation(const String& from, const String& location)
		{
			const size_t schemeEnd = from.find(L"://");
			if (location.find(L"://") != String::npos || schemeEnd == String::npos)
			{
				return location;
			}
			if (location.starts_with(L"//"))
			{
				return String(from.substr(0, schemeEnd + 1)) + location;
			}
			const size_t pathStart = std::min(from.find(L'/', schemeEnd + 3), from.size());
			if (location.starts_with(L"/"))
			{
				return String(from.substr(0, pathStart)) + location;
			}
			const String path(from.substr(0, from.find_first_of(L"?#", pathStart)));
			const size_t lastSlash = path.rfind(L'/');
			return (lastSlash == String::npos || lastSlash < pathStart ? path + L"/" : String(path.substr(0, lastSlash + 1))) + location;
		}

		void CALLBACK NoteRedirect(HINTERNET, const DWORD_PTR context, const DWORD status, LPVOID info, const DWORD infoLength)
		{
			if (status == WINHTTP_CALLBACK_STATUS_REDIRECT && context && info)
			{
				// Called on the exchange's own thread, inside WinHttpReceiveResponse.
				auto* exchange = reinterpret_cast<HTTPExchange*>(context);
				String location(static_cast<const wchar_t*>(info), std::min<size_t>(infoLength, MaxURLPart * 2));
				while (!location.empty() && location.back() == L'\0')
				{
					location.pop_back();
				}
				exchange->lastURL = ResolveLocation(exchange->lastURL, location);
			}
		}
	}

	void HTTPExchange::run()
	{
		bool result = false;
		try
		{
			result = transfer();
		}
		catch (const std::exception&)
		{
			body.clear();
			body.shrink_to_fit();
			result = fail(L"the reply could not be held");
		}
		catch (...)
		{
			body.clear();
			result = fail(L"the transfer broke off");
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
		if (!::WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, sent, size, size, 0))
		{
			return fail(L"sending failed (error " + ToString(static_cast<uint32>(::GetLastError())) + L")");
		}
		if (!::WinHttpReceiveResponse(request, nullptr))
		{
			const DWORD error = ::GetLastError();
			if (error == ERROR_WINHTTP_REDIRECT_FAILED)
			{
				return fail(L"redirect refused: more than " + ToString(HTTPClient::MaxRedirects) + L" in a row, or from HTTPS to HTTP");
			}
			return fail(L"no reply (error " + ToString(static_cast<uint32>(error)) + L")");
		}
		// Asked for with no room: the answer is the size the whole header block needs.
		DWORD headerSize = 0;
		if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &headerSize, WINHTTP_NO_HEADER_INDEX)
			&& ::GetLastError() == ERROR_INSUFFICIENT_BUFFER && headerSize / sizeof(wchar_t) > MaxHeaderBytes)
		{
			return fail(L"the reply's headers are longer than " + ToString(static_cast<uint32>(MaxHeaderBytes)) + L" bytes");
		}
		DWORD status = 0;
		DWORD statusSize = sizeof(status);
		if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX))
		{
			return fail(L"the reply has no status");
		}
		if (status != 200)
		{
			return fail(L"status " + ToString(static_cast<uint32>(status)));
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
			if (!HTTPClient::CHTTPClient::parseContentLength(String(lengthText, lengthSize / sizeof(wchar_t)), announced))
			{
				return fail(L"the reply's length is not a number");
			}
			if (announced > maxReplyBytes)
			{
				return fail(L"the reply announces " + ToString(announced) + L" bytes, more than " + ToString(maxReplyBytes));
			}
			body.reserve(static_cast<size_t>(announced));
		}
		else if (::GetLastError() == ERROR_INSUFFICIENT_BUFFER)
		{
			return fail(L"the reply's length is not a number");
		}
		uint8 buffer[ReadPieceSize];
		int64 received = 0;
		for (;;)
		{
			if (cancel || Clock::now() >= deadline)
			{
				return fail(L"the reply did not end in time");
			}
			DWORD read = 0;
			if (!::WinHttpReadData(request, buffer, ReadPieceSize, &read))
			{
				return fail(L"reading the reply failed (error " + ToString(static_cast<uint32>(::GetLastError())) + L")");
			}
			if (read == 0)
			{
				break;
			}
			received += read;
			if (received > maxReplyBytes)
			{
				body.clear();
				body.shrink_to_fit();
				return fail(L"the reply is longer than " + ToString(maxReplyBytes) + L" bytes");
			}
			body.append(reinterpret_cast<const char*>(buffer), read);
		}
		// A connection dropped early can end the reads as if the body were complete:
		// the announced length tells.
		if (announced >= 0 && announced != received)
		{
			return fail(L"the reply ended after " + ToString(received) + L" of " + ToString(announced) + L" bytes");
		}
		return true;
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
		// An exchange still running holds its own references to these.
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

	String HTTPClient::CHTTPClient::logAddress(const URLParts& parts)
	{
		return parts.host + L":" + ToString(static_cast<uint32>(parts.port)) + String(parts.path.substr(0, parts.path.find_first_of(L"?#")));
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
		if (!detail::LoadSystemLibrary(L"winhttp.dll") || !parseURL(url, parts) || !connect(parts))
		{
			return false;
		}
		const String where = logAddress(parts);
		const auto logFailure = [&where](const String& reason)
		{
			Logger::Write(LogLevel::Fail, L"HTTP " + where + L": " + reason);
			return false;
		};
		HINTERNET request = ::WinHttpOpenRequest(m_connection, post ? L"POST" : L"GET", parts.path.c_str(), post ? L"HTTP/1.1" : nullptr,
			WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, parts.secure ? WINHTTP_FLAG_SECURE : 0);
		if (!request)
		{
			return logFailure(L"the request could not be made");
		}
		// Every stage gets the whole deadline at most; the caller stops waiting at the deadline.
		const int timeout = static_cast<int>(std::min<uint32>(m_deadlineMs, INT_MAX));
		::WinHttpSetTimeouts(request, timeout, timeout, timeout, timeout);
		DWORD responseTimeout = static_cast<DWORD>(timeout);
		::WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseTimeout, sizeof(responseTimeout));
		// Redirects run inside the same exchange, so the deadline and the cap cover the whole chain.
		DWORD redirectPolicy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
		DWORD maxRedirects = MaxRedirects;
		if (!::WinHttpSetOption(request, WINHTTP_OPTION_REDIRECT_POLICY, &redirectPolicy, sizeof(redirectPolicy))
			|| !::WinHttpSetOption(request, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &maxRedirects, sizeof(maxRedirects)))
		{
			::WinHttpCloseHandle(request);
			return logFailure(L"the redirect limit could not be set");
		}
		DWORD headerBytes = MaxHeaderBytes;
		::WinHttpSetOption(request, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &headerBytes, sizeof(headerBytes));
		for (const String* block : { &headersB, &headersA })
		{
			if (!block->empty() && !::WinHttpAddRequestHeaders(request, block->c_str(), static_cast<DWORD>(block->size()), WINHTTP_ADDREQ_FLAG_ADD))
			{
				::WinHttpCloseHandle(request);
				return logFailure(L"the request headers were refused");
			}
		}
		std::shared_ptr<HTTPExchange> exchange;
		try
		{
			exchange = std::make_shared<HTTPExchange>();
			exchange->request = request;
			exchange->lastURL = url;
			if (data && size > 0)
			{
				exchange->data.assign(static_cast<const char*>(data), size);
			}
			exchange->readBody = (body != nullptr);
			exchange->maxReplyBytes = m_maxReplyBytes;
			exchange->deadline = Clock::now() + std::chrono::milliseconds(m_deadlineMs);
			// The thread holds the exchange for as long as the request handle can call back.
			DWORD_PTR context = reinterpret_cast<DWORD_PTR>(exchange.get());
			::WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context));
			::WinHttpSetStatusCallback(request, NoteRedirect, WINHTTP_CALLBACK_FLAG_REDIRECT, 0);
			std::thread([exchange] { exchange->run(); }).detach();
		}
		catch (...)
		{
			if (!exchange || exchange->request)
			{
				::WinHttpCloseHandle(request);
			}
			return logFailure(L"the request could not be started");
		}
		std::unique_lock lock(exchange->mutex);
		if (!exchange->finishedSignal.wait_until(lock, exchange->deadline, [&exchange] { return exchange->finished; }))
		{
			// The exchange's own timeouts end it later; nothing waits for it.
			exchange->cancel = true;
			return logFailure(L"no complete reply within " + ToString(m_deadlineMs) + L" ms");
		}
		if (!exchange->ok)
		{
			URLParts last;
			if (exchange->lastURL != url && parseURL(exchange->lastURL, last) && logAddress(last) != where)
			{
				return logFailure(exchange->failure + L" (redirected to " + logAddress(last) + L")");
			}
			return logFailure(exchange->failure);
		}
		if (body && !exchange->body.empty())
		{
			*body = ByteArray(exchange->body.data(), static_cast<int64>(exchange->body.size()));
		}
		return true;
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
