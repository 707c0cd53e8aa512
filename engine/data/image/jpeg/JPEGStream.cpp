#include "engine/data/image/jpeg/JPEGStream.h"
#include <algorithm>
#include <string_view>

namespace brx::jpegIO
{
	namespace
	{
		constexpr uint8 MarkerByte = 0xFF;

		constexpr uint8 EndOfImage = 0xD9;

		constexpr uint8 StartOfScan = 0xDA;

		constexpr uint8 JFIFSegment = 0xE0;

		constexpr uint8 AdobeSegment = 0xEE;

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

		// SOF9 to SOF15.
		[[nodiscard]] constexpr bool IsArithmetic(const uint8 marker) noexcept
		{
			return IsFrame(marker) && marker >= 0xC9;
		}

		// Where a scan header (from its length field, `size` bytes of it) holds Ss, Se and
		// Ah/Al, or 0 when it is too short to hold them.
		[[nodiscard]] size_t ScanParameters(const uint8* segment, const size_t size) noexcept
		{
			if (size < 3)
			{
				return 0;
			}
			const size_t at = 3 + 2 * static_cast<size_t>(segment[2]);
			return (size >= at + 3) ? at : 0;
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
				m_arithmetic = IsArithmetic(marker);
				m_components.clear();
				for (size_t i = 8; m_framed && i < size && i < 8 + 3 * static_cast<size_t>(segment[7]); i += 3)
				{
					m_components.push_back({ segment[i], 0 });
				}
			}

			void scan(const uint8* segment, const size_t size)
			{
				const size_t bands = ScanParameters(segment, size);
				if (bands == 0)
				{
					return;
				}
				const size_t count = segment[2];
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

			[[nodiscard]] bool sequential() const noexcept
			{
				return m_framed && !m_progressive;
			}

			[[nodiscard]] size_t components() const noexcept
			{
				return m_components.size();
			}

			// Arithmetic-coded scans that end early read on as zeros without a word, so no
			// count of their headers shows them whole.
			[[nodiscard]] bool complete() const noexcept
			{
				return m_framed && !m_arithmetic && !m_components.empty()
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

			bool m_arithmetic = false;

			Array<Component> m_components;
		};

		// Where the library warns about a header value and reads on as if the file held
		// another, that other value is written in its place, so that the library's first
		// warning, the only one it reports, is left for the scans. Each takes the segment
		// from its length field, `size` bytes of it.
		[[nodiscard]] bool Holds(const uint8* segment, const size_t size, const std::string_view name) noexcept
		{
			return size >= 2 + name.size() && std::equal(name.begin(), name.end(), segment + 2);
		}

		// A JFIF major version other than 1 changes nothing the library reads.
		void SetJFIFVersion(uint8* segment, const size_t size) noexcept
		{
			if (size >= 16 && Holds(segment, size, std::string_view("JFIF\0", 5)))
			{
				segment[7] = 1;
			}
		}

		// A sequential scan is read whole whatever its band and bit positions say.
		void SetSequentialScanParameters(uint8* segment, const size_t size) noexcept
		{
			const size_t bands = ScanParameters(segment, size);
			if (bands != 0)
			{
				segment[bands] = 0;
				segment[bands + 1] = 63;
				segment[bands + 2] = 0;
			}
		}

		// An unknown colour transform code reads as YCbCr for three components, YCCK for four.
		void SetAdobeTransform(uint8& transform, const size_t components) noexcept
		{
			if (components == 3 && transform > 1)
			{
				transform = 1;
			}
			else if (components == 4 && transform != 0 && transform != 2)
			{
				transform = 2;
			}
		}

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

		// Zero bytes at the end of the stream, less the one that stuffs an FF data byte.
		[[nodiscard]] size_t ZerosAtEnd(const Array<uint8>& out) noexcept
		{
			const auto zeros = static_cast<size_t>(std::find_if(out.rbegin(), out.rend(), [](const uint8 b) { return b != 0x00; }) - out.rbegin());
			return (zeros > 0 && zeros < out.size() && out[out.size() - zeros - 1] == MarkerByte) ? zeros - 1 : zeros;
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
		// Where each Adobe segment's transform code lies in `out`: the frame, which says what
		// the code should be, comes later.
		Array<size_t> transforms;
		// Where the last scan's entropy data ends in `out`.
		size_t scanDataEnd = 0;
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
				const size_t size = end - pos - 2;
				const size_t at = out.size() + 2;
				if (IsFrame(marker))
				{
					coverage.frame(marker, data.data() + pos + 2, size);
				}
				if (marker == StartOfScan)
				{
					coverage.scan(data.data() + pos + 2, size);
					const size_t dataEnd = EntropyEnd(data, end);
					Append(out, data, pos, dataEnd);
					pos = dataEnd;
					scanDataEnd = out.size();
					if (coverage.sequential())
					{
						SetSequentialScanParameters(out.data() + at, size);
					}
				}
				else
				{
					Append(out, data, pos, end);
					pos = end;
					if (marker == JFIFSegment)
					{
						SetJFIFVersion(out.data() + at, size);
					}
					else if (marker == AdobeSegment && size >= 14 && Holds(out.data() + at, size, "Adobe"))
					{
						transforms.push_back(at + 13);
					}
				}
			}
		}
		for (const size_t transform : transforms)
		{
			SetAdobeTransform(out[transform], coverage.components());
		}
		// A file that stops after scans that read everything lacks only its end marker;
		// one whose scans stop short of that is cut. So is one whose last scan ends in a
		// run of zeros: a zero-filled tail reads as scan data, and where it happens to finish
		// the picture the library has nothing to warn about. A single zero may be the
		// picture's own last byte, so the run takes two.
		const bool ownEnd = prepared.whole;
		const bool zeroFilled = !ownEnd && scanDataEnd == out.size() && ZerosAtEnd(out) >= 2;
		prepared.whole = ownEnd || (coverage.complete() && !zeroFilled);
		if (!prepared.whole)
		{
			return prepared;
		}
		// Zeros are padding only before the file's own end marker.
		prepared.zerosBeforeEnd = ownEnd ? ZerosAtEnd(out) : 0;
		out.push_back(MarkerByte);
		out.push_back(EndOfImage);
		return prepared;
	}
}
