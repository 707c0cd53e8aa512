/*
 * Declares the two back ends of VideoWriter and the class that picks between them: CAVIWriter over
 * Video for Windows, CMFWriter over Media Foundation, and CVideoWriter, which owns at most one of
 * them at a time and forwards every call to it. Neither back end can be copied, since each holds
 * open handles.
 */
#pragma once
#include <windows.h>
#include <vfw.h>
#include <memory>
#include <vector>
#include "engine/media/videowriter/VideoWriter.h"
#include "engine/media/mf/MFFunctions.h"
#include "engine/graphics2d/d3d11/ComPtr.h"

namespace brx
{
	class VideoWriter::CAVIWriter
	{
	public:
		CAVIWriter() = default;

		~CAVIWriter();

		CAVIWriter(const CAVIWriter&) = delete;

		CAVIWriter& operator=(const CAVIWriter&) = delete;

		bool open(const String& path, const Size& size, VideoCodec codec, const VideoFrameRate& frameRate);

		bool close();

		[[nodiscard]] bool isOpened() const { return m_opened; }

		[[nodiscard]] Size size() const { return { m_width, m_height }; }

		bool writeFrame(const Image& image);

	private:
		void release();

		PAVIFILE m_file = nullptr;

		PAVISTREAM m_stream = nullptr;

		PAVISTREAM m_compressed = nullptr;

		int32 m_codec = 0;

		int32 m_width = 0;

		int32 m_height = 0;

		// Bytes per packed 24-bit row, rounded up to four; set by open.
		int32 m_stride = 0;

		// The next sample index to write; each open resets it to 0.
		int32 m_frameIndex = 0;

		// Frames per second are m_rate / m_scale, as in VideoFrameRate.
		uint32 m_scale = 0;

		uint32 m_rate = 0;

		// One frame of packed bottom-up rows, kept between writes.
		std::vector<uint8> m_frame;

		bool m_opened = false;

		// AVIFileInit was called and wants its AVIFileExit.
		bool m_initialized = false;
	};

	class VideoWriter::CMFWriter
	{
	public:
		CMFWriter();

		// Calls these entry points instead of the engine's, so that a test can stand in for some.
		explicit CMFWriter(const MFFunctions& functions);

		~CMFWriter();

		CMFWriter(const CMFWriter&) = delete;

		CMFWriter& operator=(const CMFWriter&) = delete;

		bool open(const String& path, const Size& size, VideoCodec codec, const VideoFrameRate& frameRate);

		// False when nothing was open or the file could not be finished.
		bool close();

		[[nodiscard]] bool isOpened() const { return m_opened; }

		[[nodiscard]] Size size() const { return { m_width, m_height }; }

		bool writeFrame(const Image& image);

	private:
		HRESULT initializeSinkWriter(const String& path);

		bool writeSample(const Image& image, int64 time, int64 duration);

		MFFunctions m_functions;

		uint32 m_rateDenominator = 0;

		uint32 m_rateNumerator = 0;

		// Compared with H264 to choose the row order of each packed frame.
		int32 m_codec = 0;

		int32 m_width = 0;

		int32 m_height = 0;

		uint32 m_bitRate = 0;

		GUID m_outputSubtype{};

		GUID m_inputSubtype{};

		// The stream AddStream returned; every sample is written to it.
		DWORD m_streamIndex = 0;

		ComPtr<IMFSinkWriter> m_writer;

		bool m_opened = false;

		// Start of the next sample in 100-nanosecond units; grows by m_sampleDuration per written
		// frame.
		int64 m_sampleTime = 0;

		int64 m_sampleDuration = 0;
	};

	class VideoWriter::CVideoWriter
	{
	public:
		CVideoWriter() = default;

		~CVideoWriter();

		bool open(const String& path, const Size& size, VideoCodec codec, const VideoFrameRate& frameRate);

		bool close();

		[[nodiscard]] bool isOpened() const;

		[[nodiscard]] Size size() const;

		bool writeFrame(const Image& image);

	private:
		// open sets at most one of these; with neither, each call answers false or (0, 0).
		std::unique_ptr<CAVIWriter> m_avi;

		std::unique_ptr<CMFWriter> m_mf;
	};
}
