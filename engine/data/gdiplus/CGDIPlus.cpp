/*
 * Wraps GDI+ through its flat API to decode images and animated GIFs into engine Images, and to
 * encode Images as GIF or TIFF to a file or an IWriter. init must run first. It starts GDI+ and
 * keeps the token the destructor shuts it down with. It also looks up the encoders the save and
 * encode methods need; those methods return false when theirs is absent. Decoding copies each
 * frame out through ReadActiveFrame. Encoding wraps the image in a bitmap over a buffer that the
 * caller keeps alive as long as the bitmap: indexed for GIF, 32-bit BGRA for TIFF.
 */
#include "engine/data/gdiplus/CGDIPlus.h"
#include <cstring>
#include <memory>
#include <shlwapi.h>
#include "engine/core/format/Format.h"
#include "engine/core/logger/Logger.h"
#include "engine/data/binary/BinaryReader.h"
#include "engine/data/image/CodecIO.h"
#include "engine/data/image/gif/GIFCodec.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/image/Image.h"
#include "engine/data/image/gif/GIFWriter.h"
#include "engine/data/io/IReader.h"
#include "engine/data/io/IWriter.h"

namespace brx
{
	namespace
	{
		namespace Flat = Gdiplus::DllExports;

		constexpr uint32 MessageStartupFailed = 74;
		constexpr uint32 MessageNoTIFF = 75;
		constexpr uint32 MessageNoGIF = 76;

		// All frames of an animation together: 512 MiB of pixels.
		constexpr uint64 MaxAnimationPixels = uint64{ 1 } << 27;

		// Deleters for unique_ptr, so that every early return disposes the bitmap or releases the
		// stream.
		struct ImageDisposer
		{
			void operator()(Gdiplus::GpImage* image) const noexcept { Flat::GdipDisposeImage(image); }
		};

		using BitmapPtr = std::unique_ptr<Gdiplus::GpBitmap, ImageDisposer>;

		struct StreamReleaser
		{
			void operator()(IStream* stream) const noexcept { stream->Release(); }
		};

		using StreamPtr = std::unique_ptr<IStream, StreamReleaser>;

		// Copies the active frame into an image of its size, BGRA turned into RGBA.
		// False leaves the image empty.
		bool ReadActiveFrame(Gdiplus::GpBitmap* bitmap, Image& image)
		{
			UINT width = 0;
			UINT height = 0;
			Flat::GdipGetImageWidth(bitmap, &width);
			Flat::GdipGetImageHeight(bitmap, &height);
			image.resize(static_cast<int32>(width), static_cast<int32>(height));
			if (image.isEmpty())
			{
				return false;
			}

			const Gdiplus::GpRect rect(0, 0, static_cast<INT>(width), static_cast<INT>(height));
			Gdiplus::BitmapData locked{};
			// Asking for 32bppARGB makes GDI+ convert any source format, so each row holds 4 bytes
			// per pixel in B, G, R, A order. The stride may include padding, so each row copies
			// only width * 4 bytes.
			if (Flat::GdipBitmapLockBits(bitmap, &rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &locked) != Gdiplus::Ok)
			{
				image.resize(0, 0);
				return false;
			}
			const uint8* row = static_cast<const uint8*>(locked.Scan0);
			const INT stride = locked.Stride & ~3;
			for (UINT y = 0; y < height; ++y, row += stride)
			{
				std::memcpy(image[y], row, static_cast<size_t>(width) * 4);
			}
			Flat::GdipBitmapUnlockBits(bitmap, &locked);
			// Swapped after unlocking, on the engine's own copy rather than the locked buffer.
			image.swapRB();
			return true;
		}

		// A bitmap over a BGRA copy of the image; the copy must outlive the bitmap.
		[[nodiscard]] BitmapPtr WrapImage(const Image& image, Array<uint8>& pixels)
		{
			Image bgra = image;
			bgra.swapRB();
			// The bytes go into the caller's pixels because bgra dies on return; the bitmap points
			// into pixels.
			pixels.assign(bgra.dataAsUint8(), bgra.dataAsUint8() + bgra.size_bytes());
			Gdiplus::GpBitmap* bitmap = nullptr;
			if (Flat::GdipCreateBitmapFromScan0(bgra.width(), bgra.height(), static_cast<INT>(bgra.stride()), PixelFormat32bppARGB,
					pixels.data(), &bitmap) != Gdiplus::Ok)
			{
				return nullptr;
			}
			return BitmapPtr(bitmap);
		}

