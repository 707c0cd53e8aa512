/*
 * Checks the video writer end to end: pure helpers for DIB row stride, bit rate and pixel packing,
 * then real writes that are read back through the platform's AVI reader. Frame makes deterministic
 * test images and ReadAvi returns a stream's header, format and per-frame bytes, so each writing
 * test compares what it wrote with what the platform reads. The Media Foundation tests need a
 * ready MFEngine before the engine's MF component hands out its function table. The last test
 * swaps that table's sink-writer factory for one that returns a HoldingSinkWriter through the
 * HoldingSink global, which must be set before open and cleared afterwards.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <vfw.h>
#include <set>
#include <vector>
#include "engine/data/filesystem/FileSystem.h"
#include "engine/media/mf/MFFunctions.h"
#include "engine/media/videowriter/CVideoWriter.h"
#include "engine/media/videowriter/VideoWriter.h"
#include "tests/media/support/MFEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	namespace
	{
		// A frame whose every pixel differs from its neighbours and from the next frame's.
		[[nodiscard]] Image Frame(const int32 w, const int32 h, const int32 n)
		{
			Image image(w, h);
			for (int32 y = 0; y < h; ++y)
			{
				for (int32 x = 0; x < w; ++x)
				{
					// Red grows by 40 with x, green by 60 with y, and blue falls by 10 per frame
					// index n, each wrapped to a byte: in frame 1, pixel (1, 2) is (41, 121, 190).
					image(x, y) = Color(static_cast<uint8>(x * 40 + n), static_cast<uint8>(y * 60 + n), static_cast<uint8>(200 - n * 10), 255);
				}
			}
			return image;
		}

		// All fields start at zero or false, so a file or stream that fails to open yields an
		// empty record with opened false.
		struct AviContents
		{
			bool opened = false;
			int32 frames = 0;
			uint32 scale = 0;
			uint32 rate = 0;
			RECT frame{};
			BITMAPINFOHEADER format{};
			std::vector<std::vector<uint8>> data;
		};

		// Reads the video stream back through the platform's reader.
		[[nodiscard]] AviContents ReadAvi(const String& path)
		{
			AviContents contents;
			::AVIFileInit();
			PAVIFILE file = nullptr;
			// Zero means success; on failure only AVIFileExit runs and the empty record is
			// returned.
			if (::AVIFileOpenW(&file, path.c_str(), OF_READ, nullptr) == 0)
			{
				PAVISTREAM stream = nullptr;
				if (::AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == 0)
				{
					contents.opened = true;
					AVISTREAMINFOW info{};
					::AVIStreamInfoW(stream, &info, sizeof(info));
					// Used below as the number of frames to read.
					contents.frames = static_cast<int32>(info.dwLength);
					contents.scale = info.dwScale;
					contents.rate = info.dwRate;
					contents.frame = info.rcFrame;
					// In-out size: the header's own size is offered as the buffer's capacity.
					LONG formatSize = sizeof(contents.format);
					::AVIStreamReadFormat(stream, 0, &contents.format, &formatSize);
					for (int32 i = 0; i < contents.frames; ++i)
					{
						// Each frame's buffer starts at the format's image size and is shrunk to
						// the bytes actually read, so a short frame shows up as a shorter vector.
						std::vector<uint8> bytes(contents.format.biSizeImage);
						LONG read = 0;
						::AVIStreamRead(stream, i, 1, bytes.data(), static_cast<LONG>(bytes.size()), &read, nullptr);
						bytes.resize(static_cast<size_t>(read));
						contents.data.push_back(bytes);
					}
					::AVIStreamRelease(stream);
				}
				::AVIFileRelease(file);
			}
			::AVIFileExit();
			return contents;
		}
	}

	TEST(VideoWriter, StrideBitRateAndTiming)
	{
		// Each pair is a width and its stride, three bytes per pixel rounded up to a multiple of
		// 4: 5 gives 15 and then 16, and 1280 gives 3840 unchanged.
		const std::pair<int32, int32> strides[] = { { 1, 4 }, { 2, 8 }, { 3, 12 }, { 4, 12 }, { 5, 16 }, { 1280, 3840 } };
		for (const auto& [width, stride] : strides)
		{
			EXPECT_EQ(detail::VideoDIBStride(width), stride) << width;
		}

		// The pair is a frame duration in seconds, here 1/60, and the rate is width × height ×
		// whole frames per second: 1280 × 720 × 60 = 55,296,000.
		EXPECT_EQ(detail::VideoBitRate({ 1, 60 }, 1280, 720), 55'296'000u);
		// Whole frames per second: 29.97 counts as 29.
		EXPECT_EQ(detail::VideoBitRate({ 1001, 30000 }, 100, 10), 29'000u);
		// A zero first element yields a rate of 0.
		EXPECT_EQ(detail::VideoBitRate({ 0, 60 }, 100, 10), 0u);

		// The MF function table is only available once the test engine's Media Foundation part is
		// ready.
		const test::MFEngine engine;
		ASSERT_TRUE(engine.ready());
		MFFunctions mf;
		ASSERT_TRUE(BrixEngine::GetMF()->getFunctions(&mf));
		ASSERT_NE(mf.MFFrameRateToAverageTimePerFrame, nullptr);
		// Durations are in 100-nanosecond units: 10,000,000 / 60 = 166,666.7 becomes 166,667, 1001
		// × 10,000,000 / 30000 = 333,666.7 becomes 333,667, and 25 fps gives exactly 400,000.
		const struct
		{
			UINT32 rate, scale;
			UINT64 duration;
		} timings[] = { { 60, 1, 166'667 }, { 30000, 1001, 333'667 }, { 25, 1, 400'000 } };
		for (const auto& t : timings)
		{
			UINT64 duration = 0;
			ASSERT_TRUE(SUCCEEDED(mf.MFFrameRateToAverageTimePerFrame(t.rate, t.scale, &duration)));
			EXPECT_EQ(duration, t.duration) << t.rate << "/" << t.scale;
		}
	}

	TEST(VideoWriter, PixelPacking)
	{
		const Image image = Frame(2, 2, 0);
		// 32-bit words: blue, green, red, 0 in memory; H.264 rows bottom-up, the others top-down.
		std::vector<uint8> words(16, 0xCC);
		// Bottom-up, the first word is the bottom-left pixel (0, 1); because of the 0xCC fill, the
		// fourth byte's 0 shows it was written.
		detail::PackVideoRGB32(image, true, words.data());
		EXPECT_EQ((std::vector<uint8>(words.begin(), words.begin() + 4)), (std::vector<uint8>{ image(0, 1).b, image(0, 1).g, image(0, 1).r, 0 }));
		// Top-down, the second word is the first row's right pixel (1, 0).
		detail::PackVideoRGB32(image, false, words.data());
		EXPECT_EQ((std::vector<uint8>(words.begin() + 4, words.begin() + 8)), (std::vector<uint8>{ image(1, 0).b, image(1, 0).g, image(1, 0).r, 0 }));

		// A 1 x 1 DIB row is 3 bytes of colour and 1 of padding, which stays as it was.
		std::vector<uint8> dib(4, 0xCC);
		// The stride is passed in; the fourth byte keeping 0xCC shows the packer writes only
		// colour bytes, not padding.
		detail::PackVideoDIB(Frame(1, 1, 7), 4, dib.data());
		const Color c = Frame(1, 1, 7)(0, 0);
		EXPECT_EQ(dib, (std::vector<uint8>{ c.b, c.g, c.r, 0xCC }));
	}

	TEST(VideoWriter, UncompressedAviRoundTrip)
	{
		const test::TempFolder folder;
		// The sub/dir folders do not exist yet, so the open must create them.
		const String path = folder / L"sub/dir/clip.avi";
		VideoWriter writer;
		// A 5 × 3 frame with a duration of 1/30 s, which the reader sees as scale 1 and rate 30.
		ASSERT_TRUE(writer.open(path, { 5, 3 }, VideoCodec::UncompressedDIB, { 1, 30 }));
		EXPECT_TRUE(writer.isOpened());
		EXPECT_EQ(writer.size(), Size(5, 3));
		for (int32 n = 0; n < 3; ++n)
		{
			EXPECT_TRUE(writer.writeFrame(Frame(5, 3, n))) << n;
		}
		// A frame of another size and an empty image are refused and not counted, which leaves 3
		// frames in the file.
		EXPECT_FALSE(writer.writeFrame(Frame(4, 3, 0)));
		EXPECT_FALSE(writer.writeFrame(Image()));
		EXPECT_TRUE(writer.close());

		const AviContents avi = ReadAvi(path);
		ASSERT_TRUE(avi.opened);
		EXPECT_EQ(avi.frames, 3);
		EXPECT_EQ(avi.scale, 1u);
		EXPECT_EQ(avi.rate, 30u);
		EXPECT_EQ(avi.frame.right, 5);
		EXPECT_EQ(avi.frame.bottom, 3);
		EXPECT_EQ(avi.format.biWidth, 5);
		EXPECT_EQ(avi.format.biHeight, 3);
		// 24 bits per pixel matches the 3 colour bytes per pixel of the DIB packing.
		EXPECT_EQ(avi.format.biBitCount, 24);
		ASSERT_EQ(avi.data.size(), 3u);
		for (int32 n = 0; n < 3; ++n)
		{
			const Image frame = Frame(5, 3, n);
			// 3 rows of stride 16 (5 pixels × 3 bytes = 15, padded to 16) make 48 bytes per frame.
			ASSERT_EQ(avi.data[n].size(), 16u * 3) << n;
			for (int32 y = 0; y < 3; ++y)
			{
				for (int32 x = 0; x < 5; ++x)
				{
					// Bottom-up rows of blue, green, red.
					const uint8* p = avi.data[n].data() + (2 - y) * 16 + 3 * x;
					// Row y from the top is stored at row 2 - y, and its bytes run blue, green,
					// red, so Color takes them in reverse.
					EXPECT_EQ((Color(p[2], p[1], p[0], 255)), frame(x, y)) << n << ": " << x << ", " << y;
				}
			}
		}
	}

	TEST(VideoWriter, OpenAndCloseRules)
	{
		const test::TempFolder folder;
		// A writer that was never opened reports size 0 × 0 and refuses both writeFrame and close.
		VideoWriter unopened;
		EXPECT_FALSE(unopened.isOpened());
		EXPECT_EQ(unopened.size(), Size(0, 0));
		EXPECT_FALSE(unopened.writeFrame(Frame(2, 2, 0)));
		EXPECT_FALSE(unopened.close());

		// An old file at the path is replaced.
		const String first = folder / L"first.avi";
		ASSERT_TRUE(test::WriteFileBytes(first, "not a video"));
		VideoWriter writer;
		// The copy is taken before open, yet it sees the open and writes through it, so copies
		// share one writer state.
		VideoWriter copy = writer;
		// The path already holds a text file; the open succeeds and replaces it.
		ASSERT_TRUE(writer.open(first, { 2, 2 }, VideoCodec::UncompressedDIB, { 1, 10 }));
		EXPECT_TRUE(copy.isOpened());
		EXPECT_TRUE(copy.writeFrame(Frame(2, 2, 0)));

		// A second open finishes the first file.
		const String second = folder / L"second.avi";
		ASSERT_TRUE(writer.open(second, { 3, 1 }, VideoCodec::UncompressedDIB, { 1, 10 }));
		// The second open finished first.avi, whose only frame came through the copy.
		EXPECT_EQ(ReadAvi(first).frames, 1);
		EXPECT_TRUE(writer.writeFrame(Frame(3, 1, 0)));
		EXPECT_TRUE(writer.close());
		// A second close returns false, and after closing the writer keeps reporting the size it
		// was last opened with.
		EXPECT_FALSE(writer.close());
		EXPECT_FALSE(writer.isOpened());
		EXPECT_FALSE(writer.writeFrame(Frame(3, 1, 0)));
		EXPECT_EQ(writer.size(), Size(3, 1));
		EXPECT_EQ(ReadAvi(second).frames, 1);

		// A folder at the path is not deleted to make room: the open fails.
		const String folderPath = folder / L"taken.avi";
		ASSERT_TRUE(FileSystem::CreateDirectories(folderPath + L"/"));
		ASSERT_TRUE(test::WriteFileBytes(folderPath + L"/keep.txt", "data"));
		// The open fails, and both the directory and its file are left in place.
		EXPECT_FALSE(writer.open(folderPath, { 2, 2 }, VideoCodec::UncompressedDIB, { 1, 10 }));
		EXPECT_FALSE(writer.isOpened());
		EXPECT_TRUE(test::FileExists(folderPath + L"/keep.txt"));
	}

	// The video library is loaded at the first open; when it cannot be, that open fails
	// and says why, and a later one may still succeed.
	TEST(VideoWriter, OpenFailsWhenTheVideoLibraryIsMissing)
	{
		const test::TempFolder folder;
		const String path = folder / L"clip.avi";
		VideoWriter writer;
		{
			// While this variable names avifil32.dll, the open is expected to fail, create no file
			// and log a message naming that library.
			const test::ScopedVariable missing(L"BRX_TEST_MISSING_LIBRARY", L"avifil32.dll");
			const test::LogCapture log;
			EXPECT_FALSE(writer.open(path, { 2, 2 }, VideoCodec::UncompressedDIB, { 1, 10 }));
			EXPECT_FALSE(writer.isOpened());
			EXPECT_FALSE(test::FileExists(path));
			EXPECT_TRUE(log.contains(L"avifil32.dll が見つかりませんでした。"));
		}
		// Once the variable is gone the same writer opens, so the failed load is not remembered.
		ASSERT_TRUE(writer.open(path, { 2, 2 }, VideoCodec::UncompressedDIB, { 1, 10 }));
		EXPECT_TRUE(writer.writeFrame(Frame(2, 2, 0)));
		EXPECT_TRUE(writer.close());
		EXPECT_EQ(ReadAvi(path).frames, 1);
	}

	// Compressors and the sink writer depend on what the machine offers: a writer that
	// opens must write and finish a readable file; one that cannot says so at open.
	TEST(VideoWriter, CompressedCodecsWriteOrFailAtOpen)
	{
		const test::MFEngine engine;
		ASSERT_TRUE(engine.ready());
		const test::TempFolder folder;
		// Every codec value from 0 to 11 is tried: values from 7 up go through Media Foundation (7
		// to .mp4, the rest to .wmv) and lower values to AVI.
		for (int32 value = 0; value <= 11; ++value)
		{
			SCOPED_TRACE(value);
			test::LogCapture log;
			const bool mf = value >= 7;
			const String path = folder / (L"codec" + String(std::to_wstring(value)) + (mf ? (value == 7 ? L".mp4" : L".wmv") : L".avi"));
			VideoWriter writer;
			const bool opened = writer.open(path, { 64, 48 }, static_cast<VideoCodec>(value), { 1, 30 });
			// Records in the test report which codecs this machine could open, since either
			// outcome passes.
			RecordProperty("codec" + std::to_string(value), opened ? "opens" : "fails at open");
			if (!opened)
			{
				EXPECT_FALSE(writer.isOpened());
				if (mf)
				{
					// A Media Foundation failure at open must log exactly this one line.
					EXPECT_EQ(log.texts(), std::vector<String>{ L"failed: initializeSinkWriter()" });
				}
				continue;
			}
			for (int32 n = 0; n < 5; ++n)
			{
				EXPECT_TRUE(writer.writeFrame(Frame(64, 48, n))) << n;
			}
			EXPECT_TRUE(writer.close());
			// Media Foundation files are only checked for a non-zero size; AVI files are also read
			// back for their 5 frames.
			EXPECT_GT(FileSystem::FileSize(path), 0);
			if (!mf)
			{
				EXPECT_EQ(ReadAvi(path).frames, 5);
			}
		}
	}

	TEST(VideoWriter, MediaFoundationNeedsAFrameRate)
	{
		const test::MFEngine engine;
		ASSERT_TRUE(engine.ready());
		const test::TempFolder folder;
		test::LogCapture log;
		VideoWriter writer;
		// A first element of 0 in the frame duration makes the open fail, and unlike a sink-writer
		// failure nothing is logged.
		EXPECT_FALSE(writer.open(folder / L"x.mp4", { 16, 16 }, VideoCodec::H264, { 0, 60 }));
		EXPECT_FALSE(writer.isOpened());
		EXPECT_TRUE(log.lines().empty());
	}

	// Without the engine's Media Foundation component the writer has no entry points to call.
	TEST(VideoWriter, MediaFoundationCodecsNeedTheEngine)
	{
		const test::TempFolder folder;
		VideoWriter writer;
		// No MFEngine exists here, so the open fails and leaves no file behind.
		EXPECT_FALSE(writer.open(folder / L"x.wmv", { 16, 16 }, VideoCodec::WMV2, { 1, 30 }));
		EXPECT_FALSE(writer.isOpened());
		EXPECT_FALSE(FileSystem::Exists(folder / L"x.wmv"));
	}

	namespace
	{
		// A sink writer that keeps every sample written to it, as the platform's may while
		// its encoder works behind it.
		class HoldingSinkWriter final : public IMFSinkWriter
		{
		public:
			STDMETHODIMP QueryInterface(REFIID iid, void** object) override
			{
				*object = (iid == IID_IUnknown || iid == IID_IMFSinkWriter) ? this : nullptr;
				return *object ? (AddRef(), S_OK) : E_NOINTERFACE;
			}

			// The reference count is only kept, never used to delete: the sink is a stack object
			// that outlives the writer.
			STDMETHODIMP_(ULONG) AddRef() override { return ++references; }

			STDMETHODIMP_(ULONG) Release() override { return --references; }

			STDMETHODIMP AddStream(IMFMediaType*, DWORD* index) override
			{
				*index = 0;
				return S_OK;
			}

			STDMETHODIMP SetInputMediaType(DWORD, IMFMediaType*, IMFAttributes*) override { return S_OK; }

			STDMETHODIMP BeginWriting() override { return S_OK; }

			// Every sample stays alive after the call, so a buffer shared between frames would
			// show up as overwritten by a later frame.
			STDMETHODIMP WriteSample(DWORD, IMFSample* sample) override
			{
				sample->AddRef();
				samples.emplace_back(sample);
				return S_OK;
			}

			STDMETHODIMP SendStreamTick(DWORD, LONGLONG) override { return E_NOTIMPL; }

			STDMETHODIMP PlaceMarker(DWORD, void*) override { return E_NOTIMPL; }

			STDMETHODIMP NotifyEndOfSegment(DWORD) override { return E_NOTIMPL; }

			STDMETHODIMP Flush(DWORD) override { return E_NOTIMPL; }

			// Finalize succeeds so that the writer's close can report success.
			STDMETHODIMP Finalize() override { return S_OK; }

			STDMETHODIMP GetServiceForStream(DWORD, REFGUID, REFIID, void**) override { return E_NOTIMPL; }

			STDMETHODIMP GetStatistics(DWORD, MF_SINK_WRITER_STATISTICS*) override { return E_NOTIMPL; }

			ULONG references = 1;

			std::vector<ComPtr<IMFSample>> samples;
		};

		// The factory is a plain function pointer with no context, so it reaches the sink through
		// this global, which must point at a live sink while a writer opens.
		HoldingSinkWriter* HoldingSink = nullptr;

		HRESULT WINAPI CreateHoldingSinkWriter(LPCWSTR, IMFByteStream*, IMFAttributes*, IMFSinkWriter** writer)
		{
			// Adds a reference for the caller, as a COM out parameter requires, and ignores the
			// URL, byte stream and attributes.
			HoldingSink->AddRef();
			*writer = HoldingSink;
			return S_OK;
		}
	}

	// A frame written while the sink writer still holds the ones before must not change
	// them: each sample carries a buffer of its own with its own frame.
	TEST(VideoWriter, EachSampleOwnsItsFrame)
	{
		const test::MFEngine engine;
		ASSERT_TRUE(engine.ready());
		MFFunctions mf;
		ASSERT_TRUE(BrixEngine::GetMF()->getFunctions(&mf));
		// Only this copy of the function table is changed, so only the writer built from it uses
		// the holding sink.
		mf.MFCreateSinkWriterFromURL = CreateHoldingSinkWriter;
		HoldingSinkWriter sink;
		HoldingSink = &sink;
		const test::TempFolder folder;
		constexpr int32 Frames = 3;
		{
			// The enclosing block ends the writer before the samples are inspected.
			VideoWriter::CMFWriter writer(mf);
			ASSERT_TRUE(writer.open(folder / L"clip.mp4", { 4, 3 }, VideoCodec::H264, { 1, 30 }));
			for (int32 n = 0; n < Frames; ++n)
			{
				ASSERT_TRUE(writer.writeFrame(Frame(4, 3, n))) << n;
			}
			EXPECT_TRUE(writer.close());
		}
		HoldingSink = nullptr;
		ASSERT_EQ(sink.samples.size(), static_cast<size_t>(Frames));
		std::set<IMFMediaBuffer*> buffers;
		for (int32 n = 0; n < Frames; ++n)
		{
			SCOPED_TRACE(n);
			ComPtr<IMFMediaBuffer> buffer;
			ASSERT_TRUE(SUCCEEDED(sink.samples[n]->GetBufferByIndex(0, buffer.put())));
			buffers.insert(buffer.get());
			// 4 × 3 pixels of 4 bytes each, packed bottom-up as the H.264 path does.
			std::vector<uint8> expected(4 * 3 * 4);
			detail::PackVideoRGB32(Frame(4, 3, n), true, expected.data());
			BYTE* data = nullptr;
			DWORD length = 0;
			ASSERT_TRUE(SUCCEEDED(buffer->Lock(&data, nullptr, &length)));
			EXPECT_EQ(std::vector<uint8>(data, data + length), expected);
			buffer->Unlock();
		}
		// Three distinct buffer pointers show that no buffer was reused between frames.
		EXPECT_EQ(buffers.size(), static_cast<size_t>(Frames));
	}
}
