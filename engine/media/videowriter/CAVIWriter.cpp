/*
 * Writes 24-bit frames to an AVI file through the Video for Windows functions. open loads
 * avifil32.dll and initialises the AVI library once per writer, replaces any file at the path,
 * then creates a file, a video stream in it and a compressing stream over that, while release
 * drops them in reverse. writeFrame packs each image into a reused bottom-up buffer and appends
 * it, and the destructor closes before balancing AVIFileInit with AVIFileExit.
 */
#include "engine/media/videowriter/CVideoWriter.h"
#include "engine/core/library/SystemLibrary.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace
	{
		struct CodecFormat
		{
			DWORD fourCC;

			DWORD quality;
		};

		// Maps each AVI codec to the four-character handler and quality the compressor is asked
		// for; UncompressedDIB and any value without a case fall to the 'DIB ' handler with
		// quality 0.
		[[nodiscard]] CodecFormat FormatOf(const VideoCodec codec)
		{
			switch (codec)
			{
			case VideoCodec::MSVideo1_40: return { mmioFOURCC('m', 's', 'v', 'c'), 4000 };
			case VideoCodec::MSVideo1_60: return { mmioFOURCC('m', 's', 'v', 'c'), 6000 };
			case VideoCodec::MSVideo1_80: return { mmioFOURCC('m', 's', 'v', 'c'), 8000 };
			case VideoCodec::MSVideo1_100: return { mmioFOURCC('m', 's', 'v', 'c'), 10000 };
			case VideoCodec::IYUV: return { mmioFOURCC('i', 'y', 'u', 'v'), 0 };
			case VideoCodec::Cinepak: return { mmioFOURCC('c', 'v', 'i', 'd'), 0 };
			default: return { mmioFOURCC('D', 'I', 'B', ' '), 0 };
			}
		}
	}

	VideoWriter::CAVIWriter::~CAVIWriter()
	{
		close();
		if (m_initialized)
		{
			::AVIFileExit();
		}
	}

	void VideoWriter::CAVIWriter::release()
	{
		// The compressing stream wraps m_stream, which lives in m_file, so each is released before
		// what it was made from.
		if (m_compressed)
		{
			::AVIStreamRelease(m_compressed);
			m_compressed = nullptr;
		}
		if (m_stream)
		{
			::AVIStreamRelease(m_stream);
			m_stream = nullptr;
		}
		if (m_file)
		{
			::AVIFileRelease(m_file);
			m_file = nullptr;
		}
	}

	bool VideoWriter::CAVIWriter::open(const String& path, const Size& size, const VideoCodec codec, const VideoFrameRate& frameRate)
	{
		// Any file still open is finished first; the size, stride and rate fields below are set
		// even when a later step fails.
		close();
		const CodecFormat format = FormatOf(codec);
		m_codec = static_cast<int32>(codec);
		m_width = size.x;
		m_height = size.y;
		m_stride = detail::VideoDIBStride(m_width);
		m_scale = frameRate.scale;
		m_rate = frameRate.rate;
		m_frameIndex = 0;

		AVICOMPRESSOPTIONS options{};
		options.fccType = streamtypeVIDEO;
		options.fccHandler = format.fourCC;
		options.dwQuality = format.quality;

		if (!m_initialized)
		{
			if (!detail::LoadSystemLibrary(L"avifil32.dll"))
			{
				return false;
			}
			::AVIFileInit();
			m_initialized = true;
		}

		// Only a file is replaced: a folder at the path is someone's data, and opening fails.
		if (FileSystem::IsDirectory(path))
		{
			return false;
		}
		if (FileSystem::Exists(path))
		{
			FileSystem::Remove(path);
		}
		else
		{
			FileSystem::CreateParentDirectories(path);
		}

		if (::AVIFileOpenW(&m_file, path.c_str(), OF_WRITE | OF_SHARE_DENY_NONE | OF_CREATE, nullptr) != 0)
		{
			m_file = nullptr;
			return false;
		}
		AVISTREAMINFOW info{};
		info.fccType = streamtypeVIDEO;
		info.fccHandler = format.fourCC;
		info.dwScale = m_scale;
		info.dwRate = m_rate;
		info.dwQuality = static_cast<DWORD>(-1);
		::SetRect(&info.rcFrame, 0, 0, m_width, m_height);
		// Each failure from here releases what exists so far and leaves m_opened false.
		if (::AVIFileCreateStreamW(m_file, &m_stream, &info) != 0)
		{
			m_stream = nullptr;
			release();
			return false;
		}
		if (::AVIMakeCompressedStream(&m_compressed, m_stream, &options, nullptr) != AVIERR_OK)
		{
			m_compressed = nullptr;
			release();
			return false;
		}
		BITMAPINFOHEADER header{};
		header.biSize = sizeof(BITMAPINFOHEADER);
		header.biWidth = m_width;
		// A positive height marks the DIB bottom-up, the row order PackVideoDIB writes.
		header.biHeight = m_height;
		header.biPlanes = 1;
		header.biBitCount = 24;
		header.biCompression = BI_RGB;
		header.biSizeImage = static_cast<DWORD>(m_stride) * m_height;
		if (::AVIStreamSetFormat(m_compressed, 0, &header, sizeof(header)) != 0)
		{
			release();
			return false;
		}
		m_opened = true;
		return true;
	}

	bool VideoWriter::CAVIWriter::close()
	{
		if (!m_opened)
		{
			return false;
		}
		release();
		m_opened = false;
		return true;
	}

	bool VideoWriter::CAVIWriter::writeFrame(const Image& image)
	{
		if (!m_opened || image.width() != m_width || image.height() != m_height)
		{
			return false;
		}
		const size_t bytes = static_cast<size_t>(m_stride) * m_height;
		if (m_frame.size() != bytes)
		{
			m_frame.resize(bytes);
		}
		detail::PackVideoDIB(image, m_stride, m_frame.data());
		// The index advances before the write whatever it returns, so the nth call goes to sample
		// n; every frame is marked a key frame.
		const int32 index = m_frameIndex++;
		return ::AVIStreamWrite(m_compressed, index, 1, m_frame.data(), static_cast<LONG>(bytes), AVIIF_KEYFRAME, nullptr, nullptr) == 0;
	}
}
