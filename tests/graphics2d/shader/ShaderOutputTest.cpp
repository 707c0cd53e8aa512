/*
 * Draws into a 4 x 4 RGBA8 target through engine shaders picked by index and reads single pixels
 * back through a staging copy. SetUp binds the target, the viewport and a point-clamp sampler
 * once. Each case then clears the target, binds a 1 x 1 texture, draws and reads pixels, in that
 * order. Sprite draws build a vertex buffer, an input layout checked against vertex shader 0, and
 * a projection in a constant buffer. Full-screen draws use vertex shader 1 with no layout at all.
 */
#include <gtest/gtest.h>
#include <array>
#include <d3d11.h>
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/inputlayout/InputLayout.h"
#include "tests/graphics2d/shader/ShaderTestEngine.h"

// What the engine's 2D and full-screen shaders write, drawn into a small target and read back.

namespace brx
{
	namespace
	{
		using Pixel = std::array<uint8, 4>;

		constexpr uint32 TargetSize = 4;

		// Distinct channel values make any pixel the shader left untouched easy to recognise.
		constexpr Pixel ClearColor = { 1, 2, 3, 4 };

		struct Vertex
		{
			// Float position at offset 0, float texcoord at offset 8 and a four-byte colour at
			// offset 16 give a stride of 20 bytes.
			float x, y, u, v;

			Pixel color;
		};

		class ShaderOutput : public test::ShaderTest
		{
		protected:
			void SetUp() override
			{
				test::ShaderTest::SetUp();
				// The base SetUp may have skipped for lack of a display, or failed, and in either
				// case no device calls must follow.
				if (IsSkipped() || HasFatalFailure())
				{
					return;
				}
				D3D11_TEXTURE2D_DESC desc = {};
				desc.Width = desc.Height = TargetSize;
				desc.MipLevels = desc.ArraySize = 1;
				desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
				desc.SampleDesc.Count = 1;
				desc.BindFlags = D3D11_BIND_RENDER_TARGET;
				ASSERT_TRUE(SUCCEEDED(device()->CreateTexture2D(&desc, nullptr, m_target.put())));
				ASSERT_TRUE(SUCCEEDED(device()->CreateRenderTargetView(m_target.get(), nullptr, m_targetView.put())));
				// The same description is reused for a CPU-readable staging copy, because a render
				// target cannot be mapped for reading.
				desc.BindFlags = 0;
				desc.Usage = D3D11_USAGE_STAGING;
				desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
				ASSERT_TRUE(SUCCEEDED(device()->CreateTexture2D(&desc, nullptr, m_staging.put())));

				D3D11_SAMPLER_DESC sampler = {};
				// Point filtering with clamping makes every texcoord sample the one texel exactly.
				sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
				sampler.AddressU = sampler.AddressV = sampler.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
				sampler.MaxLOD = D3D11_FLOAT32_MAX;
				ASSERT_TRUE(SUCCEEDED(device()->CreateSamplerState(&sampler, m_sampler.put())));

				clearTarget();
				ID3D11RenderTargetView* const views[] = { m_targetView.get() };
				context()->OMSetRenderTargets(1, views, nullptr);
				const D3D11_VIEWPORT viewport = { 0, 0, TargetSize, TargetSize, 0, 1 };
				context()->RSSetViewports(1, &viewport);
				ID3D11SamplerState* const samplers[] = { m_sampler.get() };
				context()->PSSetSamplers(0, 1, samplers);
			}

			void clearTarget()
			{
				// Each channel is divided by 255, so the UNORM target stores 1, 2, 3, 4 exactly.
				const float clear[] = { ClearColor[0] / 255.0f, ClearColor[1] / 255.0f, ClearColor[2] / 255.0f, ClearColor[3] / 255.0f };
				context()->ClearRenderTargetView(m_targetView.get(), clear);
			}

