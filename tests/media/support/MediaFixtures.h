#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include "engine/core/text/String.h"
#include "engine/data/io/IWriter.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/data/memory/MemoryWriter.h"
#include "engine/media/sound/Wave.h"
#include "tests/deps/DepsPaths.h"

namespace brx::test
{
	constexpr double Pi = 3.14159265358979323846;

	// A tone with different frequencies on the two sides, so a swapped or mixed channel shows.
	[[nodiscard]] inline Wave StereoTone(const size_t count, const uint32 rate, const double leftHz = 440, const double rightHz = 660)
	{
		Wave wave(count, rate);
		for (size_t i = 0; i < count; ++i)
		{
			const double t = static_cast<double>(i) / rate;
			wave[i] = { static_cast<int16>(12000 * std::sin(2 * Pi * leftHz * t)), static_cast<int16>(9000 * std::sin(2 * Pi * rightHz * t)) };
		}
		return wave;
	}

	// Root-mean-square difference over the first count samples of both sides.
	[[nodiscard]] inline double RmsError(const Wave& a, const Wave& b, const size_t count)
	{
		double sum = 0;
		for (size_t i = 0; i < count; ++i)
		{
			const double l = a[i].left - b[i].left, r = a[i].right - b[i].right;
			sum += l * l + r * r;
		}
		return count ? std::sqrt(sum / (2.0 * count)) : 0.0;
	}

	// Accepts a fixed number of bytes, then refuses every write: a full disk.
	class LimitedWriter final : public IWriter
	{
	public:
		using IWriter::write;

		explicit LimitedWriter(const size_t limit)
			: m_limit(limit)
		{
		}

		bool isOpened() const override { return true; }

		int64 size() const override { return static_cast<int64>(m_written); }

		int64 getPos() const override { return static_cast<int64>(m_written); }

		bool setPos(int64) override { return false; }

		size_t write(const void*, const size_t size) override
		{
			const size_t accepted = std::min(size, m_limit - m_written);
			m_written += accepted;
			return accepted;
		}

	private:
		size_t m_limit;

		size_t m_written = 0;
	};

	[[nodiscard]] inline ByteArray ToReader(MemoryWriter& writer)
	{
		return writer.toByteArray();
	}

	// A run-time library of the deps prefix, e.g. L"SoundTouch\\SoundTouch.dll".
	[[nodiscard]] inline String RuntimeLibrary(const wchar_t* relativePath)
	{
		return String(WindowsPath(BRX_RUNTIME_DLL_DIR) + L"\\" + relativePath);
	}
}
