/*
 * Implements the engine-facing texture value types as thin wrappers that forward to the texture
 * component, keyed by the id in a shared handle. Each call first asks Component(), which is null
 * when the engine does not exist. In that case it falls back to id 0, a zero size or
 * DXGI_FORMAT_UNKNOWN instead of calling the component. Single-image and dynamic creations are
 * reported to the profiler through Counted; mip-array, render, depth, shadow and swap-chain
 * creations are not. Drawing goes through detail::Renderer2D and is skipped when that returns
 * null, while the returned rectangle is still computed.
 */
#include "engine/graphics2d/texture/Texture.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/graphics2d/renderer2d/CD3D11Renderer2D.h"
#include "engine/graphics2d/texture/IBrixTexture.h"

namespace brx
{
	namespace
	{
		[[nodiscard]] IBrixTexture* Component()
		{
			return BrixEngine::Exists() ? BrixEngine::GetTexture() : nullptr;
		}

		// Every image-based creation counts, whether or not it succeeded.
		[[nodiscard]] uint32 Counted(const uint32 id)
		{
			// The engine and the profiler may each be absent; the id passes through unchanged
			// either way.
			if (BrixEngine::Exists() && BrixEngine::GetProfiler())
			{
				BrixEngine::GetProfiler()->reportAssetCreation();
			}
			return id;
		}

		[[nodiscard]] uint32 FromImage(const Image& image, const TextureDesc desc)
		{
			IBrixTexture* const component = Component();
			// Without a component the result is 0, the same id a failed creation gives.
			return component ? component->createFromImage(image, desc) : 0;
		}
	}

	Texture::Handle* Texture::Handle::Owner()
	{
		// One static Handle serves all textures; it is handed out only while the engine has a
		// texture component.
		static Handle handle;
		return BrixEngine::GetTexture() ? &handle : nullptr;
	}

	void Texture::Handle::release(const uint32 id)
	{
		BrixEngine::GetTexture()->release(id);
	}

	Texture::Texture()
		: m_handle(BrixHandle<Handle>::Make(0)) {}

	Texture::Texture(const uint32 id)
		: m_handle(BrixHandle<Handle>::Make(id)) {}

	Texture::Texture(const Image& image, const TextureDesc desc)
		: Texture(Counted(FromImage(image, desc))) {}

	Texture::Texture(const String& path, const TextureDesc desc)
		: Texture(Counted(FromImage(Image(path), desc))) {}

	Texture::Texture(IReader& reader, const TextureDesc desc)
		: Texture(Counted(FromImage(Image(reader), desc))) {}

	// Unlike the single-image constructors above, this one is not passed through Counted.
	Texture::Texture(const Array<Image>& images, const TextureDesc desc)
		: Texture(Component() ? Component()->createFromMipImages(images, desc) : 0) {}

	int32 Texture::width() const
	{
		// Each of width and height asks the component for the whole size again.
		return size().x;
	}

	int32 Texture::height() const
	{
		return size().y;
	}

	Size Texture::size() const
	{
		IBrixTexture* const component = Component();
		return component ? component->getSize(id()) : Size(0, 0);
	}

	TextureFormat Texture::format() const
	{
		IBrixTexture* const component = Component();
		return component ? component->getFormat(id()) : DXGI_FORMAT_UNKNOWN;
	}

	void Texture::release()
	{
		// Replacing the handle drops only this copy's share; other copies keep the id alive.
		m_handle = BrixHandle<Handle>::Make(0);
	}

	RectF Texture::draw(const Vec2& position, const Color& color) const
	{
		// The size is read before the renderer check, so the returned rectangle is right even when
		// nothing is drawn; for example, position (10, 20) on a 64 x 32 texture draws to (10,
		// 20)-(74, 52) and returns RectF(10, 20, 64, 32).
		const Size s = size();
		if (IBrixRenderer2D* const renderer = detail::Renderer2D())
		{
			const float x = static_cast<float>(position.x);
			const float y = static_cast<float>(position.y);
			renderer->drawTexturedRect(*this, FloatRect(x, y, x + s.x, y + s.y), FloatRect(0, 0, 1, 1), color);
		}
		return RectF(position.x, position.y, s.x, s.y);
	}

	TextureRegion Texture::operator()(const double x, const double y, const double w, const double h) const
	{
		const Size s = size();
		const double W = s.x;
		const double H = s.y;
		// Pixels become UVs by dividing by the texture size: on a 256 x 128 texture, (64, 32, 32,
		// 32) gives UVs (0.25, 0.25)-(0.375, 0.5) drawn at 32 x 32.
		return { *this, FloatRect(static_cast<float>(x / W), static_cast<float>(y / H), static_cast<float>((x + w) / W), static_cast<float>((y + h) / H)), Vec2(w, h) };
	}

	TextureRegion Texture::operator()(const RectF& rect) const
	{
		return (*this)(rect.x, rect.y, rect.w, rect.h);
	}

