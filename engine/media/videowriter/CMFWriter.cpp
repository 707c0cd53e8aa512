/*
 * Encodes frames into a video file through a Media Foundation sink writer, calling the entry
 * points in an MFFunctions table taken from the engine or passed in. open initialises COM and
 * Media Foundation, then initializeSinkWriter creates the writer, adds an output stream in the
 * chosen codec with an RGB32 input type and starts writing. Each writeFrame copies the image into
 * a new buffer and sample stamped with the running time, and close finalises the file and shuts
 * Media Foundation down.
 */
#include "engine/media/videowriter/CVideoWriter.h"
#include <mferror.h>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/media/mf/IBrixMF.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace
	{
		[[nodiscard]] GUID OutputSubtypeOf(const VideoCodec codec)
		{
			switch (codec)
			{
			case VideoCodec::WMV1: return MFVideoFormat_WMV1;
			case VideoCodec::WMV2: return MFVideoFormat_WMV2;
			case VideoCodec::WMV3: return MFVideoFormat_WMV3;
			case VideoCodec::WVC1: return MFVideoFormat_WVC1;
			default: return MFVideoFormat_H264;
			}
		}

		// Packs two 32-bit values into one attribute, high first: a 1920 by 1080 frame becomes
		// (1920 << 32) | 1080.
		[[nodiscard]] UINT64 Pack64(const uint32 high, const uint32 low)
		{
			return (static_cast<UINT64>(high) << 32) | low;
		}
	}

	VideoWriter::CMFWriter::CMFWriter()
	{
		// Without an engine the table stays empty and open refuses.
		if (BrixEngine::Exists())
		{
			BrixEngine::GetMF()->getFunctions(&m_functions);
		}
	}

	VideoWriter::CMFWriter::CMFWriter(const MFFunctions& functions)
		: m_functions(functions)
	{
	}

	VideoWriter::CMFWriter::~CMFWriter()
	{
		close();
		m_writer.reset();
	}

	bool VideoWriter::CMFWriter::open(const String& path, const Size& size, const VideoCodec codec, const VideoFrameRate& frameRate)
	{
		// A zero scale or an empty function table is refused before COM or Media Foundation is
		// touched.
		if (frameRate.scale == 0 || !m_functions.MFStartup)
		{
			return false;
		}
		m_width = size.x;
		m_height = size.y;
		m_rateDenominator = frameRate.scale;
		m_rateNumerator = frameRate.rate;
		m_codec = static_cast<int32>(codec);
		m_bitRate = detail::VideoBitRate(frameRate, m_width, m_height);
		m_outputSubtype = OutputSubtypeOf(codec);
		m_inputSubtype = MFVideoFormat_RGB32;

		// A thread already apartment-threaded gets S_FALSE here, which passes; one initialised
		// multithreaded fails.
		if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
		{
			return false;
		}
		if (FAILED(m_functions.MFStartup(0x20070, MFSTARTUP_FULL)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"failed: MFStartup()");
			return false;
		}
		FileSystem::CreateParentDirectories(path);
		if (FAILED(initializeSinkWriter(path)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"failed: initializeSinkWriter()");
			// Every start-up is paired with one shut-down, also when the file never opened.
			m_functions.MFShutdown();
			return false;
		}
		m_opened = true;
		m_sampleTime = 0;
		UINT64 duration = 0;
		// The duration comes in the 100-nanosecond units Media Foundation uses, and each sample
		// time is a multiple of it.
		m_functions.MFFrameRateToAverageTimePerFrame(m_rateNumerator, m_rateDenominator, &duration);
		m_sampleDuration = static_cast<int64>(duration);
		return true;
	}

	HRESULT VideoWriter::CMFWriter::initializeSinkWriter(const String& path)
	{
		ComPtr<IMFAttributes> attributes;
		HRESULT hr = m_functions.MFCreateAttributes(attributes.put(), 10);
		if (SUCCEEDED(hr))
		{
			hr = attributes->SetUINT32(MF_READWRITE_ENABLE_HARDWARE_TRANSFORMS, 1);
		}
		if (SUCCEEDED(hr))
		{
			// A writer from an earlier open is dropped before the new one is created into
			// m_writer.
			m_writer.reset();
			hr = m_functions.MFCreateSinkWriterFromURL(path.c_str(), nullptr, attributes.get(), m_writer.put());
		}
		const auto setVideoType = [&](IMFMediaType* type, const GUID& subtype, const bool withBitRate)
		{
			HRESULT r = type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
			if (SUCCEEDED(r)) r = type->SetGUID(MF_MT_SUBTYPE, subtype);
			// Only the encoded output type carries the bit rate; the input type describes the
			// RGB32 frames handed in.
			if (SUCCEEDED(r) && withBitRate) r = type->SetUINT32(MF_MT_AVG_BITRATE, m_bitRate);
			if (SUCCEEDED(r)) r = type->SetUINT32(MF_MT_INTERLACE_MODE, MFVideoInterlace_Progressive);
			if (SUCCEEDED(r)) r = type->SetUINT64(MF_MT_FRAME_SIZE, Pack64(static_cast<uint32>(m_width), static_cast<uint32>(m_height)));
			if (SUCCEEDED(r)) r = type->SetUINT64(MF_MT_FRAME_RATE, Pack64(m_rateNumerator, m_rateDenominator));
			if (SUCCEEDED(r)) r = type->SetUINT64(MF_MT_PIXEL_ASPECT_RATIO, Pack64(1, 1));
			return r;
		};
		ComPtr<IMFMediaType> output;
		if (SUCCEEDED(hr)) hr = m_functions.MFCreateMediaType(output.put());
		if (SUCCEEDED(hr)) hr = setVideoType(output.get(), m_outputSubtype, true);
		// AddStream yields the index that the input type and every later WriteSample refer to.
		if (SUCCEEDED(hr)) hr = m_writer->AddStream(output.get(), &m_streamIndex);
		ComPtr<IMFMediaType> input;
		if (SUCCEEDED(hr)) hr = m_functions.MFCreateMediaType(input.put());
		if (SUCCEEDED(hr)) hr = setVideoType(input.get(), m_inputSubtype, false);
		if (SUCCEEDED(hr)) hr = m_writer->SetInputMediaType(m_streamIndex, input.get(), nullptr);
		if (SUCCEEDED(hr)) hr = m_writer->BeginWriting();
		// A writer that did not reach BeginWriting is dropped, so nothing half set up is kept.
		if (FAILED(hr))
		{
			m_writer.reset();
		}
		return hr;
	}

	bool VideoWriter::CMFWriter::close()
	{
		if (!m_opened)
		{
			return false;
		}
		// The flag clears before Finalize, so a second close returns false even when this one
		// failed.
		m_opened = false;
		// A file the writer could not finish is reported: it is not a playable video.
		const HRESULT hr = m_writer->Finalize();
		m_functions.MFShutdown();
		return SUCCEEDED(hr);
	}

	bool VideoWriter::CMFWriter::writeFrame(const Image& image)
	{
		if (!m_opened || image.isEmpty() || image.width() != m_width || image.height() != m_height)
		{
			return false;
		}
		if (!writeSample(image, m_sampleTime, m_sampleDuration))
		{
			return false;
		}
		// Time advances only after a sample was written: with duration d the third written frame
		// starts at 2d, and a failed frame leaves no gap.
		m_sampleTime += m_sampleDuration;
		return true;
	}

	bool VideoWriter::CMFWriter::writeSample(const Image& image, const int64 time, const int64 duration)
	{
		// Four bytes per pixel with no row padding: a 640 by 480 frame is 1,228,800 bytes.
		const DWORD length = static_cast<DWORD>(m_width) * m_height * 4;
		// A buffer for each sample: the sink writer may still hold the last one (its encoder
		// works behind it), and refilling that would change a frame already written.
		ComPtr<IMFMediaBuffer> buffer;
		if (FAILED(m_functions.MFCreateMemoryBuffer(length, buffer.put())))
		{
			return false;
		}
		BYTE* data = nullptr;
		if (FAILED(buffer->Lock(&data, nullptr, nullptr)))
		{
			return false;
		}
		// Only H.264 gets its rows bottom-up; the WMV codecs get them top-down.
		detail::PackVideoRGB32(image, m_codec == static_cast<int32>(VideoCodec::H264), data);
		buffer->Unlock();
		HRESULT hr = buffer->SetCurrentLength(length);
		ComPtr<IMFSample> sample;
		if (SUCCEEDED(hr)) hr = m_functions.MFCreateSample(sample.put());
		if (SUCCEEDED(hr)) hr = sample->AddBuffer(buffer.get());
		if (SUCCEEDED(hr)) hr = sample->SetSampleTime(time);
		if (SUCCEEDED(hr)) hr = sample->SetSampleDuration(duration);
		if (SUCCEEDED(hr)) hr = m_writer->WriteSample(m_streamIndex, sample.get());
		return SUCCEEDED(hr);
	}
}
