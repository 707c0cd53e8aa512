/*
 * Decodes WebP into RGBA images and encodes images as lossy or lossless WebP with libwebp. Decode
 * reads the whole stream and asks the library for the features to check the size. It then decodes
 * straight into the image's own pixels. Encode builds a config from a preset, chooses lossless
 * only at quality 100, imports the image's RGBA rows and streams the output to the IWriter through
 * WriteBlock. DecoderOutput and Picture release the library's buffers on every return.
 */
#include "engine/data/image/webp/WebP.h"
#include <algorithm>
#include <cstring>
#include <webp/decode.h>
#include <webp/encode.h>
#include "engine/core/format/Format.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::webpIO
{
	namespace
	{
		// Used only to initialise the config; lossy encodes redo the preset with the caller's
		// quality.
		constexpr float PresetQuality = 75.0f;

		struct DecoderOutput
		{
			WebPDecBuffer* buffer;

			~DecoderOutput() { WebPFreeDecBuffer(buffer); }
		};

		struct Picture
		{
			WebPPicture picture{};

			~Picture() { WebPPictureFree(&picture); }
		};

		// The library's writer callback: custom_ptr carries the IWriter, and returning 0 when it
		// takes fewer bytes makes the encode fail.
		int WriteBlock(const uint8_t* data, const size_t size, const WebPPicture* picture)
		{
			return detail::WriteAll(*static_cast<IWriter*>(picture->custom_ptr), data, size) ? 1 : 0;
		}

		// Speed 1, or any value other than 0, 2 and 3, keeps the preset's method.
		void ApplySpeed(WebPConfig& config, const int32 speed)
		{
			switch (speed)
			{
			case 0:
				config.method = 0;
				break;
			case 2:
				config.method = 6;
				break;
			case 3:
				config.method = 6;
				config.pass = 10;
				break;
			default:
				break;
			}
		}
	}

	Image Decode(IReader& reader)
	{
		constexpr const wchar_t* Name = L"webpIO::Decode()";
		WebPDecoderConfig config;
		if (!WebPInitDecoderConfig(&config))
		{
			detail::RefuseDamagedImage(Name, L"no decoder");
			return {};
		}
		config.output.colorspace = MODE_RGBA;
		config.options.use_threads = 1;
		// A read shorter than the bytes left means the stream is damaged.
		const int64 expected = reader.size() - reader.getPos();
		const Array<uint8> data = detail::ReadToEnd(reader);
		if (static_cast<int64>(data.size()) != expected)
		{
			detail::RefuseDamagedImage(Name, L"short read");
			return {};
		}
		// The features fill config.input with the width and height checked below; an unsupported
		// feature is logged as such, any other status as damage.
		if (const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &config.input); status != VP8_STATUS_OK)
		{
			(status == VP8_STATUS_UNSUPPORTED_FEATURE ? detail::RefuseUnsupportedImage : detail::RefuseDamagedImage)(Name, L"status " + ToString(static_cast<int32>(status)));
			return {};
		}
		// The library takes sides up to 16383: checked before it allocates anything.
		const int width = config.input.width;
		const int height = config.input.height;
		if (width < 1 || width > Image::MaxSize || height < 1 || height > Image::MaxSize)
		{
			(width < 1 || height < 1 ? detail::RefuseDamagedImage : detail::RefuseUnsupportedImage)(Name, ToString(int32{ width }) + L" x " + ToString(int32{ height }));
			return {};
		}
		// Decoded straight into the image: no second copy of the pixels.
		Image image(width, height);
		config.output.is_external_memory = 1;
		config.output.u.RGBA.rgba = image.dataAsUint8();
		config.output.u.RGBA.stride = static_cast<int>(image.stride());
		config.output.u.RGBA.size = image.size_bytes();
		// Declared after the output points at the image, so the decoder's buffer is freed on every
		// return that follows.
		const DecoderOutput output{ &config.output };
		const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
		if (status != VP8_STATUS_OK)
		{
			(status == VP8_STATUS_UNSUPPORTED_FEATURE ? detail::RefuseUnsupportedImage : detail::RefuseDamagedImage)(Name, L"status " + ToString(static_cast<int32>(status)));
			return {};
		}
		return image;
	}

	bool Encode(const Image& image, IWriter& writer, double quality, const int32 speed)
	{
		if (image.isEmpty())
		{
			return false;
		}
		// Out-of-range quality is clamped: 150 becomes 100 and so lossless, and -5 becomes 0; 99.9
		// stays lossy.
		quality = std::clamp(quality, 0.0, 100.0);
		Picture holder;
		WebPPicture& picture = holder.picture;
		WebPConfig config;
		if (!WebPPictureInit(&picture) || !WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, PresetQuality))
		{
			return false;
		}
		picture.width = image.width();
		picture.height = image.height();
		const bool lossless = (quality == 100.0);
		if (lossless)
		{
			picture.use_argb = 1;
			config.lossless = 1;
			// Without this the library rewrites the colour under transparent pixels,
			// and a lossless file would not give back the bytes it was made from.
			config.exact = 1;
		}
		else if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, static_cast<float>(quality)))
		{
			return false;
		}
		config.thread_level = 1;
		// Speed only tunes lossy encodes; lossless keeps the preset's method.
		if (!lossless)
		{
			ApplySpeed(config, speed);
		}
		if (!WebPPictureImportRGBA(&picture, image.dataAsUint8(), static_cast<int>(image.stride())) || !WebPValidateConfig(&config))
		{
			return false;
		}
		// The writer is attached only after import and validation, and bytes reach it only during
		// WebPEncode.
		picture.writer = WriteBlock;
		picture.custom_ptr = &writer;
		return WebPEncode(&config, &picture) != 0;
	}
}
