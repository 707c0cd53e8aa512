/*
 * Multiplies each pixel channel by the matching colour channel over 255. It runs a scalar loop or
 * one of two SSE loops, chosen by the level passed in.
 */
#include "engine/data/image/PixelMultiply.h"
#include <immintrin.h>

namespace brx::detail
{
	namespace
	{
		[[nodiscard]] constexpr uint8 Mul(const uint8 s, const uint8 c) noexcept
		{
			// The product is at most 255 * 255 = 65025 in int. The division rounds down, so Mul(1,
			// 128) is 0.
			return static_cast<uint8>(s * c / 255);
		}

		void MultiplyScalar(Color* dst, const Color* src, const size_t count, const Color& color)
		{
			// A channel multiplied by 255 stays as it is, so the white and opaque cases leave
			// those channels untouched.
			if (color.r == 255 && color.g == 255 && color.b == 255)
			{
				for (size_t i = 0; i < count; ++i)
				{
					dst[i] = Color(src[i].r, src[i].g, src[i].b, Mul(src[i].a, color.a));
				}
			}
			else if (color.a == 255)
			{
				for (size_t i = 0; i < count; ++i)
				{
					dst[i] = Color(Mul(src[i].r, color.r), Mul(src[i].g, color.g), Mul(src[i].b, color.b), src[i].a);
				}
			}
			else
			{
				for (size_t i = 0; i < count; ++i)
				{
					dst[i] = Color(Mul(src[i].r, color.r), Mul(src[i].g, color.g), Mul(src[i].b, color.b), Mul(src[i].a, color.a));
				}
			}
		}

		// SSE2 instructions only, which every SSE3 processor has.
		__attribute__((target("sse2")))
		void MultiplySSE3(Color* dst, const Color* src, const size_t count, const Color& color)
		{
			const __m128 factor = _mm_mul_ps(_mm_set_ps(color.a, color.b, color.g, color.r), _mm_set1_ps(1.0f / 255.0f));
			const __m128i zero = _mm_setzero_si128();
			for (size_t i = 0; i < count; ++i)
			{
				const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(src[i].asUint32()));
				const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
				// _mm_cvtps_epi32 rounds to nearest in the default mode, so 1 * 128 / 255 = 0.502
				// gives 1 here, where the scalar path gives 0.
				const __m128i product = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(lanes), factor));
				// Products stay within 0..255, so the two saturating packs (to 16 bits, then 8
				// bits) only narrow the four lanes back into one 32-bit pixel.
				const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(product, zero), zero);
				dst[i] = Color::FromUint32(static_cast<uint32>(_mm_cvtsi128_si32(packed)));
			}
		}

		__attribute__((target("sse4.1")))
		void MultiplySSE41(Color* dst, const Color* src, const size_t count, const Color& color)
		{
			const __m128 factor = _mm_mul_ps(_mm_set_ps(color.a, color.b, color.g, color.r), _mm_set1_ps(1.0f / 255.0f));
			for (size_t i = 0; i < count; ++i)
			{
				const __m128i lanes = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(src[i].asUint32())));
				const __m128i product = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(lanes), factor));
				const __m128i packed = _mm_packus_epi16(_mm_packus_epi32(product, product), product);
				dst[i] = Color::FromUint32(static_cast<uint32>(_mm_cvtsi128_si32(packed)));
			}
		}
	}

	void MultiplyPixels(Color* dst, const Color* src, const size_t count, const Color& color, const int32 sseLevel)
	{
		// Levels 30 through 40 take the SSE2-only loop. Only levels above 40 use SSE4.1's byte
		// widening and unsigned 32-bit pack.
		if (sseLevel < 30)
		{
			MultiplyScalar(dst, src, count, color);
		}
		else if (sseLevel <= 40)
		{
			MultiplySSE3(dst, src, count, color);
		}
		else
		{
			MultiplySSE41(dst, src, count, color);
		}
	}
}