		// The platform's GIF encoder (under Wine) writes no pixel data from a 32-bit bitmap
		// yet reports success, so it gets palette indices made by the engine's own GIF palette.
		// Index 0 is the transparent entry. The indices must outlive the bitmap.
		[[nodiscard]] BitmapPtr WrapIndexed(const Image& image, Array<uint8>& indices)
		{
			const uint32 width = static_cast<uint32>(image.width());
			const uint32 height = static_cast<uint32>(image.height());
			gifIO::Palette palette;
			gifIO::BuildPalette(image.dataAsUint8(), nullptr, width, height, 1, 8, false, palette);
			Array<uint8> mapped(image.size_bytes());
			gifIO::MapToPalette(image.dataAsUint8(), nullptr, width, height, 1, palette, mapped.data());

			// Rows of an 8-bit bitmap are padded to a multiple of 4 bytes: width 5 gives stride 8,
			// and the three padding bytes stay 0.
			const uint32 stride = (width + 3) & ~3u;
			indices.assign(static_cast<size_t>(stride) * height, 0);
			for (uint32 y = 0; y < height; ++y)
			{
				for (uint32 x = 0; x < width; ++x)
				{
					// MapToPalette writes 4 bytes per pixel, and the palette index is taken from
					// the fourth of them.
					indices[static_cast<size_t>(y) * stride + x] = mapped[(static_cast<size_t>(y) * width + x) * 4 + 3];
				}
			}

			Gdiplus::GpBitmap* bitmap = nullptr;
			if (Flat::GdipCreateBitmapFromScan0(image.width(), image.height(), static_cast<INT>(stride), PixelFormat8bppIndexed,
					indices.data(), &bitmap) != Gdiplus::Ok)
			{
				return nullptr;
			}
			BitmapPtr owner(bitmap);

			// Laid out like Gdiplus::ColorPalette with room for 256 entries, so it can be passed
			// in its place. Entry 0 stays 0, fully transparent; entries 1 to 255 get alpha 0xFF.
			struct
			{
				UINT flags = Gdiplus::PaletteFlagsHasAlpha;

				UINT count = 256;

				Gdiplus::ARGB entries[256] = {};
			} entries;
			for (int32 i = 1; i < 256; ++i)
			{
				entries.entries[i] = 0xFF000000u | (palette.red[i] << 16) | (palette.green[i] << 8) | palette.blue[i];
			}
			// Returning nullptr lets owner dispose the bitmap.
			if (Flat::GdipSetImagePalette(bitmap, reinterpret_cast<const Gdiplus::ColorPalette*>(&entries)) != Gdiplus::Ok)
			{
				return nullptr;
			}
			return owner;
		}
	}

	CGDIPlus::CGDIPlus() = default;

	CGDIPlus::~CGDIPlus()
	{
		// Zero when startup failed or init never ran, so GdiplusShutdown is called only for a
		// successful start.
		if (m_token)
		{
			Gdiplus::GdiplusShutdown(m_token);
		}
	}

	bool CGDIPlus::init()
	{
		if (Gdiplus::GdiplusStartup(&m_token, &m_startupInput, nullptr) != Gdiplus::Ok)
		{
			m_token = 0;
			detail::LogMessageById(LogLevel::Error, MessageStartupFailed);
			return false;
		}

		UINT count = 0;
		UINT bytes = 0;
		// Encoders are found by MIME type from the installed list. A missing one only logs a
		// warning and init still succeeds; its save and encode methods then return false.
		Flat::GdipGetImageEncodersSize(&count, &bytes);
		if (count > 0 && bytes > 0)
		{
			Array<uint8> buffer(bytes);
			auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
			if (Flat::GdipGetImageEncoders(count, bytes, encoders) == Gdiplus::Ok)
			{
				for (UINT i = 0; i < count; ++i)
				{
					const wchar_t* mime = encoders[i].MimeType;
					if (mime && std::wcscmp(mime, L"image/tiff") == 0)
					{
						m_tiffEncoder = encoders[i].Clsid;
					}
					else if (mime && std::wcscmp(mime, L"image/gif") == 0)
					{
						m_gifEncoder = encoders[i].Clsid;
					}
				}
			}
		}

		if (!m_tiffEncoder)
		{
			detail::LogMessageById(LogLevel::Warning, MessageNoTIFF);
		}
		if (!m_gifEncoder)
		{
			detail::LogMessageById(LogLevel::Warning, MessageNoGIF);
		}
		return true;
	}

