#pragma once
#include "engine/core/types/Types.h"
#include "engine/core/text/String.h"
#include "engine/data/memory/ByteArray.h"

namespace brx
{
	// Standard-alphabet Base64 with padding and no line breaks. There is no decoder.
	namespace Base64
	{
		[[nodiscard]] String Encode(const ByteArray& bytes);

		[[nodiscard]] String Encode(const void* data, size_t size);
	}
}
