/*
 * Declares the 2D command record: a kind tag plus six 32-bit parameter words whose meaning depends
 * on the kind, and the shader modes that mode records carry.
 */
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	enum class Renderer2DCommandKind : int32
	{
		None = 0,

		UploadBatch = 1,

		DrawIndexed = 2,

		DrawQuadsCustomVS = 3,

		Transform = 4,

		Depth = 5,

		Blend = 6,

		Rasterizer = 7,

		DepthStencil = 8,

		StencilValue = 9,

		Scissor = 10,

		VSSampler = 11,

		PSSampler = 12,

		VSTexture = 13,

		PSTexture = 14,

		RenderTarget = 15,

		VSMode = 16,

		PSMode = 17,

		CustomVS = 18,

		CustomPS = 19,

		Constants = 20,
	};

	enum class Renderer2DVSMode : int32
	{
		Sprite = 0,

		Custom = 1,

		Unset = 2,
	};

	enum class Renderer2DPSMode : int32
	{
		Shape = 0,

		Texture = 1,

		AlphaTexture = 2,

		Custom = 3,

		Unset = 4,
	};

	// Six parameter words, then the kind.
	struct Renderer2DCommand
	{
		uint32 params[6] = {};

		Renderer2DCommandKind kind = Renderer2DCommandKind::None;
	};

	// The size check fixes each record at 28 bytes, six words plus the kind, so an added field or
	// padding fails to compile.
	static_assert(sizeof(Renderer2DCommand) == 28);
}