	TextureRegion Texture::repeat(const Vec2& area) const
	{
		const Size s = size();
		// UVs past 1 make the sampler tile: an area of 200 x 100 on a 64 x 64 texture gives UVs up
		// to (3.125, 1.5625).
		return { *this, FloatRect(0, 0, static_cast<float>(area.x / s.x), static_cast<float>(area.y / s.y)), area };
	}

	TextureRegion Texture::repeat(const double w, const double h) const
	{
		return repeat(Vec2(w, h));
	}

	TextureRegion Texture::resize(const Vec2& area) const
	{
		// Keeps the full UV range and changes only the drawn size, so the texture stretches.
		return { *this, FloatRect(0, 0, 1, 1), area };
	}

	RenderTexture::RenderTexture(const uint32 width, const uint32 height, const ColorF& color, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
		: RenderTexture(Size(static_cast<int32>(width), static_cast<int32>(height)), format, sampleDesc)
	{
		// Runs after the delegated constructor, so the clear reaches the texture just created.
		clear(color);
	}

	RenderTexture::RenderTexture(const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
	{
		if (IBrixTexture* const component = Component())
		{
			// Without a component the handle stays the base's id 0.
			m_handle = BrixHandle<Handle>::Make(component->createRenderTexture(size, format, sampleDesc));
		}
	}

	void RenderTexture::clear(const ColorF& color) const
	{
		if (IBrixTexture* const component = Component())
		{
			component->clearRenderTarget(id(), color);
		}
	}

	void RenderTexture::releaseResources() const
	{
		if (IBrixTexture* const component = Component())
		{
			component->releaseResources(id());
		}
	}

	bool RenderTexture::recreate(const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc) const
	{
		IBrixTexture* const component = Component();
		return component && component->resizeRenderTexture(id(), size, format, sampleDesc);
	}

	DynamicTexture::DynamicTexture(const uint32 width, const uint32 height, const TextureFormat format)
	{
		IBrixTexture* const component = Component();
		// No initial data is given, so the size and format alone decide the texture.
		m_handle = BrixHandle<Handle>::Make(Counted(component ? component->createDynamic(width, height, nullptr, 0, 0, format) : 0));
	}

	bool DynamicTexture::fill(const Image& image)
	{
		// An empty texture is first replaced by an RGBA8 one of the image's size. The test repeats
		// afterwards because that creation can also yield id 0.
		if (isEmpty())
		{
			*this = DynamicTexture(image.width(), image.height(), DXGI_FORMAT_R8G8B8A8_UNORM);
		}
		IBrixTexture* const component = Component();
		if (isEmpty() || !component)
		{
			return false;
		}
		// Writes with the texture's own format and the image's stride, and waits for the GPU
		// rather than failing while the texture is in use.
		return component->fill(id(), image.data(), image.size_bytes(), image.stride(), format(), true);
	}

	SwapChainTexture SwapChainTexture::FromSwapChain()
	{
		SwapChainTexture texture;
		if (IBrixTexture* const component = Component())
		{
			// Each call asks the component for a new id for the back buffer.
			texture.m_handle = BrixHandle<Handle>::Make(component->createBackBuffer());
		}
		return texture;
	}

	DepthStencilTexture::DepthStencilTexture(const Size& size, const DXGI_FORMAT format, const DXGI_SAMPLE_DESC& sampleDesc)
	{
		if (IBrixTexture* const component = Component())
		{
			m_handle = BrixHandle<Handle>::Make(component->createDepthStencil(size, format, sampleDesc));
		}
	}

	ShadowTexture::ShadowTexture(const Size& size, const DXGI_FORMAT textureFormat, const DXGI_FORMAT depthViewFormat, const DXGI_FORMAT shaderViewFormat)
	{
		if (IBrixTexture* const component = Component())
		{
			m_handle = BrixHandle<Handle>::Make(component->createShadowDepth(size, textureFormat, depthViewFormat, shaderViewFormat));
		}
	}

	RectF TextureRegion::draw(const Vec2& position, const Color& color) const
	{
		if (IBrixRenderer2D* const renderer = detail::Renderer2D())
		{
			const float x = static_cast<float>(position.x);
			const float y = static_cast<float>(position.y);
			// The region's UV rectangle is drawn at its stored size, not at the texture's size.
			renderer->drawTexturedRect(texture, FloatRect(x, y, x + static_cast<float>(size.x), y + static_cast<float>(size.y)), uvRect, color);
		}
		return RectF(position, size);
	}

	const Quad& TexturedQuad::draw(const Color& color) const
	{
		if (IBrixRenderer2D* const renderer = detail::Renderer2D())
		{
			// The corners are converted to Float2 in p0 to p3 order, so the quad's corner order
			// decides how the UV rectangle maps onto it.
			renderer->drawTexturedQuad(texture, FloatQuad{ { Float2(quad.p0), Float2(quad.p1), Float2(quad.p2), Float2(quad.p3) } }, uvRect, color);
		}
		return quad;
	}
}
