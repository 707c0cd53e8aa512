#include "engine/data/image/ppm/PPM.h"
#include <cstdio>
#include <cstring>
#include <string>
#include "engine/core/format/Format.h"
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::ppmIO
{
	namespace
	{
		constexpr int64 MaxStreamSize = 0x8000000;

		// The text of a file read front to back, line by line or value by value.
		class Text
		{
		public:
			Text(const uint8* data, const size_t size) noexcept
				: m_pos(data), m_end(data + size) {}

			// One line without its line break (nor the carriage return before it); false at the end.
			bool readLine(std::string& line)
			{
				line.clear();
				if (m_pos == m_end)
				{
					return false;
				}
				while (m_pos != m_end && *m_pos != '\n')
				{
					line.push_back(static_cast<char>(*m_pos++));
				}
				if (m_pos != m_end)
				{
					++m_pos;
				}
				if (!line.empty() && line.back() == '\r')
				{
					line.pop_back();
				}
				return true;
			}

			// The next line that is not a comment; empty at the end.
			[[nodiscard]] std::string readHeaderLine()
			{
				std::string line;
				while (readLine(line) && !line.empty() && line[0] == '#')
				{
				}
				return line;
			}

			// A decimal integer after white space, as the C library's "%d" reads it; false when
			// the text ends or the next characters are not a number.
			bool readInt(int32& value) noexcept
			{
				while (m_pos != m_end && IsSpace(*m_pos))
				{
					++m_pos;
				}
				const uint8* p = m_pos;
				const bool negative = (p != m_end && *p == '-');
				if (p != m_end && (*p == '-' || *p == '+'))
				{
					++p;
				}
				if (p == m_end || *p < '0' || *p > '9')
				{
					return false;
				}
				uint32 magnitude = 0;
				for (; p != m_end && *p >= '0' && *p <= '9'; ++p)
				{
					magnitude = magnitude * 10 + (*p - '0');
				}
				m_pos = p;
				value = static_cast<int32>(negative ? 0u - magnitude : magnitude);
				return true;
			}

			[[nodiscard]] size_t left() const noexcept { return static_cast<size_t>(m_end - m_pos); }

		private:
			[[nodiscard]] static bool IsSpace(const uint8 c) noexcept
			{
				return c == ' ' || (c >= '\t' && c <= '\r');
			}

			const uint8* m_pos;

			const uint8* m_end;
		};

		constexpr const wchar_t* Name = L"ppmIO::Decode()";

		// The magic is not what decides how the text is read, but when reading fails, a
		// magic of another of the family's kinds (binary samples, grey, bitmaps) says why.
		void LogRefusal(const Array<uint8>& data, const String& reason)
		{
			const bool otherKind = data.size() >= 2 && data[0] == 'P' && data[1] != 0 && std::strchr("124567", data[1]);
			if (otherKind)
			{
				detail::RefuseUnsupportedImage(Name, String(L"P") + static_cast<wchar_t>(data[1]));
			}
			else
			{
				detail::RefuseDamagedImage(Name, reason);
			}
		}

		[[nodiscard]] Image Parse(const Array<uint8>& data)
		{
			Text text(data.data(), data.size());
			std::string line;
			text.readLine(line);
			int width = 0, height = 0;
			if (std::sscanf(text.readHeaderLine().c_str(), "%d%d", &width, &height) != 2 || width < 1 || height < 1)
			{
				LogRefusal(data, L"size");
				return {};
			}
			if (width > Image::MaxSize || height > Image::MaxSize)
			{
				detail::RefuseUnsupportedImage(Name, ToString(int32{ width }) + L" x " + ToString(int32{ height }));
				return {};
			}
			int maxValue = 0;
			if (std::sscanf(text.readHeaderLine().c_str(), "%d", &maxValue) != 1 || maxValue < 1)
			{
				LogRefusal(data, L"maximum value");
				return {};
			}
			// Samples of two bytes are valid but not read.
			if (maxValue > 255)
			{
				detail::RefuseUnsupportedImage(Name, L"maximum value " + ToString(int32{ maxValue }));
				return {};
			}
			// Every sample takes a digit and a separator: a header alone costs no pixel memory.
			const size_t samples = static_cast<size_t>(width) * height * 3;
			if (text.left() < samples * 2 - 1)
			{
				LogRefusal(data, L"samples");
				return {};
			}
			Image image(width, height);
			for (Color& pixel : image)
			{
				int32 r = 0, g = 0, b = 0;
				if (!text.readInt(r) || !text.readInt(g) || !text.readInt(b))
				{
					LogRefusal(data, L"samples");
					return {};
				}
				if (maxValue == 255)
				{
					pixel = Color(static_cast<uint8>(r), static_cast<uint8>(g), static_cast<uint8>(b), 255);
				}
				else
				{
					const double m = maxValue;
					pixel = Color(ColorF(r / m, g / m, b / m, 1.0));
				}
			}
			return image;
		}
	}

	Image DecodeFile(const String& path)
	{
		BinaryReader reader(path);
		if (!reader.isOpened())
		{
			detail::RefuseDamagedImage(L"ppmIO::DecodeFile()", L"cannot open \"" + path + L"\"");
			return {};
		}
		return Decode(reader);
	}

	Image Decode(IReader& reader)
	{
		const int64 size = detail::BytesLeft(reader);
		if (size > MaxStreamSize)
		{
			detail::RefuseUnsupportedImage(Name, ToString(size) + L" bytes");
			return {};
		}
		const Array<uint8> data = detail::ReadToEnd(reader);
		if (static_cast<int64>(data.size()) != size)
		{
			detail::RefuseDamagedImage(Name, L"short read");
			return {};
		}
		return Parse(data);
	}

	bool Encode(const Image& image, IWriter& writer)
	{
		std::string text = "P3\n" + std::to_string(image.width()) + " " + std::to_string(image.height()) + "\n255\n";
		text.reserve(text.size() + image.num_pixels() * 12);
		char line[16];
		for (const Color& pixel : image)
		{
			const int length = std::snprintf(line, sizeof(line), "%d %d %d\n", pixel.r, pixel.g, pixel.b);
			text.append(line, static_cast<size_t>(length));
		}
		return detail::WriteAll(writer, text.data(), text.size());
	}
}
