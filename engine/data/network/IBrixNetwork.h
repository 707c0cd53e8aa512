#pragma once
#include "engine/core/types/Optional.h"
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixNetwork
	{
	public:
		virtual ~IBrixNetwork() = default;

		// The first IPv4 address of this computer's host name, bytes in network order;
		// looked up once per run, empty when that lookup failed or found nothing.
		[[nodiscard]] virtual Optional<uint32> getLocalAddress() = 0;
	};
}
