/*
 * Checks that the bundled image libraries link and round-trip pixels: libpng and WebP losslessly,
 * libjpeg-turbo within a small tolerance, TIFF with deflate on disk. It also checks OpenJPEG's
 * version and codecs, and that OpenCV resizes and loads cascade files. Gradient supplies the test
 * pictures, and MaxDifference measures how far a lossy decode strays.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <png.h>
#include <jpeglib.h>
#include <turbojpeg.h>
#include <openjpeg.h>
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <tiffio.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include "tests/deps/DepsPaths.h"
#include "tests/support/TempFolder.h"

namespace
{
	// A small picture with smooth gradients, which lossy codecs keep close.
	std::vector<unsigned char> Gradient(int width, int height, int channels)
	{
		// Rows are stored top to bottom with channels interleaved. width and height must both be
		// at least 2, since each is divided by its value minus one.
		std::vector<unsigned char> pixels(static_cast<size_t>(width * height * channels));
		for (int y = 0; y < height; ++y)
		{
			for (int x = 0; x < width; ++x)
			{
				unsigned char* p = &pixels[static_cast<size_t>((y * width + x) * channels)];
				// The red channel runs from 0 at the left to 255 at the right. For example, with
				// width 5, x = 2 gives 2 × 255 / 4 = 127.
				p[0] = static_cast<unsigned char>(x * 255 / (width - 1));
				p[1] = static_cast<unsigned char>(y * 255 / (height - 1));
				p[2] = 128;
				if (channels == 4)
				{
					p[3] = 255;
				}
			}
		}
		return pixels;
	}

	int MaxDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
	{
		int worst = 0;
		for (size_t i = 0; i < a.size() && i < b.size(); ++i)
		{
			worst = std::max(worst, std::abs(a[i] - b[i]));
		}
		// Returns 256 for buffers of different lengths, one above any byte difference, so a size
		// mismatch fails every tolerance.
		return a.size() == b.size() ? worst : 256;
	}
}

TEST(DepsLibpng, WritesAndReadsBackInMemory)
{
	const int width = 5, height = 3;
	std::vector<unsigned char> pixels = Gradient(width, height, 4);
	// Gives the first pixel an alpha of 7. The exact comparison below then shows that alpha
	// survives the round trip.
	pixels[3] = 7;

	png_image image{};
	image.version = PNG_IMAGE_VERSION;
	image.width = width;
	image.height = height;
	image.format = PNG_FORMAT_RGBA;
	png_alloc_size_t size = 0;
	// The first call, with a null buffer, only sets size. The second writes into a buffer of that
	// size.
	ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
	std::vector<unsigned char> encoded(size);
	ASSERT_TRUE(png_image_write_to_memory(&image, encoded.data(), &size, 0, pixels.data(), 0, nullptr));
	png_image_free(&image);

	png_image decoded{};
	decoded.version = PNG_IMAGE_VERSION;
	ASSERT_TRUE(png_image_begin_read_from_memory(&decoded, encoded.data(), size)) << decoded.message;
	EXPECT_EQ(decoded.width, static_cast<png_uint_32>(width));
	decoded.format = PNG_FORMAT_RGBA;
	// PNG_IMAGE_SIZE uses the format just set, so the format has to be set before the buffer is
	// sized.
	std::vector<unsigned char> restored(PNG_IMAGE_SIZE(decoded));
	ASSERT_TRUE(png_image_finish_read(&decoded, nullptr, restored.data(), 0, nullptr)) << decoded.message;
	EXPECT_EQ(restored, pixels);
	EXPECT_GE(png_access_version_number(), 10639u);
}

TEST(DepsLibjpegTurbo, TurboJpegRoundTripAndLibjpegHeader)
{
	const int width = 32, height = 16;
	const std::vector<unsigned char> pixels = Gradient(width, height, 3);

	tjhandle compressor = tjInitCompress();
	ASSERT_NE(compressor, nullptr);
	unsigned char* jpeg = nullptr;
	unsigned long jpegSize = 0;
	// No chroma subsampling and quality 95 keep the gradient within 8 of the original on every
	// channel.
	ASSERT_EQ(tjCompress2(compressor, pixels.data(), width, 0, height, TJPF_RGB, &jpeg, &jpegSize, TJSAMP_444, 95, 0), 0)
		<< tjGetErrorStr2(compressor);
	tjDestroy(compressor);

	tjhandle decompressor = tjInitDecompress();
	ASSERT_NE(decompressor, nullptr);
	std::vector<unsigned char> restored(pixels.size());
	ASSERT_EQ(tjDecompress2(decompressor, jpeg, jpegSize, restored.data(), width, 0, height, TJPF_RGB, 0), 0);
	tjDestroy(decompressor);
	EXPECT_LE(MaxDifference(restored, pixels), 8);

	// The classic API reads the same stream.
	jpeg_decompress_struct info{};
	// The error manager has to be attached before jpeg_create_decompress.
	jpeg_error_mgr errors{};
	info.err = jpeg_std_error(&errors);
	jpeg_create_decompress(&info);
	// Reads straight from the buffer that tjCompress2 allocated, so tjFree must wait until this
	// decoder is destroyed.
	jpeg_mem_src(&info, jpeg, jpegSize);
	ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
	EXPECT_EQ(info.image_width, static_cast<JDIMENSION>(width));
	EXPECT_EQ(info.image_height, static_cast<JDIMENSION>(height));
	EXPECT_EQ(info.num_components, 3);
	jpeg_destroy_decompress(&info);
	tjFree(jpeg);
}

TEST(DepsOpenJpeg, CreatesCodecs)
{
	// Pins the exact OpenJPEG version. Both the J2K and JP2 decoders must then be created and
	// accept the default parameters.
	EXPECT_STREQ(opj_version(), "2.5.0");
	for (OPJ_CODEC_FORMAT format : { OPJ_CODEC_J2K, OPJ_CODEC_JP2 })
	{
		opj_codec_t* decoder = opj_create_decompress(format);
		ASSERT_NE(decoder, nullptr);
		opj_dparameters_t parameters;
		opj_set_default_decoder_parameters(&parameters);
		EXPECT_TRUE(opj_setup_decoder(decoder, &parameters));
		opj_destroy_codec(decoder);
	}
}

TEST(DepsLibwebp, EncodesDecodesAndMuxes)
{
	const int width = 24, height = 12;
	const std::vector<unsigned char> pixels = Gradient(width, height, 4);
	// Pins the exact encoder version reported by libwebp.
	EXPECT_EQ(WebPGetEncoderVersion(), 0x010204);

	uint8_t* encoded = nullptr;
	// The stride is width × 4 bytes, one RGBA row.
	const size_t size = WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &encoded);
	ASSERT_GT(size, 0u);

	int decodedWidth = 0, decodedHeight = 0;
	uint8_t* decoded = WebPDecodeRGBA(encoded, size, &decodedWidth, &decodedHeight);
	ASSERT_NE(decoded, nullptr);
	EXPECT_EQ(decodedWidth, width);
	EXPECT_EQ(decodedHeight, height);
	// Lossless encoding, so every byte, alpha included, must match.
	EXPECT_EQ(std::vector<unsigned char>(decoded, decoded + pixels.size()), pixels);
	WebPFree(decoded);

	const WebPData data{ encoded, size };
	// A copy flag of 0 makes the mux refer to the encoded bytes, so WebPFree(encoded) comes only
	// after the mux and the demuxer are deleted.
	WebPMux* mux = WebPMuxCreate(&data, 0);
	ASSERT_NE(mux, nullptr);
	int muxWidth = 0, muxHeight = 0;
	EXPECT_EQ(WebPMuxGetCanvasSize(mux, &muxWidth, &muxHeight), WEBP_MUX_OK);
	EXPECT_EQ(muxWidth, width);
	WebPMuxDelete(mux);
	WebPDemuxer* demuxer = WebPDemux(&data);
	ASSERT_NE(demuxer, nullptr);
	EXPECT_EQ(WebPDemuxGetI(demuxer, WEBP_FF_CANVAS_HEIGHT), static_cast<uint32_t>(height));
	WebPDemuxDelete(demuxer);
	WebPFree(encoded);
}

TEST(DepsLibtiff, DeflateTiffRoundTripOnDisk)
{
	// Besides the version, the build must have the deflate and JPEG codecs configured.
	EXPECT_NE(std::strstr(TIFFGetVersion(), "4.5.0"), nullptr);
	EXPECT_TRUE(TIFFIsCODECConfigured(COMPRESSION_ADOBE_DEFLATE));
	EXPECT_TRUE(TIFFIsCODECConfigured(COMPRESSION_JPEG));

	const int width = 16, height = 4;
	const std::vector<unsigned char> pixels = Gradient(width, height, 3);
	brx::test::TempFolder folder;
	// The path is wide, so TIFFOpenW is used to open it.
	const std::wstring path = folder / L"picture.tif";

	TIFF* out = TIFFOpenW(path.c_str(), "w");
	ASSERT_NE(out, nullptr);
	TIFFSetField(out, TIFFTAG_IMAGEWIDTH, width);
	TIFFSetField(out, TIFFTAG_IMAGELENGTH, height);
	TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 3);
	TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 8);
	TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
	TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
	TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
	// The whole image is one strip, so each scanline must be written in row order, as the loop
	// does.
	TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, height);
	for (int y = 0; y < height; ++y)
	{
		ASSERT_EQ(TIFFWriteScanline(out, const_cast<unsigned char*>(&pixels[static_cast<size_t>(y * width * 3)]), y, 0), 1);
	}
	TIFFClose(out);

	TIFF* in = TIFFOpenW(path.c_str(), "r");
	ASSERT_NE(in, nullptr);
	uint16_t compression = 0;
	TIFFGetField(in, TIFFTAG_COMPRESSION, &compression);
	EXPECT_EQ(compression, COMPRESSION_ADOBE_DEFLATE);
	std::vector<unsigned char> restored(pixels.size());
	for (int y = 0; y < height; ++y)
	{
		ASSERT_EQ(TIFFReadScanline(in, &restored[static_cast<size_t>(y * width * 3)], y, 0), 1);
	}
	TIFFClose(in);
	EXPECT_EQ(restored, pixels);
}

TEST(DepsOpenCV, ResizesAndLoadsCascades)
{
	cv::Mat image(80, 100, CV_8UC1, cv::Scalar(40));
	cv::rectangle(image, cv::Rect(20, 20, 40, 30), cv::Scalar(200), cv::FILLED);
	cv::Mat half;
	cv::resize(image, half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
	EXPECT_EQ(half.cols, 50);
	EXPECT_EQ(half.rows, 40);
	// The rectangle covers columns 20 to 59 and rows 20 to 49, which becomes columns 10 to 29 and
	// rows 10 to 24 at half size. Row 17, column 20 lies inside and keeps 200, while row 2, column
	// 2 keeps the background 40.
	EXPECT_EQ(half.at<unsigned char>(17, 20), 200);
	EXPECT_EQ(half.at<unsigned char>(2, 2), 40);

	// The data folder's slashes become backslashes, so the backslash-separated cascade names join
	// onto it.
	const std::string data = brx::test::NarrowWindowsPath(BRX_OPENCV_DATA_DIR);
	for (const char* cascade : { "\\haarcascades\\haarcascade_frontalface_default.xml",
			 "\\lbpcascades\\lbpcascade_frontalface_improved.xml" })
	{
		cv::CascadeClassifier classifier;
		ASSERT_TRUE(classifier.load(data + cascade)) << cascade;
		std::vector<cv::Rect> faces;
		classifier.detectMultiScale(image, faces);
		// A flat rectangle holds no face, so neither cascade finds any.
		EXPECT_TRUE(faces.empty());
	}
	cv::CascadeClassifier missing;
	// A missing cascade file makes load return false.
	EXPECT_FALSE(missing.load(data + "\\haarcascades\\no_such_cascade.xml"));
}
