#pragma once
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/data/memory/ByteArray.h"

namespace brx
{
	class IReader;

	// The file formats images are loaded from and saved to.
	enum class ImageFormat : int32
	{
		Unspecified = 0,
		DDS = 1,
		PNG = 2,
		JPEG = 3,
		JPEG2000 = 4,
		BMP = 5,
		WebP = 6,
		GIF = 7,
		TIFF = 8,
		TGA = 9,
		PPM = 10,
	};

	// Block layout of saved DDS files; defined with the DDS codec.
	enum class DDSFormat : int32;

	// Scaling filters. 0 to 4 are handed to the scaler unchanged; Auto is resolved per call.
	enum class Interpolation : int32
	{
		Nearest = 0,
		Linear = 1,
		Cubic = 2,
		Area = 3,
		Lanczos = 4,
		Auto = 5,
	};

	// 8-bit RGBA pixels, row-major, top row first, at most 8192 on each side.
	class Image
	{
	public:
		static constexpr int32 MaxSize = 8192;

		using iterator = Array<Color>::iterator;
		using const_iterator = Array<Color>::const_iterator;

		Image() = default;

		// Pixels of bytes 0. Either side outside 0..8192 gives the empty image.
		Image(int32 width, int32 height);

		Image(int32 width, int32 height, const Color& color);

		// Unspecified detects the format from the first 16 bytes.
		explicit Image(IReader& reader, ImageFormat format = ImageFormat::Unspecified);

		// A file or an embedded FILE resource path.
		explicit Image(const String& path);

		Image(const Image& other) = default;

		Image& operator=(const Image& other);

		// The source is left with no pixels and width and height 0.
		Image(Image&& other) noexcept;

		Image& operator=(Image&& other) noexcept;

		[[nodiscard]] int32 width() const noexcept { return static_cast<int32>(m_width); }

		[[nodiscard]] int32 height() const noexcept { return static_cast<int32>(m_height); }

		[[nodiscard]] Size size() const noexcept { return { width(), height() }; }

		// Bytes of one row.
		[[nodiscard]] uint32 stride() const noexcept { return m_width * sizeof(Color); }

		[[nodiscard]] size_t num_pixels() const noexcept { return m_data.size(); }

		[[nodiscard]] size_t size_bytes() const noexcept { return m_data.size() * sizeof(Color); }

		[[nodiscard]] bool isEmpty() const noexcept { return m_data.empty(); }

		[[nodiscard]] explicit operator bool() const noexcept { return !isEmpty(); }

		[[nodiscard]] Color* data() noexcept { return m_data.data(); }

		[[nodiscard]] const Color* data() const noexcept { return m_data.data(); }

		[[nodiscard]] uint8* dataAsUint8() noexcept { return reinterpret_cast<uint8*>(m_data.data()); }

		[[nodiscard]] const uint8* dataAsUint8() const noexcept { return reinterpret_cast<const uint8*>(m_data.data()); }

		// Row y, width() pixels long.
		[[nodiscard]] Color* operator[](size_t y) noexcept { return m_data.data() + y * m_width; }

		[[nodiscard]] const Color* operator[](size_t y) const noexcept { return m_data.data() + y * m_width; }

		[[nodiscard]] Color& operator()(int32 x, int32 y) noexcept { return m_data[static_cast<size_t>(y) * m_width + x]; }

		[[nodiscard]] const Color& operator()(int32 x, int32 y) const noexcept { return m_data[static_cast<size_t>(y) * m_width + x]; }

		[[nodiscard]] const Array<Color>& asArray() const noexcept { return m_data; }

		[[nodiscard]] iterator begin() noexcept { return m_data.begin(); }

		[[nodiscard]] iterator end() noexcept { return m_data.end(); }

		[[nodiscard]] const_iterator begin() const noexcept { return m_data.begin(); }

		[[nodiscard]] const_iterator end() const noexcept { return m_data.end(); }

		// Keeps the first pixels in memory order; added pixels are bytes 0.
		void resize(int32 width, int32 height);

		// Every pixel becomes the colour, unless the size is unchanged.
		void resize(int32 width, int32 height, const Color& color);

		void scale(int32 width, int32 height, Interpolation interpolation = Interpolation::Auto);

		void scale(double factor, Interpolation interpolation = Interpolation::Auto);

		[[nodiscard]] Image scaled(int32 width, int32 height, Interpolation interpolation = Interpolation::Auto) const;

		[[nodiscard]] Image scaled(const Size& size, Interpolation interpolation = Interpolation::Auto) const;

		void scaleTo(Image& target, int32 width, int32 height, Interpolation interpolation = Interpolation::Auto) const;

		void scaleTo(Image& target, const Size& size, Interpolation interpolation = Interpolation::Auto) const;

		[[nodiscard]] Image fitted(int32 width, int32 height, bool allowScaleUp = true, Interpolation interpolation = Interpolation::Auto) const;

		// The pixels under the rectangle; those outside this image are transparent black.
		// A side outside 0..8192 gives the empty image.
		[[nodiscard]] Image subImage(const Rect& rect) const;

		// Replaces the target's pixels under this image (clipped), each channel times colour / 255.
		void overwrite(Image& target, const Point& pos, const Color& color = Color(255, 255, 255, 255)) const;

		// Exchanges the first and third byte of every pixel (RGBA <-> BGRA).
		void swapRB() noexcept;

		[[nodiscard]] ByteArray encodeJPEG(int32 quality = 90) const;

		// filter is a libpng filter mask; 248 allows all five filters.
		[[nodiscard]] ByteArray encodePNG(int32 filter = 248) const;

		bool save(const String& path, ImageFormat format = ImageFormat::Unspecified) const;

		bool saveDDS(const String& path, DDSFormat format) const;

	private:
		Array<Color> m_data;

		uint32 m_width = 0;

		uint32 m_height = 0;
	};

	namespace detail
	{
		// The next mip level: integer half size, bilinear samples spanning the whole source.
		[[nodiscard]] Image downsampleHalf(const Image& image);
	}
}
