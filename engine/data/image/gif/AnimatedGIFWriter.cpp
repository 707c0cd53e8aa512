/*
 * Keeps one GIF file open across calls on top of the gifIO writer functions. open checks the size,
 * truncates the file and writes the header through BeginFile. Each writeFrame hands the image's
 * RGBA bytes to WriteFrame with 8-bit palettes and the current full-frame and dither settings, and
 * close writes the trailer through EndFile and closes the file. The gifIO state points at the
 * member BinaryWriter, so it is reset whenever that writer is closed. The public class forwards to
 * one shared implementation whose destructor closes the file.
 */
#include "engine/data/image/gif/AnimatedGIFWriter.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/image/Image.h"
#include "engine/data/image/gif/GIFWriter.h"

namespace brx
{
	class AnimatedGIFWriter::CAnimatedGIFWriter
	{
	public:
		CAnimatedGIFWriter() = default;

		CAnimatedGIFWriter(const CAnimatedGIFWriter&) = delete;

		CAnimatedGIFWriter& operator=(const CAnimatedGIFWriter&) = delete;

		~CAnimatedGIFWriter()
		{
			close();
		}

		bool open(const String& path, const Size& size)
		{
			// Closing first means a second open finishes the previous file with its trailer before
			// truncating the new one.
			close();
			if (size.x <= 0 || size.y <= 0 || size.x > Image::MaxSize || size.y > Image::MaxSize)
			{
				return false;
			}
			if (!m_writer.open(path, OpenMode::Trunc))
			{
				return false;
			}
			m_state.output = &m_writer;
			m_width = size.x;
			m_height = size.y;
			m_frameCount = 0;
			// Any non-zero delay makes the file loop.
			if (!gifIO::BeginFile(m_state, static_cast<uint32>(m_width), static_cast<uint32>(m_height), 1))
			{
				// Clears the output pointer, so the state no longer refers to the writer being
				// closed.
				m_state = gifIO::GIFWriterState();
				m_writer.close();
				return false;
			}
			m_opened = true;
			return true;
		}

		[[nodiscard]] bool isOpened() const noexcept { return m_opened; }

		[[nodiscard]] Size imageSize() const noexcept { return m_opened ? Size{ m_width, m_height } : Size{ 0, 0 }; }

		bool writeFrame(const Image& image, const int32 delay)
		{
			// Only the opened size is accepted, because the state's previous-frame buffer was
			// sized for it.
			if (!m_opened || image.width() != m_width || image.height() != m_height)
			{
				return false;
			}
			if (!gifIO::WriteFrame(m_state, image.dataAsUint8(), static_cast<uint32>(m_width), static_cast<uint32>(m_height), static_cast<uint32>(delay),
					m_fullFrames ? gifIO::FrameModeFull : gifIO::FrameModeKeep, 8, m_dither))
			{
				return false;
			}
			++m_frameCount;
			return true;
		}

		bool close()
		{
			if (!m_opened)
			{
				return false;
			}
			bool finished = true;
			if (m_state.output)
			{
				finished = gifIO::EndFile(m_state);
			}
			m_state = gifIO::GIFWriterState();
			// close is evaluated first, so the file is closed even when the trailer failed.
			finished = m_writer.close() && finished;
			m_frameCount = 0;
			m_opened = false;
			return finished;
		}

		void setFullFrames(const bool fullFrames) noexcept { m_fullFrames = fullFrames; }

		void setDither(const bool dither) noexcept { m_dither = dither; }

	private:
		BinaryWriter m_writer;

		gifIO::GIFWriterState m_state;

		int32 m_width = 0;

		int32 m_height = 0;

		uint32 m_frameCount = 0;

		bool m_opened = false;

		bool m_fullFrames = true;

		bool m_dither = true;
	};

	AnimatedGIFWriter::AnimatedGIFWriter()
		: pImpl(std::make_shared<CAnimatedGIFWriter>()) {}

	AnimatedGIFWriter::AnimatedGIFWriter(const String& path, const Size& size)
		: AnimatedGIFWriter()
	{
		pImpl->open(path, size);
	}

	bool AnimatedGIFWriter::open(const String& path, const Size& size)
	{
		return pImpl->open(path, size);
	}

	bool AnimatedGIFWriter::isOpened() const
	{
		return pImpl->isOpened();
	}

	Size AnimatedGIFWriter::imageSize() const
	{
		return pImpl->imageSize();
	}

	bool AnimatedGIFWriter::writeFrame(const Image& image, const int32 delay)
	{
		return pImpl->writeFrame(image, delay);
	}

	bool AnimatedGIFWriter::close()
	{
		return pImpl->close();
	}

	void AnimatedGIFWriter::setFullFrames(const bool fullFrames)
	{
		pImpl->setFullFrames(fullFrames);
	}

	void AnimatedGIFWriter::setDither(const bool dither)
	{
		pImpl->setDither(dither);
	}
}
