#include "engine/data/http/CHTTPClient.h"
#include <vector>
#include "engine/data/internet/Internet.h"

namespace brx
{
	namespace
	{
		constexpr DWORD ReadPieceSize = 4096;

		constexpr int TimeoutMs = 30000;

		constexpr DWORD MaxURLPart = 2048;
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

	HTTPClient::CHTTPClient::~CHTTPClient()
	{
		if (m_downloading)
		{
			m_data.cancel = true;
			finishDownload();
		}
		closeRequest();
		if (m_connection)
		{
			::WinHttpCloseHandle(m_connection);
		}
		if (m_session)
		{
			::WinHttpCloseHandle(m_session);
		}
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
		if (!Internet::IsConnected() || m_thread.joinable())
		{
			return false;
		}
		closeRequest();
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
		int timeout = TimeoutMs;
		::WinHttpSetOption(m_connection, WINHTTP_OPTION_CONNECT_TIMEOUT, &timeout, sizeof(timeout));
		::WinHttpSetOption(m_connection, WINHTTP_OPTION_SEND_TIMEOUT, &timeout, sizeof(timeout));
		return true;
	}

	bool HTTPClient::CHTTPClient::sendRequest(const URLParts& parts, const bool post, const String& headersA, const void* data, const uint32 size, const String& headersB)
	{
		if (!m_connection)
		{
			return false;
		}
		m_request = ::WinHttpOpenRequest(m_connection, post ? L"POST" : L"GET", parts.path.c_str(), post ? L"HTTP/1.1" : nullptr,
			WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, parts.secure ? WINHTTP_FLAG_SECURE : 0);
		if (!m_request)
		{
			return false;
		}
		for (const String* block : { &headersB, &headersA })
		{
			if (!block->empty() && !::WinHttpAddRequestHeaders(m_request, block->c_str(), static_cast<DWORD>(block->size()), WINHTTP_ADDREQ_FLAG_ADD))
			{
				closeRequest();
				return false;
			}
		}
		if (!::WinHttpSendRequest(m_request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, const_cast<void*>(data), size, size, 0)
			|| !::WinHttpReceiveResponse(m_request, nullptr))
		{
			closeRequest();
			return false;
		}
		DWORD status = 0;
		DWORD statusSize = sizeof(status);
		if (!::WinHttpQueryHeaders(m_request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize, WINHTTP_NO_HEADER_INDEX)
			|| status != 200)
		{
			closeRequest();
			return false;
		}
		return true;
	}

	void HTTPClient::CHTTPClient::startDownload(ByteArray& body)
	{
		m_writer = std::make_unique<MemoryWriter>();
		m_data.writer = m_writer.get();
		m_data.request = m_request;
		m_data.received = 0;
		m_data.cancel = false;
		m_data.completed = false;
		m_data.ended = false;
		m_body = &body;
		m_downloading = true;
		m_thread = std::thread(&CHTTPClient::downloadThread, std::ref(m_data));
	}

	bool HTTPClient::CHTTPClient::finishDownload()
	{
		if (!m_downloading)
		{
			return false;
		}
		if (m_thread.joinable())
		{
			m_thread.join();
		}
		// A connection dropped early can end the reads as if the body were complete:
		// the announced length tells.
		DWORD announced = 0;
		DWORD announcedSize = sizeof(announced);
		if (m_data.completed && ::WinHttpQueryHeaders(m_request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &announced, &announcedSize, WINHTTP_NO_HEADER_INDEX)
			&& announced != m_data.received)
		{
			m_data.completed = false;
		}
		closeRequest();
		m_downloading = false;
		const bool ok = m_data.completed && !m_data.cancel;
		if (m_body)
		{
			*m_body = ok ? m_writer->toByteArray() : ByteArray();
		}
		m_body = nullptr;
		m_writer.reset();
		m_data.writer = nullptr;
		return ok;
	}

	void HTTPClient::CHTTPClient::downloadThread(DownloadData& data)
	{
		uint8 buffer[ReadPieceSize];
		while (!data.cancel)
		{
			DWORD read = 0;
			if (!::WinHttpReadData(data.request, buffer, ReadPieceSize, &read))
			{
				break;
			}
			if (read == 0)
			{
				data.completed = true;
				break;
			}
			data.writer->write(buffer, read);
			data.received += read;
		}
		data.ended = true;
	}

	void HTTPClient::CHTTPClient::closeRequest()
	{
		if (m_request)
		{
			::WinHttpCloseHandle(m_request);
			m_request = nullptr;
		}
	}

	bool HTTPClient::CHTTPClient::downloadToMemory(const String& url, ByteArray& body)
	{
		URLParts parts;
		if (m_downloading || !parseURL(url, parts) || !connect(parts) || !sendRequest(parts, false, String(), nullptr, 0, String()))
		{
			return false;
		}
		startDownload(body);
		return finishDownload();
	}

	bool HTTPClient::CHTTPClient::post(const String& url, const String& headersA, const void* data, const uint32 size, const String& headersB)
	{
		URLParts parts;
		return !m_downloading && parseURL(url, parts) && connect(parts) && sendRequest(parts, true, headersA, data, size, headersB);
	}

	bool HTTPClient::CHTTPClient::postAndDownload(const String& url, ByteArray& reply, const String& headersA, const void* data, const uint32 size, const String& headersB)
	{
		if (!post(url, headersA, data, size, headersB))
		{
			return false;
		}
		startDownload(reply);
		return finishDownload();
	}
}
