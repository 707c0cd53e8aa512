#pragma once
#include <string>
#include "engine/core/types/Types.h"

namespace brx::detail
{
	// Decimal microseconds of the engine's counter.
	[[nodiscard]] std::string OAuthNonce();

	// Decimal seconds since 1970-01-01 UTC.
	[[nodiscard]] std::string OAuthTimestamp();

	// Keeps A-Z a-z 0-9 - . _ ~ and writes every other byte as %XX in upper case.
	[[nodiscard]] std::string PercentEncode(const std::string& bytes);

	// %XX back to its byte; everything else as it is.
	[[nodiscard]] std::string PercentDecode(const std::string& text);

	// The id of an uploaded picture from the service's JSON reply: the digits of
	// "media_id_string", else of "media_id"; empty when neither holds 1 to 20 digits.
	[[nodiscard]] std::string MediaIdOf(const std::string& reply);

	// HMAC-SHA1 of the base string under the key, Base64 and then percent-encoded.
	[[nodiscard]] std::string OAuthSignature(const std::string& baseString, const std::string& key);

	// "GET&" or "POST&", the encoded URL, '&', the encoded parameter string.
	[[nodiscard]] std::string OAuthBaseString(const char* method, const std::string& url, const std::string& parameters);
}
