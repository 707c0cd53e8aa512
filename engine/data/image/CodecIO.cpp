#include "engine/data/image/CodecIO.h"
#include <algorithm>
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::detail
{
	Array<uint8> ReadToEnd(IReader& reader)
	{
		const int64 size = std::max<int64>(0, reader.size() - reader.getPos());
		Array<uint8> data(static_cast<size_t>(size));
		const int64 read = (size > 0) ? reader.read(data.data(), size) : 0;
		data.resize(static_cast<size_t>(std::clamp<int64>(read, 0, size)));
		return data;
	}

	bool WriteAll(IWriter& writer, const void* data, const size_t size)
	{
		return size == 0 || writer.write(data, size) == size;
	}
}
