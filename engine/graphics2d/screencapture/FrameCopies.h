#pragma once
#include "engine/core/geometry/Point.h"
#include "engine/core/types/Types.h"
#include "engine/data/image/Image.h"

namespace brx
{
	// Copies of the back buffer that are read some frames after they are taken, so the frame
	// that takes one does not wait for the GPU to finish it. Frame thread only.
	class FrameCopies
	{
	public:
		// The rows of a copy, readable from any thread until the copy is released.
		struct Pixels
		{
			const uint8* data = nullptr;

			uint32 rowPitch = 0;

			Size size = { 0, 0 };
		};

		enum class Read
		{
			NotYet,
			Ready,
			Failed,
		};

		virtual ~FrameCopies() = default;

		// Copies the frame about to be presented; -1, logged, when it could not.
		[[nodiscard]] virtual int32 copy() = 0;

		// The copy's pixels once the GPU has written them; with wait, waits for them. A failed
		// read is logged, and the copy is still to be released.
		[[nodiscard]] virtual Read read(int32 copy, bool wait, Pixels& pixels) = 0;

		// Ends the reading of a copy, read or not, and keeps its memory for a later copy.
		virtual void release(int32 copy) = 0;
	};

	namespace detail
	{
		// Rows of a mapped texture, rowPitch bytes apart, into an image of that size.
		void CopyMappedRows(const uint8* source, uint32 rowPitch, Image& image);
	}
}
