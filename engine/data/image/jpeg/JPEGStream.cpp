#include "engine/data/image/jpeg/JPEGStream.h"
#include <algorithm>

namespace brx::jpegIO
{
	namespace
	{
		constexpr uint8 MarkerByte = 0xFF;

		constexpr uint8 EndOfImage = 0xD9;

		constexpr uint8 StartOfScan = 0xDA;

		constexpr uint64 AllCoefficients = ~uint64{ 0 };

		// Markers without a length: TEM, the restart markers and SOI.
		[[nodiscard]] constexpr bool IsStandalone(const uint8 marker) noexcept
		{
			return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
		}

		// SOF0 to SOF15, less DHT, JPG and DAC, which share the range.
		[[nodiscard]] constexpr bool IsFrame(const uint8 marker) noexcept
		{
			return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
		}

		[[nodiscard]] constexpr bool IsProgressive(const uint8 marker) noexcept
		{
			return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
		}

		// Which coefficients of which components the scan headers read to their last bit.
		// A sequential scan reads its components whole; a progressive one reads the band
		// Ss..Se, to the last bit when its Al is 0.
		class Coverage
		{
		public:
			void frame(const uint8 marker, const uint8* segment, const size_t size)
			{
				m_framed = size >= 8;
				m_progressive = IsProgressive(marker);
				m_components.clear();
				for (size_t i = 8; m_framed && i < size && i < 8 + 3 * static_cast<size_t>(segment[7]); i += 3)
				{
					m_components.push_back({ segment[i], 0 });
				}
			}

			void scan(const uint8* segment, const size_t size)
			{
				if (size < 3)
				{
					return;
				}
				const size_t count = segment[2];
				const size_t bands = 3 + 2 * count;
				if (size < bands + 3)
				{
					return;
				}
				const uint32 first = std::min<uint32>(segment[bands], 63);
				const uint32 last = std::min<uint32>(segment[bands + 1], 63);
				const bool lastBit = (segment[bands + 2] & 0x0F) == 0;
				uint64 band = 0;
				for (uint32 k = first; k <= last; ++k)
				{
					band |= uint64{ 1 } << k;
				}
				for (size_t i = 0; i < count; ++i)
				{
					for (Component& component : m_components)
					{
						if (component.id != segment[3 + 2 * i])
						{
							continue;
						}
						if (!m_progressive)
						{
							component.read = AllCoefficients;
						}
						else if (lastBit)
						{
							component.read |= band;
						}
					}
				}
			}

			[[nodiscard]] bool complete() const noexcept
			{
				return m_framed && !m_components.empty()
					&& std::all_of(m_components.begin(), m_components.end(), [](const Component& c) { return c.read == AllCoefficients; });
			}

		private:
			struct Component
			{
				uint8 id;

				uint64 read;
			};

			bool m_framed = false;

			bool m_progressive = false;

			Array<Component> m_components;
		};

		// The position after a scan's entropy data starting at pos: the first byte of the
		// marker (and the fill bytes before it) that ends the scan. Stuffed FF 00 and the
		// restart markers belong to the data.
		[[nodiscard]] size_t EntropyEnd(const Array<uint8>& data, size_t pos) noexcept
		{
			while (pos < data.size())
			{
				if (data[pos] != MarkerByte)
				{
					++pos;
					continue;
				}
				size_t code = pos + 1;
				while (code < data.size() && data[code] == MarkerByte)
				{
					++code;
				}
				if (code < data.size() && data[code] != 0x00 && !(data[code] >= 0xD0 && data[code] <= 0xD7))
				{
					return pos;
				}
				pos = code + 1;
			}
			return data.size();
		}

		void Append(Array<uint8>& out, const Array<uint8>& data, const size_t from, const size_t to)
		{
			out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(from), data.begin() + static_cast<std::ptrdiff_t>(to));
		}
	}

	PreparedStream PrepareStream(const Array<uint8>& data)
	{
		PreparedStream prepared;
		Array<uint8>& out = prepared.bytes;
		out.reserve(data.size() + 2);
		Append(out, data, 0, std::min<size_t>(2, data.size()));
		Coverage coverage;
		size_t pos = 2;
		while (pos + 1 < data.size())
		{
			const uint8 marker = data[pos + 1];
			// Stray bytes, stuffing and fill between segments.
			if (data[pos] != MarkerByte || marker == MarkerByte)
			{
				++pos;
			}
			else if (marker == 0x00)
			{
				pos += 2;
			}
			else if (marker == EndOfImage)
			{
				prepared.whole = true;
				break;
			}
			else if (IsStandalone(marker))
			{
				Append(out, data, pos, pos + 2);
				pos += 2;
			}
			else if (pos + 3 >= data.size())
			{
				break;
			}
			else
			{
				const size_t end = std::min(data.size(), pos + 2 + ((static_cast<size_t>(data[pos + 2]) << 8) | data[pos + 3]));
				if (IsFrame(marker))
				{
					coverage.frame(marker, data.data() + pos + 2, end - pos - 2);
				}
				if (marker == StartOfScan)
				{
					coverage.scan(data.data() + pos + 2, end - pos - 2);
					const size_t dataEnd = EntropyEnd(data, end);
					Append(out, data, pos, dataEnd);
					pos = dataEnd;
				}
				else
				{
					Append(out, data, pos, end);
					pos = end;
				}
			}
		}
		// A file that stops after scans that read everything lacks only its end marker;
		// one whose scans stop short of that is cut.
		prepared.whole = prepared.whole || coverage.complete();
		if (!prepared.whole)
		{
			return prepared;
		}
		for (auto at = out.rbegin(); at != out.rend() && *at == 0x00; ++at)
		{
			++prepared.zerosBeforeEnd;
		}
		out.push_back(MarkerByte);
		out.push_back(EndOfImage);
		return prepared;
	}
}
