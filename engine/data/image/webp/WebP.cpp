#include "engine/data/image/webp/WebP.h"
#include <algorithm>
#include <cstring>
#include <webp/decode.h>
#include <webp/encode.h>
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::webpIO
{
	namespace
	{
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

		int WriteBlock(const uint8_t* data, const size_t size, const WebPPicture* picture)
		{
			return detail::WriteAll(*static_cast<IWriter*>(picture->custom_ptr), data, size) ? 1 : 0;
		}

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
		WebPDecoderConfig config;
		if (!WebPInitDecoderConfig(&config))
		{
			return {};
		}
		config.output.colorspace = MODE_RGBA;
		config.options.use_threads = 1;
		const int64 expected = reader.size() - reader.getPos();
		const Array<uint8> data = detail::ReadToEnd(reader);
		if (static_cast<int64>(data.size()) != expected)
		{
			return {};
		}
		if (WebPGetFeatures(data.data(), data.size(), &config.input) != VP8_STATUS_OK)
		{
			return {};
		}
		const DecoderOutput output{ &config.output };
		if (WebPDecode(data.data(), data.size(), &config) != VP8_STATUS_OK)
		{
			return {};
		}
		const int width = config.output.width;
		const int height = config.output.height;
		if (width > Image::MaxSize || height > Image::MaxSize)
		{
			return {};
		}
		Image image(width, height);
		const WebPRGBABuffer& rgba = config.output.u.RGBA;
		for (int y = 0; y < height; ++y)
		{
			std::memcpy(image[y], rgba.rgba + static_cast<size_t>(y) * rgba.stride, image.stride());
		}
		return image;
	}

	bool Encode(const Image& image, IWriter& writer, double quality, const int32 speed)
	{
		if (image.isEmpty())
		{
			return false;
		}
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
		if (!lossless)
		{
			ApplySpeed(config, speed);
		}
		if (!WebPPictureImportRGBA(&picture, image.dataAsUint8(), static_cast<int>(image.stride())) || !WebPValidateConfig(&config))
		{
			return false;
		}
		picture.writer = WriteBlock;
		picture.custom_ptr = &writer;
		return WebPEncode(&config, &picture) != 0;
	}
}
