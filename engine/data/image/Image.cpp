/*
 * Pixel storage, resizing, scaling through OpenCV, clipped copying with a colour multiply, and
 * encoding or saving through the format codecs. The scaling functions clamp each requested side to
 * 1..8192 and hand both pixel buffers to Resample, which writes the destination in place.
 * overwrite picks memcpy or MultiplyPixels for each row. Decoding and loading are handed to
 * imageImpl, and empty images are never encoded or saved.
 */
#include "engine/data/image/Image.h"
#include <algorithm>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include "engine/core/cpu/IBrixSIMD.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/data/binary/BinaryWriter.h"
#include "engine/data/image/PixelMultiply.h"
#include "engine/data/image/dds/DDSCodec.h"
#include "engine/data/image/dispatch/ImageDispatch.h"
#include "engine/data/image/jpeg/JPEG.h"
#include "engine/data/image/png/PNG.h"
#include "engine/data/memory/MemoryWriter.h"

namespace brx
{
	namespace
	{
		// Message id handed to the logger by both save functions when the image is empty.
		constexpr uint32 EmptyImageMessage = 85;

		// The unsigned test makes a negative side count as too large.
		[[nodiscard]] constexpr bool IsValidSize(const int32 width, const int32 height) noexcept
		{
			return static_cast<uint32>(width) <= Image::MaxSize && static_cast<uint32>(height) <= Image::MaxSize;
		}

		[[nodiscard]] constexpr int32 ClampSide(const int32 side) noexcept
		{
			// Zero or negative requests become 1, so scaling never turns a non-empty image into an
			// empty one.
			return std::clamp(side, 1, Image::MaxSize);
		}

		[[nodiscard]] Interpolation Resolve(const Interpolation interpolation, const Size& from, const Size& to) noexcept
		{
			if (interpolation != Interpolation::Auto)
			{
				return interpolation;
			}
			// Area is chosen when either side shrinks below half: 1000 to 400 wide gives Area,
			// while 1000 to 600 wide or any enlargement gives Lanczos.
			return (to.x < from.x / 2 || to.y < from.y / 2) ? Interpolation::Area : Interpolation::Lanczos;
		}

		void Resample(const Image& source, Image& destination, const Interpolation interpolation)
		{
			// Both Mats wrap the existing pixels with their strides. The destination already has
			// the target size and type, so cv::resize writes into its buffer instead of
			// allocating. The enum values 0 to 4 match OpenCV's interpolation flags.
			const cv::Mat from(source.height(), source.width(), CV_8UC4, const_cast<uint8*>(source.dataAsUint8()), source.stride());
			cv::Mat to(destination.height(), destination.width(), CV_8UC4, destination.dataAsUint8(), destination.stride());
			cv::resize(from, to, to.size(), 0.0, 0.0, static_cast<int>(Resolve(interpolation, source.size(), destination.size())));
		}

		[[nodiscard]] int32 CurrentSSELevel() noexcept
		{
			// Without an engine or its SIMD object the level is 0, which selects the scalar
			// multiply.
			return (BrixEngine::Exists() && BrixEngine::GetSIMD()) ? BrixEngine::GetSIMD()->getCurrentSSE() : 0;
		}

		template <class Encoder>
		[[nodiscard]] ByteArray EncodeToMemory(const Image& image, Encoder&& encoder)
		{
			if (image.isEmpty())
			{
				return {};
			}
			MemoryWriter writer;
			if (!encoder(writer))
			{
				return {};
			}
			return writer.toByteArray();
		}
	}

	Image::Image(const int32 width, const int32 height)
	{
		if (IsValidSize(width, height))
		{
			m_data.resize(static_cast<size_t>(width) * height);
			m_width = width;
			m_height = height;
		}
	}

	Image::Image(const int32 width, const int32 height, const Color& color)
	{
		if (IsValidSize(width, height))
		{
			m_data.assign(static_cast<size_t>(width) * height, color);
			m_width = width;
			m_height = height;
		}
	}

	Image::Image(IReader& reader, const ImageFormat format)
		: Image(imageImpl::Decode(reader, format)) {}

	Image::Image(const String& path)
		: Image(imageImpl::Load(path)) {}

	Image& Image::operator=(const Image& other)
	{
		if (this != &other)
		{
			m_data = other.m_data;
			m_width = other.m_width;
			m_height = other.m_height;
		}
		return *this;
	}

	Image::Image(Image&& other) noexcept
		: m_data(std::move(other.m_data)), m_width(std::exchange(other.m_width, 0)), m_height(std::exchange(other.m_height, 0))
	{
		// Clearing leaves the source empty, whatever the moved-from array holds, to match its zero
		// sides.
		other.m_data.clear();
	}

	Image& Image::operator=(Image&& other) noexcept
	{
		if (this != &other)
		{
			m_data = std::move(other.m_data);
			other.m_data.clear();
			m_width = std::exchange(other.m_width, 0);
			m_height = std::exchange(other.m_height, 0);
		}
		return *this;
	}