			// A 1 x 1 texture of one colour as pixel texture 0.
			void bindTexture(const Pixel& color)
			{
				D3D11_TEXTURE2D_DESC desc = {};
				desc.Width = desc.Height = 1;
				desc.MipLevels = desc.ArraySize = 1;
				desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
				desc.SampleDesc.Count = 1;
				desc.Usage = D3D11_USAGE_IMMUTABLE;
				desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
				// One texel of 4 bytes, so both the row pitch and the slice pitch are 4.
				const D3D11_SUBRESOURCE_DATA data = { color.data(), 4, 4 };
				ComPtr<ID3D11Texture2D> texture;
				ASSERT_TRUE(SUCCEEDED(device()->CreateTexture2D(&desc, &data, texture.put())));
				ASSERT_TRUE(SUCCEEDED(device()->CreateShaderResourceView(texture.get(), nullptr, m_texture.put())));
				ID3D11ShaderResourceView* const views[] = { m_texture.get() };
				context()->PSSetShaderResources(0, 1, views);
			}

			// A rectangle in target pixels through the sprite vertex shader.
			void drawSprite(const float left, const float top, const float right, const float bottom, const Pixel& color,
				const uint32 pixelShader)
			{
				// Strip order is top-left, top-right, bottom-left, bottom-right, and the texcoords
				// span 0 to 1.
				const Vertex vertices[] = {
					{ left, top, 0, 0, color }, { right, top, 1, 0, color }, { left, bottom, 0, 1, color }, { right, bottom, 1, 1, color },
				};
				D3D11_BUFFER_DESC desc = { sizeof(vertices), D3D11_USAGE_IMMUTABLE, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0 };
				const D3D11_SUBRESOURCE_DATA data = { vertices, 0, 0 };
				ComPtr<ID3D11Buffer> buffer;
				ASSERT_TRUE(SUCCEEDED(device()->CreateBuffer(&desc, &data, buffer.put())));
				ID3D11Buffer* const buffers[] = { buffer.get() };
				const UINT stride = sizeof(Vertex);
				const UINT offset = 0;
				context()->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
				context()->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);

