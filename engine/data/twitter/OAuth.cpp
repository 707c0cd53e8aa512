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

	std::string OAuthSignature(const std::string& baseString, const std::string& key)
	{
		const SHA1Digest digest = HMACSHA1(key, baseString);
		return PercentEncode(Base64::Encode(digest.data(), digest.size()).narrow());
	}

	std::string OAuthBaseString(const char* method, const std::string& url, const std::string& parameters)
	{
		return std::string(method) + '&' + PercentEncode(url) + '&' + PercentEncode(parameters);
	}
}