	void Image::resize(const int32 width, const int32 height)
	{
		if (!IsValidSize(width, height))
		{
			m_data.clear();
			m_width = m_height = 0;
			return;
		}
		// An unchanged size keeps the pixels. A changed size keeps the first width*height pixels
		// in memory order, so going from 4x2 to 2x4 reads the same eight pixels as new rows.
		if (width == this->width() && height == this->height())
		{
			return;
		}
		m_data.resize(static_cast<size_t>(width) * height);
		m_width = width;
		m_height = height;
	}

	void Image::resize(const int32 width, const int32 height, const Color& color)
	{
		if (!IsValidSize(width, height))
		{
			m_data.clear();
			m_width = m_height = 0;
			return;
		}
		// Because of this early return, the colour is not applied when the size already matches.
		if (width == this->width() && height == this->height())
		{
			return;
		}
		m_data.assign(static_cast<size_t>(width) * height, color);
		m_width = width;
		m_height = height;
	}

	void Image::scale(const int32 width, const int32 height, const Interpolation interpolation)
	{
		const int32 newWidth = ClampSide(width);
		const int32 newHeight = ClampSide(height);
		// An empty image stays empty rather than growing to the clamped size.
		if (isEmpty() || (newWidth == this->width() && newHeight == this->height()))
		{
			return;
		}
		// The result goes into a separate image because Resample needs distinct source and
		// destination buffers. It then replaces this image by move.
		Image result(newWidth, newHeight);
		Resample(*this, result, interpolation);
		*this = std::move(result);
	}

	void Image::scale(const double factor, const Interpolation interpolation)
	{
		// The products are truncated, so a side of 101 with factor 0.5 gives 50.
		scale(static_cast<int32>(width() * factor), static_cast<int32>(height() * factor), interpolation);
	}

	Image Image::scaled(const int32 width, const int32 height, const Interpolation interpolation) const
	{
		if (isEmpty())
		{
			return *this;
		}
		const int32 newWidth = ClampSide(width);
		const int32 newHeight = ClampSide(height);
		if (newWidth == this->width() && newHeight == this->height())
		{
			return *this;
		}
		Image result(newWidth, newHeight);
		Resample(*this, result, interpolation);
		return result;
	}

	Image Image::scaled(const Size& size, const Interpolation interpolation) const
	{
		return scaled(size.x, size.y, interpolation);
	}

	void Image::scaleTo(Image& target, const int32 width, const int32 height, const Interpolation interpolation) const
	{
		// Scaling into itself goes through scale, which resamples into a temporary because
		// Resample needs two distinct buffers.
		if (&target == this)
		{
			target.scale(width, height, interpolation);
			return;
		}
		if (isEmpty())
		{
			target.m_data.clear();
			target.m_width = target.m_height = 0;
			return;
		}
		const int32 newWidth = ClampSide(width);
		const int32 newHeight = ClampSide(height);
		if (newWidth == this->width() && newHeight == this->height())
		{
			target = *this;
			return;
		}
		// resize may keep some old pixels, but Resample then overwrites every destination pixel.
		target.resize(newWidth, newHeight);
		Resample(*this, target, interpolation);
	}

	void Image::scaleTo(Image& target, const Size& size, const Interpolation interpolation) const
	{
		scaleTo(target, size.x, size.y, interpolation);
	}

	Image Image::fitted(int32 width, int32 height, const bool allowScaleUp, const Interpolation interpolation) const
	{
		if (isEmpty())
		{
			return *this;
		}
		if (!allowScaleUp)
		{
			// Without scale-up the box never exceeds the image's own sides, so an image already
			// inside the box keeps its size.
			width = std::min(width, this->width());
			height = std::min(height, this->height());
		}
		const double rx = static_cast<double>(width) / this->width();
		const double ry = static_cast<double>(height) / this->height();
		// The tighter ratio wins and the other side is recomputed from it. For 400x200 fitted into
		// 100x100, rx is 0.25 and ry is 0.5, so height becomes 200 * 0.25 = 50 and the result is
		// 100x50.
		if (ry > rx)
		{
			height = std::max(1, static_cast<int32>(this->height() * rx));
		}
		else
		{
			width = std::max(1, static_cast<int32>(this->width() * ry));
		}
		return scaled(width, height, interpolation);
	}

	Image Image::subImage(const Rect& rect) const
	{
		Image part(rect.w, rect.h);
		// Drawing this image at minus the rectangle's corner puts that corner at the part's
		// origin; pixels outside this image stay zero.
		overwrite(part, Point(-rect.x, -rect.y));
		return part;
	}

