#pragma once
#include "engine/data/network/IBrixNetwork.h"

namespace brx
{
	class CNetwork : public IBrixNetwork
	{
	public:
		CNetwork() = default;

		[[nodiscard]] Optional<uint32> getLocalAddress() override;

		// The number of lookups made so far; tests see that a failed lookup is not retried.
		[[nodiscard]] int32 lookupCount() const noexcept { return m_lookups; }

	private:
		Optional<uint32> m_address;

		bool m_lookupFailed = false;

		bool m_lookupDone = false;

		int32 m_lookups = 0;
	};
}
