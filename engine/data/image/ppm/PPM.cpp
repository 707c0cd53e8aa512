#include "engine/data/image/ppm/PPM.h"
#include <cstdio>
#include <memory>
#include <string>
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::ppmIO
{
	namespace
	{
		constexpr int64 MaxStreamSize = 0x8000000;

		struct FileCloser
		{
			void operator()(std::FILE* file) const noexcept { std::fclose(file); }
		};

		using File = std::unique_ptr<std::FILE, FileCloser>;

		// One line without its line break; false at the end of the file.
		bool ReadLine(std::FILE* file, std::string& line)
		{
			line.clear();
			int c;
			while ((c = std::fgetc(file)) != EOF && c != '\n')
			{
				line.push_back(static_cast<char>(c));
			}
			return !(c == EOF && line.empty());
		}

		// The next line that is not a comment; empty at the end of the file.
		[[nodiscard]] std::string ReadHeaderLine(std::FILE* file)
		{
			std::string line;
			while (ReadLine(file, line) && !line.empty() && line[0] == '#')
			{
			}
			return line;
		}
	}

	Image DecodeFile(const String& path)
	{
		const File file(::_wfopen(path.c_str(), L"rt"));
		if (!file)
		{
			return {};
		}
		std::string line;
		ReadLine(file.get(), line);
		int width = 0, height = 0;
		if (std::sscanf(ReadHeaderLine(file.get()).c_str(), "%d%d", &width, &height) != 2
			|| width < 1 || width > Image::MaxSize || height < 1 || height > Image::MaxSize)
		{
			return {};
		}
		int maxValue = 0;
		if (std::sscanf(ReadHeaderLine(file.get()).c_str(), "%d", &maxValue) != 1 || maxValue < 1 || maxValue > 255)
		{
			return {};
		}
		Image image(width, height);
		for (Color& pixel : image)
		{
			int r = 0, g = 0, b = 0;
			std::fscanf(file.get(), "%d%d%d", &r, &g, &b);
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

	Image Decode(IReader& reader)
	{
		const int64 size = reader.size() - reader.getPos();
		if (size > MaxStreamSize)
		{
			return {};
		}
		const Array<uint8> data = detail::ReadToEnd(reader);
		if (static_cast<int64>(data.size()) != size)
		{
			return {};
		}
		const String tempPath = FileSystem::CreateTempFile();
		if (tempPath.empty())
		{
			return {};
		}
		bool written;
		{
			BinaryWriter writer(tempPath, OpenMode::Trunc);
			written = writer.isOpened() && detail::WriteAll(writer, data.data(), data.size());
			written = writer.close() && written;
		}
		Image image = written ? DecodeFile(tempPath) : Image();
		FileSystem::Remove(tempPath, false);
		return image;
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
