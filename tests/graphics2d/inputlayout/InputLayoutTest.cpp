/*
 * Tests InputLayout creation against the engine's vertex shaders, and the bind cache of the input
 * layout component. The test::ShaderTest fixture supplies shader(), inputLayout(), context() and
 * the captured log m_log. Layouts are built from fixed element descriptions; a refused one comes
 * out empty and logs why. Bind results are read back from the device context through Bound.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <d3d11.h>
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/inputlayout/CD3D11InputLayout.h"
#include "tests/graphics2d/shader/ShaderTestEngine.h"

namespace brx
{
	namespace
	{
		using InputLayouts = test::ShaderTest;

		// Per-vertex data in slot 0: a two-float position at offset 0, a two-float texcoord at 8
		// and a four-byte colour at 16.
		const Array<InputElementDesc> SpriteElements = {
			{ "POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, 0, 0 },
			{ "TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 8, 0, 0 },
			{ "COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 16, 0, 0 },
		};

		// The mesh vertex in slot 0, the instance's world matrix in slot 1 and its colour in slot 2.
		const Array<InputElementDesc> MeshElements = {
			{ "POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, 0, 0 },
			{ "NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, 0, 0 },
			{ "TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 24, 0, 0 },
			{ "MATRIX", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 0, 1, 1 },
			{ "MATRIX", 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 16, 1, 1 },
			{ "MATRIX", 2, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 32, 1, 1 },
			{ "MATRIX", 3, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 48, 1, 1 },
			{ "COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 2, 0, 1, 1 },
		};

		// A three-float position at offset 0 and a four-byte colour at 12, both per-vertex in slot
		// 0.
		const Array<InputElementDesc> LineElements = {
			{ "POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, 0, 0 },
			{ "COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 12, 0, 0 },
		};

		const String CreationFailed = L"InputLayout の作成に失敗しました。";

		// Only the layout's address is returned, for identity comparisons; the reference added by
		// the query is dropped when the ComPtr goes out of scope.
		[[nodiscard]] const void* Bound(ID3D11DeviceContext* context)
		{
			ComPtr<ID3D11InputLayout> layout;
			context->IAGetInputLayout(layout.put());
			return layout.get();
		}

		// Counts log lines whose whole text equals the message, so a repeated message counts once
		// per occurrence.
		[[nodiscard]] size_t Count(const test::LogCapture& log, const String& text)
		{
			const auto& lines = log.lines();
			return std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.text == text; });
		}
	}

	// Vertex shaders 2, 3, 5 and 6 all accept the mesh layout. A failure in any case would log
	// CreationFailed, which is checked once after the loop.
	TEST_F(InputLayouts, EveryEngineVertexShaderTakesTheLayoutItIsDrawnWith)
	{
		const struct
		{
			uint32 vertexShader;

			const Array<InputElementDesc>& elements;
		} cases[] = {
			{ 0, SpriteElements },
			// Geometry and shadow passes share the layout made against the geometry shader.
			{ 2, MeshElements },
			{ 3, MeshElements },
			{ 5, MeshElements },
			{ 6, MeshElements },
			{ 7, LineElements },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.vertexShader);
			const InputLayout layout(c.elements, shader()->getEngineVertexShader(c.vertexShader));
			EXPECT_FALSE(layout.isEmpty());
		}
		EXPECT_FALSE(m_log.contains(CreationFailed));
	}

	// The mismatched pair logs the creation failure twice. An empty description list or an empty
	// vertex shader logs its own message once. m_log is cleared per case, so each count covers one
	// construction.
	TEST_F(InputLayouts, RefusedDescriptionsGiveTheEmptyLayout)
	{
		const struct
		{
			const Array<InputElementDesc>& elements;

			VertexShader vertexShader;

			String message;

			size_t times;
		} cases[] = {
			// The mesh shader's signature wants elements the sprite vertex lacks.
			{ SpriteElements, shader()->getEngineVertexShader(2), CreationFailed, 2 },
			{ {}, shader()->getEngineVertexShader(0), L"空の InputElementDesc から InputLayout を作成することはできません。", 1 },
			{ SpriteElements, VertexShader(), L"空の VertexShader から InputLayout を作成することはできません。", 1 },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.message.narrow());
			m_log.clear();
			const InputLayout layout(c.elements, c.vertexShader);
			EXPECT_TRUE(layout.isEmpty());
			EXPECT_EQ(Count(m_log, c.message), c.times);
		}
	}

	// bind skips the context call when the layout equals the last one it bound, so clearing the
	// context directly leaves it cleared. A different layout, or the empty one, is set on the
	// context.
	TEST_F(InputLayouts, BindingTheBoundLayoutMakesNoDirect3DCall)
	{
		const InputLayout sprite(SpriteElements, shader()->getEngineVertexShader(0));
		const InputLayout line(LineElements, shader()->getEngineVertexShader(7));
		ASSERT_FALSE(sprite.isEmpty());
		ASSERT_FALSE(line.isEmpty());
		EXPECT_FALSE(sprite == line);
		EXPECT_TRUE(sprite == InputLayout(sprite));

		inputLayout()->bind(sprite);
		const void* const spriteObject = Bound(context());
		ASSERT_NE(spriteObject, nullptr);
		// Unbound behind the component's back: binding the same layout does not restore it.
		context()->IASetInputLayout(nullptr);
		inputLayout()->bind(sprite);
		EXPECT_EQ(Bound(context()), nullptr);

		inputLayout()->bind(line);
		EXPECT_NE(Bound(context()), nullptr);
		EXPECT_NE(Bound(context()), spriteObject);
		// The empty layout after another one unbinds.
		inputLayout()->bind(InputLayout());
		EXPECT_EQ(Bound(context()), nullptr);
	}

	// A newly initialised component already treats the empty layout as bound. Binding that layout
	// therefore leaves the sprite layout set by the fixture's component.
	TEST_F(InputLayouts, TheEmptyLayoutRightAfterInitMakesNoDirect3DCall)
	{
		const InputLayout sprite(SpriteElements, shader()->getEngineVertexShader(0));
		inputLayout()->bind(sprite);
		const void* const spriteObject = Bound(context());
		ASSERT_NE(spriteObject, nullptr);

		// A fresh component has the empty layout bound already.
		CD3D11InputLayout component;
		ASSERT_TRUE(component.init());
		component.bind(InputLayout());
		EXPECT_EQ(Bound(context()), spriteObject);
	}
}
