#include "engine/data/image/jp2/JPEG2000.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <openjpeg.h>
#include "engine/core/format/Format.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::jp2IO
{
	namespace
	{
		struct CodecDeleter
		{
			void operator()(opj_codec_t* codec) const noexcept { opj_destroy_codec(codec); }
		};

		struct StreamDeleter
		{
			void operator()(opj_stream_t* stream) const noexcept { opj_stream_destroy(stream); }
		};

		struct ImageDeleter
		{
			void operator()(opj_image_t* image) const noexcept { opj_image_destroy(image); }
		};

		using Codec = std::unique_ptr<opj_codec_t, CodecDeleter>;
		using Stream = std::unique_ptr<opj_stream_t, StreamDeleter>;
		using LibraryImage = std::unique_ptr<opj_image_t, ImageDeleter>;

		void Quiet(const char*, void*) {}

		void Silence(opj_codec_t* codec)
		{
			opj_set_info_handler(codec, Quiet, nullptr);
			opj_set_warning_handler(codec, Quiet, nullptr);
			opj_set_error_handler(codec, Quiet, nullptr);
		}

		// A byte buffer the library reads from or writes to through a stream.
		struct MemoryStream
		{
			Array<uint8> data;

			size_t pos = 0;

			// Written streams grow where they are written; read ones end at their data.
			bool output = false;
		};

		// The position never passes the end (Skip and Seek clamp it), so what is left cannot underflow.
		OPJ_SIZE_T Read(void* buffer, const OPJ_SIZE_T size, void* user)
		{
			auto* m = static_cast<MemoryStream*>(user);
			const size_t count = std::min<size_t>(size, m->data.size() - std::min(m->pos, m->data.size()));
			if (count == 0)
			{
				return static_cast<OPJ_SIZE_T>(-1);
			}
			std::memcpy(buffer, m->data.data() + m->pos, count);
			m->pos += count;
			return count;
		}

		OPJ_SIZE_T Write(void* buffer, const OPJ_SIZE_T size, void* user)
		{
			auto* m = static_cast<MemoryStream*>(user);
			if (m->pos + size > m->data.size())
			{
				m->data.resize(m->pos + size);
			}
			std::memcpy(m->data.data() + m->pos, buffer, size);
			m->pos += size;
			return size;
		}

		// Skips within the data; the distance actually moved, -1 when already at an end.
		OPJ_OFF_T Skip(const OPJ_OFF_T offset, void* user)
		{
			auto* m = static_cast<MemoryStream*>(user);
			const int64 from = static_cast<int64>(m->pos);
			if (m->output)
			{
				m->pos = static_cast<size_t>(std::max<int64>(0, from + offset));
				return offset;
			}
			const int64 target = std::clamp<int64>(from + offset, 0, static_cast<int64>(m->data.size()));
			if (target == from && offset != 0)
			{
				return -1;
			}
			m->pos = static_cast<size_t>(target);
			return target - from;
		}

		// A position past the end is the end of the stream, and fails.
		OPJ_BOOL Seek(const OPJ_OFF_T pos, void* user)
		{
			auto* m = static_cast<MemoryStream*>(user);
			if (pos < 0)
			{
				return OPJ_FALSE;
			}
			if (!m->output && static_cast<uint64>(pos) > m->data.size())
			{
				m->pos = m->data.size();
				return OPJ_FALSE;
			}
			m->pos = static_cast<size_t>(pos);
			return OPJ_TRUE;
		}

		[[nodiscard]] Stream MakeStream(MemoryStream& memory, const bool input)
		{
			Stream stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, input ? OPJ_TRUE : OPJ_FALSE));
			if (!stream)
			{
				return stream;
			}
			memory.output = !input;
			opj_stream_set_user_data(stream.get(), &memory, nullptr);
			opj_stream_set_user_data_length(stream.get(), memory.data.size());
			if (input)
			{
				opj_stream_set_read_function(stream.get(), Read);
			}
			else
			{
				opj_stream_set_write_function(stream.get(), Write);
			}
			opj_stream_set_skip_function(stream.get(), Skip);
			opj_stream_set_seek_function(stream.get(), Seek);
			return stream;
		}

		// Grey, grey and alpha, colour, colour and alpha; the library decodes every component
		// a file declares, each a full grid of 32-bit samples.
		constexpr OPJ_UINT32 MaxComponents = 4;

		[[nodiscard]] bool FitsImage(const opj_image_t& image) noexcept
		{
			if (image.numcomps == 0 || image.numcomps > MaxComponents || image.x1 < 1 || image.x1 > Image::MaxSize || image.y1 < 1 || image.y1 > Image::MaxSize)
			{
				return false;
			}
			for (OPJ_UINT32 c = 0; c < image.numcomps; ++c)
			{
				if (image.comps[c].w > Image::MaxSize || image.comps[c].h > Image::MaxSize || image.comps[c].prec > 31)
				{
					return false;
				}
			}
			return true;
		}

		// To 8 bits, rounded to the nearest step for deeper samples.
		[[nodiscard]] uint8 ToByte(const opj_image_comp_t& component, int32 value) noexcept
		{
			const uint32 precision = component.prec;
			if (component.sgnd && precision > 0 && precision < 32)
			{
				value += 1 << (precision - 1);
			}
			if (precision > 8)
			{
				const uint32 shift = precision - 8;
				value = (value >> shift) + ((value >> (shift - 1)) & 1);
				return static_cast<uint8>(std::clamp(value, 0, 255));
			}
			return static_cast<uint8>(value);
		}
	}

	Image Decode(IReader& reader)
	{
		MemoryStream memory{ detail::ReadToEnd(reader) };
		opj_dparameters_t parameters;
		opj_set_default_decoder_parameters(&parameters);
		parameters.decod_format = 1;
		constexpr const wchar_t* Name = L"jp2IO::Decode()";
		const Codec codec(opj_create_decompress(OPJ_CODEC_JP2));
		if (!codec)
		{
			detail::RefuseDamagedImage(Name, L"no decoder");
			return {};
		}
		Silence(codec.get());
		const Stream stream = MakeStream(memory, true);
		opj_image_t* decoded = nullptr;
		if (!stream || !opj_setup_decoder(codec.get(), &parameters) || !opj_read_header(stream.get(), codec.get(), &decoded))
		{
			opj_image_destroy(decoded);
			detail::RefuseDamagedImage(Name, L"header");
			return {};
		}
		const LibraryImage source(decoded);
		// The canvas and every component grid the header declares are checked before the
		// library allocates them.
		if (!FitsImage(*source))
		{
			detail::RefuseUnsupportedImage(Name, ToString(source->numcomps) + L" components, " + ToString(source->x1) + L" x " + ToString(source->y1));
			return {};
		}
		if (!opj_decode(codec.get(), stream.get(), source.get()) || !opj_end_decompress(codec.get(), stream.get()))
		{
			detail::RefuseDamagedImage(Name, L"codestream");
			return {};
		}
		Image image(static_cast<int32>(source->x1), static_cast<int32>(source->y1));
		if (image.isEmpty() || source->numcomps == 0)
		{
			detail::RefuseDamagedImage(Name, L"no components");
			return {};
		}
		// A grey file has one component: it stands for all three channels rather than
		// letting the reads run past the end of the component table.
		const opj_image_comp_t* channels[3];
		for (uint32 c = 0; c < 3; ++c)
		{
			channels[c] = &source->comps[source->numcomps >= 3 ? c : 0];
			if (!channels[c]->data)
			{
				detail::RefuseDamagedImage(Name, L"component " + ToString(c) + L" without samples");
				return {};
			}
		}
		// Each component grid may be smaller than the image or than component 0's grid.
		const size_t count = std::min<size_t>(static_cast<size_t>(channels[0]->w) * channels[0]->h, image.num_pixels());
		Color* pixels = image.data();
		for (size_t i = 0; i < count; ++i)
		{
			uint8 rgb[3];
			for (uint32 c = 0; c < 3; ++c)
			{
				const size_t samples = static_cast<size_t>(channels[c]->w) * channels[c]->h;
				rgb[c] = (i < samples) ? ToByte(*channels[c], channels[c]->data[i]) : 0;
			}
			pixels[i] = Color(rgb[0], rgb[1], rgb[2], 255);
		}
		return image;
	}

	bool Encode(const Image& image, IWriter& writer, const double rate)
	{
		if (image.isEmpty())
		{
			return false;
		}
		const uint32 width = image.width();
		const uint32 height = image.height();
		opj_image_cmptparm_t parts[4];
		std::memset(parts, 0, sizeof(parts));
		for (opj_image_cmptparm_t& part : parts)
		{
			part.dx = part.dy = 1;
			part.w = width;
			part.h = height;
			part.prec = 8;
			part.sgnd = 0;
		}
		const LibraryImage target(opj_image_create(4, parts, OPJ_CLRSPC_SRGB));
		if (!target)
		{
			return false;
		}
		target->x0 = target->y0 = 0;
		target->x1 = width;
		target->y1 = height;
		const uint8* bytes = image.dataAsUint8();
		for (size_t i = 0; i < image.num_pixels(); ++i)
		{
			for (uint32 c = 0; c < 4; ++c)
			{
				target->comps[c].data[i] = bytes[i * 4 + c];
			}
		}
		opj_cparameters_t parameters;
		opj_set_default_encoder_parameters(&parameters);
		parameters.cod_format = 1;
		parameters.cp_disto_alloc = 1;
		parameters.tcp_numlayers = 1;
		parameters.tcp_rates[0] = static_cast<float>(std::clamp(rate, 0.0, 1000.0));
		parameters.tcp_mct = 1;
		// The library refuses more resolution levels than the smaller side can be halved into.
		while (parameters.numresolution > 1 && (1u << (parameters.numresolution - 1)) > std::min(width, height))
		{
			--parameters.numresolution;
		}
		const Codec codec(opj_create_compress(OPJ_CODEC_JP2));
		if (!codec)
		{
			return false;
		}
		Silence(codec.get());
		MemoryStream memory;
		const Stream stream = MakeStream(memory, false);
		if (!stream || !opj_setup_encoder(codec.get(), &parameters, target.get())
			|| !opj_start_compress(codec.get(), target.get(), stream.get())
			|| !opj_encode(codec.get(), stream.get()) || !opj_end_compress(codec.get(), stream.get()))
		{
			return false;
		}
		return detail::WriteAll(writer, memory.data.data(), memory.data.size());
	}
}
