/*
 * Helpers for checking rendering. ReadBack copies a texture into a CPU-readable staging texture,
 * maps it and copies one rectangle into an Image. CountDifferentPixels then compares two images
 * channel by channel within a tolerance.
 */
#pragma once
#include <algorithm>
#include <cstdlib>
#include <d3d11.h>
#include "engine/core/geometry/Rect.h"
#include "engine/data/image/Image.h"
#include "engine/graphics2d/d3d11/ComPtr.h"

namespace brx::test
{
	// A CPU copy of part of a single-sample 8-bit RGBA texture; empty when it cannot be read.
	[[nodiscard]] inline Image ReadBack(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11Texture2D* texture, const Rect& region)
	{
		if (!texture)
		{
			return {};
		}
		D3D11_TEXTURE2D_DESC desc = {};
		texture->GetDesc(&desc);
		desc.Usage = D3D11_USAGE_STAGING;
		desc.BindFlags = 0;
		desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
		desc.MiscFlags = 0;
		// With one mip level, the staging texture holds only the top level, which is subresource 0
		// on both sides of the copy.
		desc.MipLevels = 1;
		ComPtr<ID3D11Texture2D> staging;
		if (FAILED(device->CreateTexture2D(&desc, nullptr, staging.put())))
		{
			return {};
		}
		context->CopySubresourceRegion(staging.get(), 0, 0, 0, 0, texture, 0, nullptr);
		D3D11_MAPPED_SUBRESOURCE mapped = {};
		if (FAILED(context->Map(staging.get(), 0, D3D11_MAP_READ, 0, &mapped)))
		{
			return {};
		}
		Image image(region.w, region.h);
		for (int32 y = 0; y < region.h; ++y)
		{
			// Rows are addressed by RowPitch, which may exceed width times four: with region.y 2
			// and a pitch of 256, the region's first row starts at byte 512.
			const auto* row = static_cast<const Color*>(static_cast<const void*>(static_cast<const uint8*>(mapped.pData) + static_cast<size_t>(region.y + y) * mapped.RowPitch));
			std::copy(row + region.x, row + region.x + region.w, image[y]);
		}
		context->Unmap(staging.get(), 0);
		return image;
	}

	// Pixels whose channels differ from the expected image's by more than the tolerance;
	// every pixel when the sizes differ.
	[[nodiscard]] inline size_t CountDifferentPixels(const Image& actual, const Image& expected, const int32 tolerance)
	{
		if (actual.size() != expected.size())
		{
			// One more than the larger count keeps the result above zero, even for two empty
			// images of different shapes such as 0x5 and 5x0.
			return std::max(actual.num_pixels(), expected.num_pixels()) + 1;
		}
		size_t count = 0;
		for (size_t i = 0; i < actual.num_pixels(); ++i)
		{
			const Color& a = actual.data()[i];
			const Color& e = expected.data()[i];
			if (std::abs(a.r - e.r) > tolerance || std::abs(a.g - e.g) > tolerance || std::abs(a.b - e.b) > tolerance || std::abs(a.a - e.a) > tolerance)
			{
				++count;
			}
		}
		return count;
	}
}
