#pragma once
#include <algorithm>
#include <cstdlib>
#include <string>
#include "engine/data/image/Image.h"
#include "engine/data/io/IWriter.h"
#include "engine/data/memory/ByteArray.h"

namespace brx::test
{
	// Every pixel different and opaque: pixel i is (3i, 3i + 1, 3i + 2, 255) in bytes.
	[[nodiscard]] inline Image Numbered(const int32 width, const int32 height)
	{
		Image image(width, height);
		uint32 i = 0;
		for (Color& pixel : image)
		{
			pixel = Color(static_cast<uint8>(i * 3), static_cast<uint8>(i * 3 + 1), static_cast<uint8>(i * 3 + 2), 255);
			++i;
		}
		return image;
	}

	// Smooth colours with varying alpha, which lossy codecs keep close.
	[[nodiscard]] inline Image Gradient(const int32 width, const int32 height)
	{
		Image image(width, height);
		for (int32 y = 0; y < height; ++y)
		{
			for (int32 x = 0; x < width; ++x)
			{
				image(x, y) = Color(static_cast<uint8>(x * 255 / std::max(1, width - 1)), static_cast<uint8>(y * 255 / std::max(1, height - 1)),
					static_cast<uint8>(128 + (x - y) / 4), static_cast<uint8>(255 - x));
			}
		}
		return image;
	}

	// The largest difference of any r, g or b byte (and alpha when asked).
	[[nodiscard]] inline int32 MaxDifference(const Image& a, const Image& b, const bool withAlpha = false)
	{
		if (a.size() != b.size())
		{
			return 256;
		}
		int32 difference = 0;
		for (size_t i = 0; i < a.num_pixels(); ++i)
		{
			const Color& p = a.data()[i];
			const Color& q = b.data()[i];
			difference = std::max({ difference, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
				withAlpha ? std::abs(p.a - q.a) : 0 });
		}
		return difference;
	}

	// The mean absolute difference over r, g, b and alpha: how close a lossy copy is overall,
	// where single pixels at hard edges may be far off.
	[[nodiscard]] inline double MeanDifference(const Image& a, const Image& b)
	{
		if (a.size() != b.size() || a.isEmpty())
		{
			return 256.0;
		}
		double sum = 0.0;
		for (size_t i = 0; i < a.size_bytes(); ++i)
		{
			sum += std::abs(a.dataAsUint8()[i] - b.dataAsUint8()[i]);
		}
		return sum / static_cast<double>(a.size_bytes());
	}

	// Takes the first `capacity` bytes, then refuses everything: a full disk in memory.
	class FailingWriter final : public IWriter
	{
	public:
		using IWriter::write;

		explicit FailingWriter(const size_t capacity)
			: m_capacity(capacity) {}

		[[nodiscard]] bool isOpened() const override { return true; }

		[[nodiscard]] int64 size() const override { return static_cast<int64>(m_bytes.size()); }

		[[nodiscard]] int64 getPos() const override { return static_cast<int64>(m_bytes.size()); }

		bool setPos(int64 pos) override { return pos == static_cast<int64>(m_bytes.size()); }

		size_t write(const void* buffer, const size_t size) override
		{
			const size_t count = std::min(size, m_capacity - m_bytes.size());
			m_bytes.append(static_cast<const char*>(buffer), count);
			return count;
		}

	private:
		size_t m_capacity;

		std::string m_bytes;
	};

	[[nodiscard]] inline ByteArray BytesOf(const std::string& bytes)
	{
		return ByteArray(bytes.data(), static_cast<int64>(bytes.size()));
	}
}
