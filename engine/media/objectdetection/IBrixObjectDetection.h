#pragma once
#include "engine/core/types/Types.h"
#include "engine/core/types/Array.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/data/image/Image.h"

namespace brx
{
	enum class HaarCascade : int32
	{
		// Photographed faces, engine data file 40.
		Face = 0,
		// Drawn faces, engine data file 41.
		FaceAnime = 1,
	};

	class IBrixObjectDetection
	{
	public:
		virtual ~IBrixObjectDetection() = default;

		// The objects found, in the classifier's order; empty when none or on failure.
		virtual Array<Rect> detect(const Image& image, HaarCascade cascade, int32 minNeighbors, const Size& minSize, const Size& maxSize) = 0;
	};
}