				const Array<InputElementDesc> elements = {
					{ "POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, 0, 0 },
					{ "TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 8, 0, 0 },
					{ "COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 16, 0, 0 },
				};
				// Kept in a member so the bound layout stays alive after this method returns.
				m_layout = InputLayout(elements, shader()->getEngineVertexShader(0));
				ASSERT_FALSE(m_layout.isEmpty());
				inputLayout()->bind(m_layout);

				// The projection of the target: pixel (0, 0) is its top-left corner.
				const float transform[8] = { 2.0f / TargetSize, 0, -1, 1, 0, -2.0f / TargetSize, 0, 1 };
				// The buffer is sized before the 32 bytes are written into it.
				ASSERT_TRUE(m_constants.setSize(sizeof(transform)));
				ASSERT_TRUE(m_constants.update(transform, sizeof(transform)));
				shader()->setConstantBuffer(0, 0, m_constants);
				shader()->setEngineVertexShader(0);
				shader()->setEnginePixelShader(pixelShader);
				context()->Draw(4, 0);
			}

			void drawFullScreen(const uint32 pixelShader)
			{
				// An empty layout: vertex shader 1 is drawn with three vertices and no vertex
				// input, and the test checks that all four corners are covered.
				inputLayout()->bind(InputLayout());
				context()->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
				shader()->setEngineVertexShader(1);
				shader()->setEnginePixelShader(pixelShader);
				context()->Draw(3, 0);
			}

			[[nodiscard]] Pixel pixel(const uint32 x, const uint32 y)
			{
				// The whole target is copied on every call, so each read sees the latest draw.
				context()->CopyResource(m_staging.get(), m_target.get());
				D3D11_MAPPED_SUBRESOURCE mapped = {};
				Pixel result = {};
				if (SUCCEEDED(context()->Map(m_staging.get(), 0, D3D11_MAP_READ, 0, &mapped)))
				{
					// RowPitch may exceed 4 * 4 bytes, so rows are stepped by it and not by the
					// width.
					const uint8* const row = static_cast<const uint8*>(mapped.pData) + y * mapped.RowPitch;
					std::copy_n(row + x * 4, 4, result.begin());
					context()->Unmap(m_staging.get(), 0);
				}
				// All zeros if Map fails.
				return result;
			}

			ComPtr<ID3D11Texture2D> m_target;

			ComPtr<ID3D11RenderTargetView> m_targetView;

			ComPtr<ID3D11Texture2D> m_staging;

			ComPtr<ID3D11SamplerState> m_sampler;

			ComPtr<ID3D11ShaderResourceView> m_texture;

			InputLayout m_layout;

			ConstantBufferBase m_constants;
		};

		// A tolerance of 1 per channel absorbs rounding, and channels limits how many are checked;
		// 3 leaves alpha out.
		void ExpectNear(const Pixel& actual, const Pixel& expected, const size_t channels = 4)
		{
			for (size_t i = 0; i < channels; ++i)
			{
				EXPECT_NEAR(actual[i], expected[i], 1) << "channel " << i;
			}
		}

		struct SpriteCase
		{
			uint32 pixelShader;

			Pixel texture;

			Pixel vertex;

			Pixel expected;
		};

		const SpriteCase SpriteCases[] = {
			{ 0, { 9, 9, 9, 9 }, { 10, 20, 30, 40 }, { 10, 20, 30, 40 } },
			// Stencil-only: no colour reaches the target.
			{ 1, { 9, 9, 9, 9 }, { 10, 20, 30, 40 }, ClearColor },
			{ 2, { 255, 128, 0, 255 }, { 255, 255, 255, 128 }, { 255, 128, 0, 128 } },
			{ 3, { 255, 255, 255, 255 }, { 10, 20, 30, 40 }, ClearColor },
			// One-channel textures give coverage only: the colour is the vertex's.
			{ 4, { 0, 0, 0, 128 }, { 200, 100, 50, 255 }, { 200, 100, 50, 128 } },
		};
	}

	TEST_F(ShaderOutput, SpriteShadersPlaceVerticesInPixelsAndColourThem)
	{
		for (const SpriteCase& c : SpriteCases)
		{
			SCOPED_TRACE(c.pixelShader);
			clearTarget();
			bindTexture(c.texture);
			// The top row, left half: y grows downwards from the target's top-left corner.
			drawSprite(0, 0, 2, 1, c.vertex, c.pixelShader);
			ExpectNear(pixel(0, 0), c.expected);
			ExpectNear(pixel(1, 0), c.expected);
			ExpectNear(pixel(2, 0), ClearColor);
			ExpectNear(pixel(0, 1), ClearColor);
		}
	}

	TEST_F(ShaderOutput, FullScreenCopiesCoverTheTargetAndConvertGamma)
	{
		const struct
		{
			uint32 pixelShader;

			Pixel texture;

			Pixel expected;

			size_t channels;
		} cases[] = {
			{ 5, { 10, 128, 250, 7 }, { 10, 128, 250, 255 }, 4 },
			// Into the linear forward target: 128 / 255 to the power 2.2.
			{ 8, { 128, 255, 0, 7 }, { 56, 255, 0, 255 }, 4 },
			// Back to display space; the shader writes no alpha.
			{ 23, { 56, 255, 0, 7 }, { 128, 255, 0, 0 }, 3 },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.pixelShader);
			clearTarget();
			bindTexture(c.texture);
			drawFullScreen(c.pixelShader);
			// Reads the corners (0, 0), (3, 0), (0, 3) and (3, 3).
			for (const uint32 corner : { 0u, TargetSize - 1 })
			{
				ExpectNear(pixel(corner, corner), c.expected, c.channels);
				ExpectNear(pixel(TargetSize - 1 - corner, corner), c.expected, c.channels);
			}
		}
	}
}
