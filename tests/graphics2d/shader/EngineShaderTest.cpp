/*
 * Checks every engine shader resource, vertex ids from 64700 and pixel ids from 64800, in two
 * ways. The raw bytes must be DXBC bytecode that the device accepts. The same bytes must also be
 * what the shader component returns for that index, and binding that index must put a shader on
 * the stage. A single loop covers both stages, and the index decides which branch runs.
 */
#include <gtest/gtest.h>
#include <string>
#include <d3d11.h>
#include "engine/data/binary/BinaryReader.h"
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "tests/graphics2d/shader/ShaderTestEngine.h"

namespace brx
{
	namespace
	{
		using EngineShaders = test::ShaderTest;

		// Vertex shaders come first in the loop's index space and pixel shaders follow, so the
		// loop runs 8 + 27 = 35 times.
		constexpr uint32 VertexShaderCount = 8;

		constexpr uint32 PixelShaderCount = 27;

		[[nodiscard]] ByteArray Resource(const uint32 id)
		{
			// A path of "/" plus the decimal id, so id 64803 reads "/64803".
			BinaryReader reader(L"/" + std::to_wstring(id));
			return reader.readAll();
		}

		[[nodiscard]] std::string Bytes(const ByteArray& code)
		{
			// The size is given explicitly, so embedded zero bytes are kept and take part in every
			// comparison.
			return std::string(reinterpret_cast<const char*>(code.data()), static_cast<size_t>(code.size()));
		}
	}

	TEST_F(EngineShaders, EveryResourceIsBytecodeTheDeviceAccepts)
	{
		for (uint32 i = 0; i < VertexShaderCount + PixelShaderCount; ++i)
		{
			const bool pixel = i >= VertexShaderCount;
			const uint32 index = pixel ? i - VertexShaderCount : i;
			// For example, i = 7 gives vertex index 7 and id 64707, while i = 8 gives pixel index
			// 0 and id 64800.
			const uint32 id = (pixel ? 64800 : 64700) + index;
			SCOPED_TRACE(id);
			const ByteArray code = Resource(id);
			// At least five bytes are required, so the four-byte substr below always has data to
			// read.
			ASSERT_GT(code.size(), 4);
			EXPECT_EQ(Bytes(code).substr(0, 4), "DXBC");
			HRESULT hr = E_FAIL;
			if (pixel)
			{
				ComPtr<ID3D11PixelShader> object;
				// The object only proves the device accepts the bytecode, and it is dropped at the
				// end of the branch.
				hr = device()->CreatePixelShader(code.data(), static_cast<SIZE_T>(code.size()), nullptr, object.put());
			}
			else
			{
				ComPtr<ID3D11VertexShader> object;
				hr = device()->CreateVertexShader(code.data(), static_cast<SIZE_T>(code.size()), nullptr, object.put());
			}
			EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << hr;

			// The component's list holds the same bytecode, and its first bind makes the object.
			if (pixel)
			{
				const PixelShader& shaderValue = shader()->getEnginePixelShader(index);
				// The component's own copy must not be empty, or the byte comparison below would
				// pass trivially against nothing.
				ASSERT_FALSE(shaderValue.isEmpty());
				EXPECT_EQ(Bytes(shaderValue.binary()), Bytes(code));
				shader()->setEnginePixelShader(index);
				ComPtr<ID3D11PixelShader> bound;
				// Reads the stage back from the context, so the check sees what Direct3D holds and
				// not the component's record.
				context()->PSGetShader(bound.put(), nullptr, nullptr);
				EXPECT_TRUE(bound);
			}
			else
			{
				const VertexShader& shaderValue = shader()->getEngineVertexShader(index);
				ASSERT_FALSE(shaderValue.isEmpty());
				EXPECT_EQ(Bytes(shaderValue.binary()), Bytes(code));
				shader()->setEngineVertexShader(index);
				ComPtr<ID3D11VertexShader> bound;
				context()->VSGetShader(bound.put(), nullptr, nullptr);
				EXPECT_TRUE(bound);
			}
		}
		// Neither stage's object-creation failure message may have been logged during all 35
		// binds.
		EXPECT_FALSE(m_log.contains(L"頂点シェーダの作成に失敗しました。"));
		EXPECT_FALSE(m_log.contains(L"ピクセルシェーダの作成に失敗しました。"));
		// Past the end of a list: the empty shader.
		EXPECT_TRUE(shader()->getEngineVertexShader(VertexShaderCount).isEmpty());
		EXPECT_TRUE(shader()->getEnginePixelShader(PixelShaderCount).isEmpty());
	}
}
