#pragma once
#include <memory>
#include "engine/core/types/Types.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"

namespace brx
{
	enum class VideoCodec : int32
	{
		MSVideo1_40 = 0,
		MSVideo1_60 = 1,
		MSVideo1_80 = 2,
		MSVideo1_100 = 3,
		IYUV = 4,
		Cinepak = 5,
		UncompressedDIB = 6,
		H264 = 7,
		WMV1 = 8,
		WMV2 = 9,
		WMV3 = 10,
		WVC1 = 11,
	};

	// Frames per second = rate / scale.
	struct VideoFrameRate
	{
		uint32 scale = 1;

		uint32 rate = 60;
	};

	// Writes frames of one size to a video file: codecs 0 to 6 to AVI, 7 to 11 through
	// the Media Foundation sink writer. Copies share one writer.
	class VideoWriter
	{
	public:
		VideoWriter();

		bool open(const String& path, const Size& size, VideoCodec codec, const VideoFrameRate& frameRate);

		// True only when a file was open.
		bool close();

		[[nodiscard]] bool isOpened() const;

		// The size of the last open, also after close; (0, 0) before any.
		[[nodiscard]] Size size() const;

		bool writeFrame(const Image& image);

		class CVideoWriter;

		class CAVIWriter;

		class CMFWriter;

	private:
		std::shared_ptr<CVideoWriter> pImpl;
	};

	namespace detail
	{
		// A 24-bit DIB row, rounded up to four bytes.
		[[nodiscard]] int32 VideoDIBStride(int32 width);

		// Bits per second asked of the encoder: whole frames per second times the pixel count.
		[[nodiscard]] uint32 VideoBitRate(const VideoFrameRate& frameRate, int32 width, int32 height);

		// Bottom-up 24-bit BGR rows of stride bytes; padding bytes are left as they are.
		void PackVideoDIB(const Image& image, int32 stride, uint8* target);

		// One 32-bit word (red << 16) | (green << 8) | blue per pixel, rows bottom-up or top-down.
		void PackVideoRGB32(const Image& image, bool bottomUp, uint8* target);
	}
}
