/*
 * Reader and writer helpers shared by the image codecs, plus a per-thread record of why the last
 * decode was refused. The refuse functions overwrite that record, and LastImageRefusal reads it
 * back until ClearImageRefusal resets it.
 */
#include "engine/data/image/CodecIO.h"
#include <algorithm>
#include <cwchar>
#include <iterator>
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::detail
{
	Array<uint8> ReadToEnd(IReader& reader)
	{
		const int64 size = BytesLeft(reader);
		Array<uint8> data(static_cast<size_t>(size));
		const int64 read = (size > 0) ? reader.read(data.data(), size) : 0;
		// The clamp keeps the array within 0..size when the read returns a negative count or more
		// than was asked.
		data.resize(static_cast<size_t>(std::clamp<int64>(read, 0, size)));
		return data;
	}

	int64 BytesLeft(const IReader& reader)
	{
		return std::max<int64>(0, reader.size() - reader.getPos());
	}

	bool WriteAll(IWriter& writer, const void* data, const size_t size)
	{
		// A zero-length write succeeds without calling the writer at all.
		return size == 0 || writer.write(data, size) == size;
	}

	namespace
	{
		// Plain data, so each thread's copy needs no destructor of its own.
		struct RefusalNote
		{
			ImageRefusal kind;

			wchar_t detail[128];
		};

		// Zero-initialised, so each thread starts with kind None until a decoder refuses.
		thread_local RefusalNote LastRefusal{};

		void Note(const ImageRefusal kind, const wchar_t* decoder, const String& detail)
		{
			const String text = String(decoder) + L": " + detail;
			// One slot is kept for the terminator, so longer text is cut to 127 characters.
			const size_t length = std::min(text.size(), std::size(LastRefusal.detail) - 1);
			LastRefusal.kind = kind;
			std::wmemcpy(LastRefusal.detail, text.data(), length);
			LastRefusal.detail[length] = L'\0';
		}
	}

	void RefuseDamagedImage(const wchar_t* decoder, const String& detail)
	{
		Note(ImageRefusal::Damaged, decoder, detail);
	}

	void RefuseUnsupportedImage(const wchar_t* decoder, const String& detail)
	{
		Note(ImageRefusal::Unsupported, decoder, detail);
	}

	ImageRefusal LastImageRefusal(String* detail)
	{
		if (detail)
		{
			*detail = LastRefusal.detail;
		}
		return LastRefusal.kind;
	}

	void ClearImageRefusal() noexcept
	{
		LastRefusal = {};
	}
}
