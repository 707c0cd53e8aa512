#include "engine/data/image/jpeg/JPEG.h"
#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>
#include <turbojpeg.h>
#include "engine/core/format/Format.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx::jpegIO
{
	namespace
	{
		struct HandleDeleter
		{
			void operator()(void* handle) const noexcept { tjDestroy(handle); }
		};

		using Handle = std::unique_ptr<void, HandleDeleter>;

		struct BufferDeleter
		{
			void operator()(unsigned char* buffer) const noexcept { tjFree(buffer); }
		};

		using Buffer = std::unique_ptr<unsigned char, BufferDeleter>;

		// Warnings that leave every pixel as the file holds it: bytes between segments or
		// after the scan (some cameras write them, and a damaged APP segment shows as
		// such), and header values the library falls back on. Every other warning means
		// coefficients were lost: a truncated file, corrupt entropy data.
		[[nodiscard]] bool IsHarmlessWarning(const std::string_view message) noexcept
		{
			static constexpr std::string_view Harmless[] = {
				"Warning: unknown JFIF revision number",
				"Unknown Adobe color transform code",
				"Corrupt JPEG data: bad ICC marker",
				"Invalid SOS parameters for sequential JPEG",
			};
			constexpr std::string_view Corrupt = "Corrupt JPEG data: ";
			constexpr std::string_view Extraneous = " extraneous bytes before marker";
			if (message.substr(0, Corrupt.size()) == Corrupt)
			{
				const std::string_view rest = message.substr(Corrupt.size());
				const size_t digits = rest.find_first_not_of("0123456789");
				if (digits > 0 && digits != std::string_view::npos && rest.substr(digits, Extraneous.size()) == Extraneous)
				{
					return true;
				}
			}
			return std::any_of(std::begin(Harmless), std::end(Harmless), [&](const std::string_view known) { return message.substr(0, known.size()) == known; });
		}

		// True when an end marker follows the first scan. The library reports only its first
		// warning: a harmless one can hide the end of the file going missing after it.
		[[nodiscard]] bool HasEndMarker(const Array<uint8>& data) noexcept
		{
			size_t pos = 2;
			while (pos + 1 < data.size())
			{
				const uint8 marker = data[pos + 1];
				if (data[pos] != 0xFF || marker == 0xFF)
				{
					++pos;
				}
				else if (marker == 0xD9)
				{
					return true;
				}
				else if (marker == 0xDA)
				{
					// Scan data stuffs each FF byte as FF 00: FF D9 there is the end marker.
					for (size_t i = pos + 2; i + 1 < data.size(); ++i)
					{
						if (data[i] == 0xFF && data[i + 1] == 0xD9)
						{
							return true;
						}
					}
					return false;
				}
				else if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
				{
					pos += 2;
				}
				else if (pos + 3 < data.size())
				{
					pos += 2 + ((static_cast<size_t>(data[pos + 2]) << 8) | data[pos + 3]);
				}
				else
				{
					return false;
				}
			}
			return false;
		}

		// The stream without the bytes between its header segments, which the library skips
		// with a warning; from the first scan on it is unchanged.
		[[nodiscard]] Array<uint8> WithoutBytesBetweenSegments(const Array<uint8>& data)
		{
			Array<uint8> out(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(2, data.size())));
			out.reserve(data.size());
			size_t pos = 2;
			while (pos + 1 < data.size())
			{
				const uint8 marker = data[pos + 1];
				if (data[pos] != 0xFF || marker == 0xFF)
				{
					++pos;
				}
				else if (marker == 0x00)
				{
					pos += 2;
				}
				else if (marker == 0xDA || marker == 0xD9 || pos + 3 >= data.size())
				{
					out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos), data.end());
					return out;
				}
				else
				{
					const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
					const size_t end = standalone ? pos + 2 : std::min(data.size(), pos + 2 + ((static_cast<size_t>(data[pos + 2]) << 8) | data[pos + 3]));
					out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos), data.begin() + static_cast<std::ptrdiff_t>(end));
					pos = end;
				}
			}
			return out;
		}

		[[nodiscard]] String LibraryMessage(const Handle& handle)
		{
			return CharacterSet::WidenASCII(tjGetErrorStr2(handle.get()));
		}
	}

	Image Decode(IReader& reader)
	{
		constexpr const wchar_t* Name = L"jpegIO::Decode()";
		const Array<uint8> data = detail::ReadToEnd(reader);
		const Handle handle(tjInitDecompress());
		if (!handle)
		{
			detail::RefuseDamagedImage(Name, L"no decoder");
			return {};
		}
		// A warning while reading the header (bytes between segments) still gives the sides.
		// An error after a warning still reads as a warning: the sides tell them apart.
		int width = 0, height = 0, subsampling = 0, colorspace = 0;
		if (tjDecompressHeader3(handle.get(), data.data(), static_cast<unsigned long>(data.size()), &width, &height, &subsampling, &colorspace) != 0
			&& (tjGetErrorCode(handle.get()) == TJERR_FATAL || width < 1 || height < 1))
		{
			const String message = LibraryMessage(handle);
			// Valid files with a sampling layout the library cannot name are not damaged.
			if (message.find(L"Could not determine") != String::npos)
			{
				detail::RefuseUnsupportedImage(Name, message);
			}
			else
			{
				detail::RefuseDamagedImage(Name, message);
			}
			return {};
		}
		// Tables without a frame read as a header of no size.
		if (width < 1 || height < 1)
		{
			detail::RefuseDamagedImage(Name, L"no frame, " + ToString(int32{ width }) + L" x " + ToString(int32{ height }));
			return {};
		}
		if (width > Image::MaxSize || height > Image::MaxSize)
		{
			detail::RefuseUnsupportedImage(Name, ToString(int32{ width }) + L" x " + ToString(int32{ height }));
			return {};
		}
		Image image(width, height);
		// A fatal error, or a warning that lost coefficients, refuses the file: what was
		// decoded is not the picture. The library reports only its first warning, so bytes
		// between the header's segments are left out first: they cannot hide a later one.
		// The scan limit keeps a small progressive file from costing seconds.
		const Array<uint8> cleaned = WithoutBytesBetweenSegments(data);
		for (const int flags : { TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS, TJFLAG_LIMITSCANS })
		{
			if (tjDecompress2(handle.get(), cleaned.data(), static_cast<unsigned long>(cleaned.size()), image.dataAsUint8(),
					width, static_cast<int>(image.stride()), height, TJPF_RGBX, flags) == 0)
			{
				return image;
			}
			const bool fatal = tjGetErrorCode(handle.get()) == TJERR_FATAL;
			const std::string message = tjGetErrorStr2(handle.get());
			if (fatal && (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK))
			{
				detail::RefuseUnsupportedImage(Name, CharacterSet::WidenASCII(message));
				return {};
			}
			if (fatal || !IsHarmlessWarning(message))
			{
				detail::RefuseDamagedImage(Name, CharacterSet::WidenASCII(message));
				return {};
			}
		}
		// Bytes after a scan: the whole decode went through with a harmless first warning,
		// which could still hide the file ending early.
		if (!HasEndMarker(data))
		{
			detail::RefuseDamagedImage(Name, L"no end marker");
			return {};
		}
		return image;
	}

	bool Encode(const Image& image, IWriter& writer, const int32 quality)
	{
		if (image.isEmpty())
		{
			return false;
		}
		const int width = image.width();
		const int height = image.height();
		unsigned long size = tjBufSize(width, height, TJSAMP_420);
		Buffer buffer(tjAlloc(static_cast<int>(size)));
		const Handle handle(tjInitCompress());
		if (!buffer || !handle)
		{
			return false;
		}
		unsigned char* output = buffer.get();
		const int result = tjCompress2(handle.get(), image.dataAsUint8(), width, static_cast<int>(image.stride()), height,
			TJPF_RGBX, &output, &size, TJSAMP_420, std::clamp(quality, 0, 100), TJFLAG_NOREALLOC);
		if (result != 0)
		{
			return false;
		}
		return detail::WriteAll(writer, output, size);
	}
}