	Image CGDIPlus::decode(IReader& reader)
	{
		// Only the bytes from the current position to the end are decoded. Sizes above 0x7FFFFFFF
		// are refused, so the count fits the UINT that SHCreateMemStream takes.
		const int64 size = reader.size() - reader.getPos();
		if (size <= 0 || size > 0x7FFFFFFF)
		{
			detail::RefuseDamagedImage(L"CGDIPlus::decode()", ToString(size) + L" bytes");
			return Image();
		}
		Array<uint8> buffer(static_cast<size_t>(size));
		const int64 read = reader.read(buffer.data(), size);
		// Built from the count actually read, which may be smaller than size.
		const StreamPtr stream(::SHCreateMemStream(buffer.data(), static_cast<UINT>(read)));
		if (!stream)
		{
			detail::RefuseDamagedImage(L"CGDIPlus::decode()", L"no memory stream");
			return Image();
		}

		Gdiplus::GpBitmap* bitmap = nullptr;
		if (const Gdiplus::GpStatus status = Flat::GdipCreateBitmapFromStream(stream.get(), &bitmap); status != Gdiplus::Ok)
		{
			detail::RefuseDamagedImage(L"CGDIPlus::decode()", L"GDI+ status " + ToString(static_cast<int32>(status)));
			return Image();
		}
		const BitmapPtr owner(bitmap);
		Image image;
		// A failed copy leaves image empty, so the empty image is returned once the refusal is
		// logged.
		if (!ReadActiveFrame(bitmap, image))
		{
			detail::RefuseDamagedImage(L"CGDIPlus::decode()", L"pixels");
		}
		return image;
	}

	bool CGDIPlus::saveGIF(const String& path, const Image& image)
	{
		return saveFile(m_gifEncoder, path, image, true);
	}

	bool CGDIPlus::encodeGIF(IWriter& writer, const Image& image)
	{
		return encodeToWriter(m_gifEncoder, writer, image, true);
	}

	bool CGDIPlus::saveTIFF(const String& path, const Image& image)
	{
		return saveFile(m_tiffEncoder, path, image, false);
	}

	bool CGDIPlus::encodeTIFF(IWriter& writer, const Image& image)
	{
		return encodeToWriter(m_tiffEncoder, writer, image, false);
	}

