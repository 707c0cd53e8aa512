/*
 * Looks up the local IPv4 address at most once. After one success or one failure, the stored
 * result is returned without calling Winsock again. Each attempt starts Winsock, resolves the host
 * name and cleans Winsock up.
 */
#include <winsock2.h>
#include "engine/data/network/CNetwork.h"
#include <cstring>
#include "engine/core/library/SystemLibrary.h"

namespace brx
{
	Optional<uint32> CNetwork::getLocalAddress()
	{
		if (m_lookupDone || m_lookupFailed)
		{
			return m_address;
		}
		++m_lookups;
		WSADATA data;
		if (!detail::LoadSystemLibrary(L"ws2_32.dll") || ::WSAStartup(MAKEWORD(2, 2), &data) != 0)
		{
			m_lookupFailed = true;
			return m_address;
		}
		char name[255] = {};
		const hostent* host = nullptr;
		if (::gethostname(name, sizeof(name)) != 0 || !(host = ::gethostbyname(name)))
		{
			m_lookupFailed = true;
		}
		else
		{
			// Only a four-byte address is stored. Otherwise the lookup still counts as done, and
			// the result stays empty.
			if (host->h_addr_list && host->h_addr_list[0] && host->h_length == sizeof(uint32))
			{
				uint32 address = 0;
				std::memcpy(&address, host->h_addr_list[0], sizeof(address));
				m_address = address;
			}
			m_lookupDone = true;
		}
		::WSACleanup();
		return m_address;
	}
}
