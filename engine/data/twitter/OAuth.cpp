/*
 * Builds the pieces of an OAuth 1.0a request signature: nonce and timestamp strings,
 * percent-encoding of every byte outside the unreserved set, the base string and its HMAC-SHA1
 * signature. It also decodes form replies and pulls a media id out of a JSON reply by plain text
 * search.
 */
#include "engine/data/twitter/OAuth.h"
#include <ctime>
#include "engine/core/time/Time.h"
#include "engine/data/hash/Base64.h"
#include "engine/data/hash/SHA1.h"

namespace brx::detail
{
	std::string OAuthNonce()
	{
		return std::to_string(Time::GetMicrosec());
	}

	std::string OAuthTimestamp()
	{
		return std::to_string(static_cast<int64>(std::time(nullptr)));
	}

	std::string PercentEncode(const std::string& bytes)
	{
		static constexpr char Hex[] = "0123456789ABCDEF";
		std::string encoded;
		// At worst every byte becomes three characters, e.g. a space becomes %20 and the byte 0xE3
		// becomes %E3.
		encoded.reserve(bytes.size() * 3);
		for (const char ch : bytes)
		{
			const auto c = static_cast<unsigned char>(ch);
			if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~')
			{
				encoded += ch;
			}
			else
			{
				encoded += '%';
				encoded += Hex[c >> 4];
				encoded += Hex[c & 0x0F];
			}
		}
		return encoded;
	}

	std::string PercentDecode(const std::string& text)
	{
		const auto hexValue = [](const char c) -> int
		{
			if (c >= '0' && c <= '9') return c - '0';
			if (c >= 'A' && c <= 'F') return c - 'A' + 10;
			if (c >= 'a' && c <= 'f') return c - 'a' + 10;
			return -1;
		};
		std::string decoded;
		decoded.reserve(text.size());
		for (size_t i = 0; i < text.size(); ++i)
		{
			// A '%' needs two hex digits after it, else it is copied literally: "%41" gives 'A',
			// while "%4" and "%G1" stay unchanged.
			if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0)
			{
				decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
				i += 2;
			}
			else
			{
				decoded += text[i];
			}
		}
		return decoded;
	}

	namespace
	{
		constexpr size_t MaxIdDigits = 20;

		[[nodiscard]] bool IsSpace(const char c)
		{
			return c == ' ' || c == '\t' || c == '\r' || c == '\n';
		}

		// The digits of the value of "key" (quotes included in key), quoted or not.
		[[nodiscard]] std::string DigitsOf(const std::string& reply, const std::string& key)
		{
			const size_t found = reply.find(key);
			if (found == std::string::npos)
			{
				return {};
			}
			size_t pos = found + key.size();
			while (pos < reply.size() && IsSpace(reply[pos]))
			{
				++pos;
			}
			// Only the first occurrence of key is examined; unless a ':' follows it, the result is
			// empty.
			if (pos >= reply.size() || reply[pos] != ':')
			{
				return {};
			}
			++pos;
			while (pos < reply.size() && IsSpace(reply[pos]))
			{
				++pos;
			}
			// An opening quote is skipped and the digits end at the first non-digit, so "123" and
			// 123 both give 123.
			if (pos < reply.size() && reply[pos] == '"')
			{
				++pos;
			}
			const size_t begin = pos;
			while (pos < reply.size() && reply[pos] >= '0' && reply[pos] <= '9')
			{
				++pos;
			}
			// No digits, or more than 20 (more than any 64-bit value has), gives nothing.
			if (pos == begin || pos - begin > MaxIdDigits)
			{
				return {};
			}
			return reply.substr(begin, pos - begin);
		}
	}

	std::string MediaIdOf(const std::string& reply)
	{
		// The string form is tried first; "media_id" cannot match inside "media_id_string" because
		// the closing quote is part of the key.
		if (std::string id = DigitsOf(reply, "\"media_id_string\""); !id.empty())
		{
			return id;
		}
		return DigitsOf(reply, "\"media_id\"");
	}

	std::string OAuthSignature(const std::string& baseString, const std::string& key)
	{
		const SHA1Digest digest = HMACSHA1(key, baseString);
		// The 20-byte digest becomes 28 Base64 characters, and any '+', '/' or '=' in them becomes
		// %2B, %2F or %3D.
		return PercentEncode(Base64::Encode(digest.data(), digest.size()).narrow());
	}

	std::string OAuthBaseString(const char* method, const std::string& url, const std::string& parameters)
	{
		// The parameters arrive already encoded and joined in sorted order by the caller; encoding
		// them again turns each '&' into %26 and '=' into %3D.
		return std::string(method) + '&' + PercentEncode(url) + '&' + PercentEncode(parameters);
	}
}
