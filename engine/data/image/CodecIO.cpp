#include "engine/data/image/CodecIO.h"
#include <algorithm>
#include "engine/core/logger/Logger.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::detail
{
	Array<uint8> ReadToEnd(IReader& reader)
	{
		const int64 size = BytesLeft(reader);
		Array<uint8> data(static_cast<size_t>(size));
		const int64 read = (size > 0) ? reader.read(data.data(), size) : 0;
		data.resize(static_cast<size_t>(std::clamp<int64>(read, 0, size)));
		return data;
	}

	int64 BytesLeft(const IReader& reader)
	{
		return std::max<int64>(0, reader.size() - reader.getPos());
	}

	bool WriteAll(IWriter& writer, const void* data, const size_t size)
	{
		return size == 0 || writer.write(data, size) == size;
	}

	void LogDamagedImage(const wchar_t* decoder, const String& detail)
	{
		Logger::Write(LogLevel::Fail, String(decoder) + L" : 画像データが壊れているか不足しています（" + detail + L"）。");
	}

	void LogUnsupportedImage(const wchar_t* decoder, const String& detail)
	{
		Logger::Write(LogLevel::Fail, String(decoder) + L" : 対応していない画像形式です（" + detail + L"）。");
	}
}
