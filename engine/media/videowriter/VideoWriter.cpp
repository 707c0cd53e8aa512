/*
 * Implements VideoWriter as a forwarder to a shared CVideoWriter, which sends codecs 0 to 6 to
 * CAVIWriter and the rest to CMFWriter, together with the pixel helpers both back ends use to pack
 * an Image into their buffers.
 */
#include "engine/media/videowriter/VideoWriter.h"
#include "engine/media/videowriter/CVideoWriter.h"
#include <cstring>

namespace brx
{
	namespace detail
	{
		int32 VideoDIBStride(const int32 width)
		{
			// Bits per row are rounded up to a multiple of 32 and turned into bytes: width 10
			// gives 240 bits, 256 after rounding, so 32 bytes.
			return ((width * 24 + 31) & ~31) / 8;
		}

		uint32 VideoBitRate(const VideoFrameRate& frameRate, const int32 width, const int32 height)
		{
			// The integer division keeps whole frames: rate 30000 over scale 1001 gives 29, and 60
			// over 1 at 640 by 480 gives 18,432,000.
			const uint32 framesPerSecond = frameRate.scale ? frameRate.rate / frameRate.scale : 0;
			return framesPerSecond * static_cast<uint32>(height) * static_cast<uint32>(width);
		}

		void PackVideoDIB(const Image& image, const int32 stride, uint8* target)
		{
			const int32 h = image.height();
			for (int32 y = 0; y < h; ++y)
			{
				const Color* source = image[y];
				// Image row y lands at row h - 1 - y of the target, so the top row ends up last in
				// the buffer.
				uint8* row = target + static_cast<size_t>(h - 1 - y) * stride;
				for (int32 x = 0; x < image.width(); ++x)
				{
					row[3 * x + 0] = source[x].b;
					row[3 * x + 1] = source[x].g;
					row[3 * x + 2] = source[x].r;
				}
			}
		}

		void PackVideoRGB32(const Image& image, const bool bottomUp, uint8* target)
		{
			const int32 w = image.width(), h = image.height();
			for (int32 i = 0; i < h; ++i)
			{
				const Color* source = image[bottomUp ? h - 1 - i : i];
				uint8* row = target + static_cast<size_t>(i) * w * 4;
				for (int32 x = 0; x < w; ++x)
				{
					row[4 * x + 0] = source[x].b;
					row[4 * x + 1] = source[x].g;
					row[4 * x + 2] = source[x].r;
					row[4 * x + 3] = 0;
				}
			}
		}
	}

	VideoWriter::VideoWriter()
		: pImpl(std::make_shared<CVideoWriter>())
	{
	}

	bool VideoWriter::open(const String& path, const Size& size, const VideoCodec codec, const VideoFrameRate& frameRate)
	{
		return pImpl->open(path, size, codec, frameRate);
	}

	bool VideoWriter::close()
	{
		return pImpl->close();
	}

	bool VideoWriter::isOpened() const
	{
		return pImpl->isOpened();
	}

	Size VideoWriter::size() const
	{
		return pImpl->size();
	}

	bool VideoWriter::writeFrame(const Image& image)
	{
		return pImpl->writeFrame(image);
	}

	VideoWriter::CVideoWriter::~CVideoWriter()
	{
		m_mf.reset();
		m_avi.reset();
	}

	bool VideoWriter::CVideoWriter::open(const String& path, const Size& size, const VideoCodec codec, const VideoFrameRate& frameRate)
	{
		// The file open so far is finished, then both back ends are dropped so the new codec
		// starts from a fresh one.
		close();
		m_mf.reset();
		m_avi.reset();
		const int32 value = static_cast<int32>(codec);
		// The range matches the enum's MSVideo1_40 to UncompressedDIB; any other value, also one
		// outside the enum, goes to Media Foundation, which encodes it as H.264.
		if (0 <= value && value <= 6)
		{
			m_avi = std::make_unique<CAVIWriter>();
			return m_avi->open(path, size, codec, frameRate);
		}
		m_mf = std::make_unique<CMFWriter>();
		return m_mf->open(path, size, codec, frameRate);
	}

	bool VideoWriter::CVideoWriter::close()
	{
		if (m_avi)
		{
			return m_avi->close();
		}
		return m_mf ? m_mf->close() : false;
	}

	bool VideoWriter::CVideoWriter::isOpened() const
	{
		if (m_avi)
		{
			return m_avi->isOpened();
		}
		return m_mf ? m_mf->isOpened() : false;
	}

	Size VideoWriter::CVideoWriter::size() const
	{
		if (m_avi)
		{
			return m_avi->size();
		}
		return m_mf ? m_mf->size() : Size(0, 0);
	}

	bool VideoWriter::CVideoWriter::writeFrame(const Image& image)
	{
		if (m_avi)
		{
			return m_avi->writeFrame(image);
		}
		return m_mf ? m_mf->writeFrame(image) : false;
	}
}
