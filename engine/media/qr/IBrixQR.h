#pragma once
#include "engine/core/types/Types.h"
#include "engine/core/types/Optional.h"
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"
#include "engine/media/qr/QR.h"

namespace brx
{
	class IBrixQR
	{
	public:
		virtual ~IBrixQR() = default;

		// The smallest version that holds the text; empty where encodeText gives no image.
		virtual Optional<int32> versionForText(const String& text, QRMode mode, QRErrorCorrection level) = 0;

		virtual Optional<int32> versionForData(const void* data, size_t size, QRErrorCorrection level) = 0;

		// One pixel per module, no quiet zone; empty on any failure.
		virtual Image encodeText(const String& text, QRMode mode, QRErrorCorrection level, const Optional<int32>& version) = 0;

		virtual Image encodeData(const void* data, size_t size, QRErrorCorrection level, const Optional<int32>& version) = 0;

		// Reads the first code found; false (result untouched) when none can be read.
		virtual bool decode(const Image& image, QRData& result) = 0;
	};
}