	Array<Image> CGDIPlus::decodeAnimatedGIF(const String& path)
	{
		// Clears any earlier refusal, so one recorded by this call is the only one left after it.
		detail::ClearImageRefusal();
		// The platform makes a picture of the whole logical screen for every frame: a few
		// bytes a frame can ask for gigabytes, so the frames together must fit a budget.
		{
			// Scoped so that the file's bytes are freed before GDI+ loads the same file again.
			BinaryReader reader(path);
			const ByteArray bytes = reader.readAll();
			gifIO::Layout layout;
			if (!reader.isOpened())
			{
				detail::RefuseDamagedImage(L"CGDIPlus::decodeAnimatedGIF()", L"cannot open \"" + path + L"\"");
				return {};
			}
			if (!gifIO::ReadLayout(bytes.data(), static_cast<size_t>(bytes.size()), layout))
			{
				return {};
			}
			if (static_cast<uint64>(layout.screenWidth) * layout.screenHeight * layout.frames > MaxAnimationPixels)
			{
				detail::RefuseUnsupportedImage(L"CGDIPlus::decodeAnimatedGIF()", ToString(layout.frames) + L" x " + ToString(layout.screenWidth) + L" x " + ToString(layout.screenHeight));
				return {};
			}
		}
		Gdiplus::GpBitmap* bitmap = nullptr;
		if (const Gdiplus::GpStatus status = Flat::GdipCreateBitmapFromFile(path.c_str(), &bitmap); status != Gdiplus::Ok)
		{
			detail::RefuseDamagedImage(L"CGDIPlus::decodeAnimatedGIF()", L"GDI+ status " + ToString(static_cast<int32>(status)));
			return {};
		}
		const BitmapPtr owner(bitmap);

		UINT dimensionCount = 0;
		Flat::GdipImageGetFrameDimensionsCount(bitmap, &dimensionCount);
		Array<GUID> dimensions(dimensionCount);
		UINT frameCount = 0;
		// Frames are counted and selected along the first dimension GDI+ reports.
		if (dimensionCount == 0 || Flat::GdipImageGetFrameDimensionsList(bitmap, dimensions.data(), dimensionCount) != Gdiplus::Ok
			|| Flat::GdipImageGetFrameCount(bitmap, &dimensions[0], &frameCount) != Gdiplus::Ok)
		{
			detail::RefuseDamagedImage(L"CGDIPlus::decodeAnimatedGIF()", L"no frames");
			return {};
		}

		Array<Image> frames(frameCount);
		for (UINT i = 0; i < frameCount; ++i)
		{
			// One unreadable frame discards the whole animation rather than returning part of it.
			if (Flat::GdipImageSelectActiveFrame(bitmap, &dimensions[0], i) != Gdiplus::Ok || !ReadActiveFrame(bitmap, frames[i]))
			{
				detail::RefuseDamagedImage(L"CGDIPlus::decodeAnimatedGIF()", L"frame " + ToString(uint32{ i }));
				return {};
			}
		}
		return frames;
	}

	bool CGDIPlus::saveFile(const Optional<CLSID>& encoder, const String& path, const Image& image, const bool indexed)
	{
		if (!encoder)
		{
			return false;
		}
		// pixels is declared before bitmap, so it is destroyed after it, as WrapImage and
		// WrapIndexed require.
		Array<uint8> pixels;
		const BitmapPtr bitmap = indexed ? WrapIndexed(image, pixels) : WrapImage(image, pixels);
		if (!bitmap)
		{
			return false;
		}
		// A folder that cannot be made shows up as the save below failing.
		FileSystem::CreateParentDirectories(path);
		return Flat::GdipSaveImageToFile(bitmap.get(), path.c_str(), &*encoder, nullptr) == Gdiplus::Ok;
	}

	bool CGDIPlus::encodeToWriter(const Optional<CLSID>& encoder, IWriter& writer, const Image& image, const bool indexed)
	{
		if (!encoder)
		{
			return false;
		}
		Array<uint8> pixels;
		const BitmapPtr bitmap = indexed ? WrapIndexed(image, pixels) : WrapImage(image, pixels);
		if (!bitmap)
		{
			return false;
		}

		IStream* rawStream = nullptr;
		// TRUE has the stream free its memory when it is released.
		if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &rawStream)))
		{
			return false;
		}
		const StreamPtr stream(rawStream);
		if (Flat::GdipSaveImageToStream(bitmap.get(), stream.get(), &*encoder, nullptr) != Gdiplus::Ok)
		{
			return false;
		}

		ULARGE_INTEGER size{};
		if (FAILED(::IStream_Size(stream.get(), &size)) || size.QuadPart > 0x7FFFFFFF)
		{
			return false;
		}
		// Saving leaves the stream position at the end, so it is moved back to the start before
		// reading. The 0x7FFFFFFF cap above lets the whole stream be read in one ULONG-sized call.
		const LARGE_INTEGER start{};
		Array<uint8> bytes(static_cast<size_t>(size.QuadPart));
		if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))
			|| FAILED(::IStream_Read(stream.get(), bytes.data(), static_cast<ULONG>(bytes.size()))))
		{
			return false;
		}
		// True only when the writer accepted every byte.
		return writer.write(bytes.data(), bytes.size()) == bytes.size();
	}
}
