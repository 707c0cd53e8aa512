#pragma once
#include <array>
#include <string>
#include "engine/core/types/Types.h"

namespace brx::detail
{
	using SHA1Digest = std::array<uint8, 20>;

	[[nodiscard]] SHA1Digest SHA1(const void* data, size_t size);

	// HMAC with SHA-1; a key longer than a block is hashed first.
	[[nodiscard]] SHA1Digest HMACSHA1(const std::string& key, const std::string& message);
}
