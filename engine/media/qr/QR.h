#pragma once
#include "engine/core/types/Types.h"
#include "engine/core/text/String.h"
#include "engine/core/geometry/Quad.h"
#include "engine/data/memory/ByteArray.h"

namespace brx
{
	enum class QRMode : int32
	{
		Numeric = 0,
		Alnum = 1,
		Binary = 2,
		Kanji = 3,
		Unknown = 4,
	};

	// Passed to the encoder unchanged.
	enum class QRErrorCorrection : int32
	{
		Low = 0,
		Medium = 1,
		Quartile = 2,
		High = 3,
	};

	struct QRData
	{
		// Top-left, top-right, bottom-right, bottom-left of the symbol.
		Quad outline;

		String text;

		ByteArray data;

		QRMode mode = QRMode::Unknown;

		int32 version = 0;

		// The symbol's two-bit format code: 0 M, 1 L, 2 H, 3 Q.
		int32 ecc = 0;
	};
}
