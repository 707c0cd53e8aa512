/*
 * Copies a mapped texture's rows into an image, dropping any padding that the source row pitch
 * adds past each image row.
 */
#include "engine/graphics2d/screencapture/FrameCopies.h"
#include <cstring>

namespace brx::detail
{
	void CopyMappedRows(const uint8* source, const uint32 rowPitch, Image& image)
	{
		const size_t rowBytes = image.stride();
		uint8* const target = image.dataAsUint8();
		// Equal pitch means no padding, so one memcpy covers every row.
		if (rowPitch == rowBytes)
		{
			std::memcpy(target, source, rowBytes * image.height());
			return;
		}
		for (int32 y = 0; y < image.height(); ++y)
		{
			std::memcpy(target + rowBytes * y, source + static_cast<size_t>(rowPitch) * y, rowBytes);
		}
	}
}
