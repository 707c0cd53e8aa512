/*
 * Writes generated files. Each writer encodes to bytes and hands them to WriteBytes, which creates
 * the parent folders, truncates the file and reports any failure on standard error.
 */
#include "tools/content/Output.h"
#include <cstdio>
#include <vector>
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx::content
{
	bool WriteBytes(const String& path, const void* data, size_t size)
	{
		FileSystem::CreateParentDirectories(path);
		BinaryWriter writer(path, OpenMode::Trunc);
		if (!writer.isOpened() || writer.write(data, size) != size || !writer.close())
		{
			std::fwprintf(stderr, L"brx_content: cannot write %ls\n", path.c_str());
			return false;
		}
		return true;
	}

	bool WritePNG(const String& path, const Image& image)
	{
		const ByteArray bytes = image.encodePNG();
		if (bytes.size() == 0)
		{
			std::fwprintf(stderr, L"brx_content: cannot encode %ls\n", path.c_str());
			return false;
		}
		return WriteBytes(path, bytes.data(), static_cast<size_t>(bytes.size()));
	}

	bool WriteText(const String& path, const std::string& text)
	{
		// Starts with the UTF-8 byte order mark and turns each LF into CRLF. A CR already before
		// an LF is kept, so "\r\n" becomes "\r\r\n".
		std::string bytes = "\xEF\xBB\xBF";
		for (const char c : text)
		{
			if (c == '\n')
			{
				bytes += '\r';
			}
			bytes += c;
		}
		return WriteBytes(path, bytes.data(), bytes.size());
	}

	namespace
	{
		// Writes the value little-endian, low byte first.
		void Put16(std::vector<uint8>& out, uint32 v)
		{
			out.push_back(static_cast<uint8>(v));
			out.push_back(static_cast<uint8>(v >> 8));
		}

		void Put32(std::vector<uint8>& out, uint32 v)
		{
			Put16(out, v & 0xFFFF);
			Put16(out, v >> 16);
		}

		void PutTag(std::vector<uint8>& out, const char* tag)
		{
			out.insert(out.end(), tag, tag + 4);
		}

		// 16-bit stereo PCM RIFF WAVE.
		std::vector<uint8> EncodeWAVE(const Wave& wave)
		{
			const uint32 dataBytes = static_cast<uint32>(wave.size() * sizeof(WaveSample));
			std::vector<uint8> out;
			out.reserve(44 + dataBytes);
			PutTag(out, "RIFF");
			// The RIFF size counts everything after its own 8 bytes: the 44-byte header minus 8,
			// plus the data.
			Put32(out, 36 + dataBytes);
			PutTag(out, "WAVE");
			PutTag(out, "fmt ");
			Put32(out, 16);
			Put16(out, 1);
			Put16(out, 2);
			Put32(out, wave.samplingRate());
			// Byte rate is the sample rate times 4 bytes per stereo frame, so 44100 gives 176400.
			Put32(out, wave.samplingRate() * 4);
			Put16(out, 4);
			Put16(out, 16);
			PutTag(out, "data");
			Put32(out, dataBytes);
			for (const WaveSample& s : wave)
			{
				Put16(out, static_cast<uint16>(s.left));
				Put16(out, static_cast<uint16>(s.right));
			}
			return out;
		}
	}

	bool WriteSound(const String& path, const Wave& wave)
	{
		const std::vector<uint8> bytes = EncodeWAVE(wave);
		return WriteBytes(path, bytes.data(), bytes.size());
	}
}
