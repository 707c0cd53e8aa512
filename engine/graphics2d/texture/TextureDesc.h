#pragma once
#include <dxgi.h>
#include "engine/core/types/Types.h"

namespace brx
{
	// How a texture made from images is stored.
	enum class TextureDesc : uint32
	{
		Unmipped = 0,

		UnmippedSRGB = 1,

		Mipped = 2,

		MippedSRGB = 3,
	};

	// A DXGI format number.
	using TextureFormat = DXGI_FORMAT;

	namespace detail
	{
		[[nodiscard]] constexpr bool IsSRGBDesc(const TextureDesc desc) noexcept
		{
			return desc == TextureDesc::UnmippedSRGB || desc == TextureDesc::MippedSRGB;
		}

		[[nodiscard]] constexpr bool IsMippedDesc(const TextureDesc desc) noexcept
		{
			return desc == TextureDesc::Mipped || desc == TextureDesc::MippedSRGB;
		}
	}
}
