#pragma once
#include <string_view>
#include <vector>
#include "engine/core/types/Types.h"

namespace brx::test
{
	// Little-endian helpers for building binary files by hand.
	inline void PutLE(std::vector<uint8>& out, const uint64 value, const int32 bytes)
	{
		for (int32 i = 0; i < bytes; ++i)
		{
			out.push_back(static_cast<uint8>(value >> (8 * i)));
		}
	}

	inline void PutText(std::vector<uint8>& out, const std::string_view text)
	{
		out.insert(out.end(), text.begin(), text.end());
	}

	// A RIFF file put together chunk by chunk, so a test can write exactly the file it needs,
	// broken ones included.
	class RiffBytes
	{
	public:
		explicit RiffBytes(const std::string_view form = "WAVE")
		{
			PutText(m_bytes, "RIFF");
			PutLE(m_bytes, 0, 4);
			PutText(m_bytes, form);
		}

		// declaredSize differs from the body's size for chunks that claim more than they hold.
		RiffBytes& chunk(const std::string_view id, const std::vector<uint8>& body, const int64 declaredSize = -1)
		{
			PutText(m_bytes, id);
			PutLE(m_bytes, declaredSize < 0 ? body.size() : static_cast<uint64>(declaredSize), 4);
			m_bytes.insert(m_bytes.end(), body.begin(), body.end());
			return *this;
		}

		// A "fmt " chunk; extraBytes > 0 appends an extension size field and padding.
		RiffBytes& format(const uint16 formatId, const uint16 channels, const uint32 rate, const uint16 bits, const int32 extraBytes = 0)
		{
			std::vector<uint8> body;
			const uint32 blockAlign = channels * bits / 8u;
			PutLE(body, formatId, 2);
			PutLE(body, channels, 2);
			PutLE(body, rate, 4);
			PutLE(body, uint64(rate) * blockAlign, 4);
			PutLE(body, blockAlign, 2);
			PutLE(body, bits, 2);
			body.resize(body.size() + static_cast<size_t>(extraBytes));
			return chunk("fmt ", body);
		}

		[[nodiscard]] std::vector<uint8> bytes() const
		{
			std::vector<uint8> result = m_bytes;
			const uint64 riffSize = result.size() - 8;
			for (int32 i = 0; i < 4; ++i)
			{
				result[4 + i] = static_cast<uint8>(riffSize >> (8 * i));
			}
			return result;
		}

	private:
		std::vector<uint8> m_bytes;
	};

	// Interleaved 16-bit samples as the bytes of a data chunk.
	[[nodiscard]] inline std::vector<uint8> Samples16(const std::vector<int16>& samples)
	{
		std::vector<uint8> out;
		for (const int16 s : samples)
		{
			PutLE(out, static_cast<uint16>(s), 2);
		}
		return out;
	}
}
