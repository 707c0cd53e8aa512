#pragma once
#include <memory>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/FloatRect.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/geometry/RectF.h"
#include "engine/core/handle/BrixHandle.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/data/image/Image.h"
#include "engine/data/io/IReader.h"
#include "engine/graphics2d/texture/TextureDesc.h"

namespace brx
{
	class TextureRegion;

	// A texture of the texture component, shared by id; the last copy releases it.
	// A failed creation holds id 0, which draws as the yellow null texture.
	class Texture
	{
	public:
		struct Handle
		{
			[[nodiscard]] static Handle* Owner();

			void release(uint32 id);
		};

		Texture();

		Texture(const Image& image, TextureDesc desc = TextureDesc::Unmipped);

		// A file path, or '/' and the id of an embedded resource.
		explicit Texture(const String& path, TextureDesc desc = TextureDesc::Unmipped);

		explicit Texture(IReader& reader, TextureDesc desc = TextureDesc::Unmipped);

		// The images are the mip levels, largest first.
		Texture(const Array<Image>& images, TextureDesc desc);

		virtual ~Texture() = default;

		Texture(const Texture&) = default;

		Texture& operator=(const Texture&) = default;

		[[nodiscard]] uint32 id() const noexcept { return m_handle->id(); }

		[[nodiscard]] bool isEmpty() const noexcept { return id() == 0; }

		[[nodiscard]] int32 width() const;

		[[nodiscard]] int32 height() const;

		[[nodiscard]] Size size() const;

		[[nodiscard]] TextureFormat format() const;

		void release();

		// The whole texture with its top-left corner at the position.
		RectF draw(const Vec2& position = Vec2(0, 0), const Color& color = Color(255, 255, 255, 255)) const;

		[[nodiscard]] TextureRegion operator()(double x, double y, double w, double h) const;

		[[nodiscard]] TextureRegion operator()(const RectF& rect) const;

		// The texture tiled over the area; needs a wrapping sampler.
		[[nodiscard]] TextureRegion repeat(const Vec2& size) const;

		[[nodiscard]] TextureRegion repeat(double w, double h) const;

		[[nodiscard]] TextureRegion resize(const Vec2& size) const;

	protected:
		explicit Texture(uint32 id);

		std::shared_ptr<BrixHandle<Handle>> m_handle;
	};

	// A texture that can be drawn into.
	class RenderTexture : public Texture
	{
	public:
		RenderTexture() = default;

		// Cleared once to the colour.
		RenderTexture(uint32 width, uint32 height, const ColorF& color = ColorF(0, 0, 0, 0),
			DXGI_FORMAT format = DXGI_FORMAT_R8G8B8A8_UNORM, const DXGI_SAMPLE_DESC& sampleDesc = { 1, 0 });

		// Not cleared: the frame's targets clear their textures themselves.
		RenderTexture(const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc);

		void clear(const ColorF& color) const;

		void releaseResources() const;

		bool recreate(const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc) const;
	};

	// A texture updated from the CPU.
	class DynamicTexture : public Texture
	{
	public:
		DynamicTexture() = default;

		DynamicTexture(uint32 width, uint32 height, TextureFormat format = DXGI_FORMAT_R8G8B8A8_UNORM);

		// An empty texture first becomes one of the image's size.
		bool fill(const Image& image);
	};

	// The frame's own kinds, made only by its target set.
	class SwapChainTexture : public Texture
	{
	public:
		SwapChainTexture() = default;

		// Buffer 0 of the graphics component's swap chain.
		[[nodiscard]] static SwapChainTexture FromSwapChain();
	};

	class DepthStencilTexture : public Texture
	{
	public:
		DepthStencilTexture() = default;

		DepthStencilTexture(const Size& size, DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc);
	};

	class ShadowTexture : public Texture
	{
	public:
		ShadowTexture() = default;

		ShadowTexture(const Size& size, DXGI_FORMAT textureFormat, DXGI_FORMAT depthViewFormat, DXGI_FORMAT shaderViewFormat);
	};

	// A part of a texture and the size it is drawn at.
	class TextureRegion
	{
	public:
		TextureRegion() = default;

		TextureRegion(const Texture& texture, const FloatRect& uvRect, const Vec2& size)
			: texture(texture), uvRect(uvRect), size(size) {}

		RectF draw(const Vec2& position = Vec2(0, 0), const Color& color = Color(255, 255, 255, 255)) const;

		RectF draw(double x, double y, const Color& color = Color(255, 255, 255, 255)) const { return draw(Vec2(x, y), color); }

		[[nodiscard]] TextureRegion scale(const Vec2& s) const { return { texture, uvRect, Vec2(size.x * s.x, size.y * s.y) }; }

		[[nodiscard]] TextureRegion scale(double sx, double sy) const { return scale(Vec2(sx, sy)); }

		Texture texture;

		FloatRect uvRect;

		Vec2 size;
	};

	// A texture on four corners.
	class TexturedQuad
	{
	public:
		TexturedQuad() = default;

		TexturedQuad(const Texture& texture, const FloatRect& uvRect, const Quad& quad, const Vec2& center)
			: texture(texture), uvRect(uvRect), quad(quad), center(center) {}

		const Quad& draw(const Color& color = Color(255, 255, 255, 255)) const;

		Texture texture;

		FloatRect uvRect;

		Quad quad;

		Vec2 center;
	};
}
