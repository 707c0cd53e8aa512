#pragma once
#include <array>
#include "engine/core/types/Types.h"
#include "engine/core/text/String.h"

namespace brx
{
	// An MD5 digest in RFC 1321 byte order.
	struct MD5Value
	{
		std::array<uint8, 16> value{};

		// 32 lower-case hexadecimal digits.
		[[nodiscard]] String asString() const;

		[[nodiscard]] bool operator==(const MD5Value&) const = default;
	};

	namespace MD5
	{
		[[nodiscard]] MD5Value Encrypt(const void* data, size_t size);

		// Hashes the UTF-16 code units as they lie in memory (two bytes each, low byte first).
		[[nodiscard]] MD5Value Encrypt(const String& text);

		// A file, or an embedded FILE resource ("/<id>"); the all-zero value when it cannot be opened.
		[[nodiscard]] MD5Value EncryptFromFile(const String& path);
	}
}
