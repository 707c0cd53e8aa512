#pragma once
#include <memory>
#include "engine/core/geometry/Point.h"
#include "engine/core/text/String.h"

namespace brx
{
	class Image;

	// An animated GIF file written frame by frame; copies share one file, the last one finishes it.
	class AnimatedGIFWriter
	{
	public:
		AnimatedGIFWriter();

		// Opens at once; isOpened tells whether it worked.
		AnimatedGIFWriter(const String& path, const Size& size);

		// Creates the file and writes its header; a writer already open is closed first.
		bool open(const String& path, const Size& size);

		[[nodiscard]] bool isOpened() const;

		// (0, 0) when closed.
		[[nodiscard]] Size imageSize() const;

		// Delay in hundredths of a second. The image must have the opened size.
		bool writeFrame(const Image& image, int32 delay);

		// Finishes the file; false when it was not open or the file did not take every byte.
		bool close();

		// Every frame is written whole (default) or only its changed pixels.
		void setFullFrames(bool fullFrames);

		void setDither(bool dither);

		class CAnimatedGIFWriter;

	private:
		std::shared_ptr<CAnimatedGIFWriter> pImpl;
	};
}