	void Image::overwrite(Image& target, const Point& pos, const Color& color) const
	{
		if (&target == this)
		{
			return;
		}
		// Clipping example: a 30-wide source at x = -10 on a 100-wide target gives x0 = 0 and
		// copyWidth = min(100, 20) - 0 = 20, and the source pointer starts at column 10.
		const int32 x0 = std::max(0, pos.x);
		const int32 y0 = std::max(0, pos.y);
		const int32 copyWidth = std::max(0, std::min(target.width(), pos.x + width()) - x0);
		const int32 copyHeight = std::max(0, std::min(target.height(), pos.y + height()) - y0);
		if (copyWidth == 0 || copyHeight == 0)
		{
			return;
		}
		const Color* source = data() + static_cast<size_t>(std::max(0, -pos.y)) * m_width + std::max(0, -pos.x);
		Color* destination = target.data() + static_cast<size_t>(y0) * target.m_width + x0;
		const bool plainCopy = (color == Color(255, 255, 255, 255));
		// The SSE level is read once for all rows. A white colour needs no multiply, so those rows
		// are plain copies.
		const int32 sseLevel = plainCopy ? 0 : CurrentSSELevel();
		for (int32 row = 0; row < copyHeight; ++row)
		{
			if (plainCopy)
			{
				std::memcpy(destination, source, static_cast<size_t>(copyWidth) * sizeof(Color));
			}
			else
			{
				detail::MultiplyPixels(destination, source, copyWidth, color, sseLevel);
			}
			// Each pointer advances by its own image's width, since the source and target widths
			// differ.
			source += m_width;
			destination += target.m_width;
		}
	}

	void Image::swapRB() noexcept
	{
		for (Color& pixel : m_data)
		{
			std::swap(pixel.r, pixel.b);
		}
	}

	ByteArray Image::encodeJPEG(const int32 quality) const
	{
		return EncodeToMemory(*this, [&](IWriter& writer) { return jpegIO::Encode(*this, writer, quality); });
	}

	ByteArray Image::encodePNG(const int32 filter) const
	{
		return EncodeToMemory(*this, [&](IWriter& writer) { return pngIO::Encode(*this, writer, filter); });
	}

	bool Image::save(const String& path, ImageFormat format) const
	{
		if (isEmpty())
		{
			detail::LogMessageById(LogLevel::Fail, EmptyImageMessage, L"Image::save", path);
			return false;
		}
		// Unspecified takes the format from the path's extension.
		if (format == ImageFormat::Unspecified)
		{
			format = imageImpl::FormatFromExtension(path);
		}
		return imageImpl::Save(*this, format, path);
	}

	bool Image::saveDDS(const String& path, const DDSFormat format) const
	{
		if (isEmpty())
		{
			detail::LogMessageById(LogLevel::Fail, EmptyImageMessage, L"Image::saveDDS", path);
			return false;
		}
		BinaryWriter writer;
		if (!writer.open(path, OpenMode::Trunc))
		{
			return false;
		}
		// The result is kept aside so that the writer is still closed below when encoding fails.
		const bool encoded = ddsIO::Encode(*this, writer, format);
		// Bytes still buffered can fail to reach the disk; that is a failed save too.
		return writer.close() && encoded;
	}

	namespace detail
	{
		Image downsampleHalf(const Image& image)
		{
			if (image.isEmpty())
			{
				return {};
			}
			const int32 width = image.width();
			const int32 height = image.height();
			const int32 newWidth = std::max(1, width / 2);
			const int32 newHeight = std::max(1, height / 2);
			// sx maps the first and last output columns onto the first and last source columns.
			// Width 5 gives newWidth 2 and sx 4, which samples columns 0 and 4. Width 1 gives sx
			// 0.
			const float sx = static_cast<float>(width - 1) / static_cast<float>(std::max(1, newWidth - 1));
			const float sy = static_cast<float>(height - 1) / static_cast<float>(std::max(1, newHeight - 1));
			Image result(newWidth, newHeight);
			const uint8* src = image.dataAsUint8();
			uint8* dst = result.dataAsUint8();
			for (int32 i = 0; i < newHeight; ++i)
			{
				const float fy = static_cast<float>(i) * sy;
				const int32 y0 = static_cast<int32>(fy);
				const float ty = fy - static_cast<float>(y0);
				// y1 and x1 are clamped because the last sample lands exactly on the final row or
				// column and has no neighbour past it.
				const int32 y1 = std::min(height - 1, y0 + 1);
				for (int32 j = 0; j < newWidth; ++j)
				{
					const float fx = static_cast<float>(j) * sx;
					const int32 x0 = static_cast<int32>(fx);
					const float tx = fx - static_cast<float>(x0);
					const int32 x1 = std::min(width - 1, x0 + 1);
					const uint8* p00 = src + (static_cast<size_t>(y0) * width + x0) * 4;
					const uint8* p10 = src + (static_cast<size_t>(y0) * width + x1) * 4;
					const uint8* p01 = src + (static_cast<size_t>(y1) * width + x0) * 4;
					const uint8* p11 = src + (static_cast<size_t>(y1) * width + x1) * 4;
					for (int32 c = 0; c < 4; ++c)
					{
						// Bilinear blend of the four neighbours, truncated toward zero by the
						// cast. dst can advance sequentially because the result's rows have no
						// padding.
						const float value = (p00[c] * (1.0f - tx) + p10[c] * tx) * (1.0f - ty) + (p11[c] * tx + p01[c] * (1.0f - tx)) * ty;
						*dst++ = static_cast<uint8>(value);
					}
				}
			}
			return result;
		}
	}
}
