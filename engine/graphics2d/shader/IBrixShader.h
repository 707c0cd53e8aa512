#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"
#include "engine/data/io/IReader.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/graphics2d/shader/ConstantBuffer.h"
#include "engine/graphics2d/shader/Shader.h"

namespace brx
{
	// Owns every vertex and pixel shader, the engine's own ones included, and binds them by id.
	class IBrixShader
	{
	public:
		virtual ~IBrixShader() = default;

		virtual bool init() = 0;

		virtual bool compile(const String& path, ByteArray& output, bool pixel, const String& entryPoint, uint32 flags) = 0;

		// The new id; 0 on failure.
		virtual uint32 createVertexShader(IReader& reader, bool preload) = 0;

		virtual uint32 createPixelShader(IReader& reader, bool preload) = 0;

		virtual void releaseVertexShader(uint32 id) = 0;

		virtual void releasePixelShader(uint32 id) = 0;

		[[nodiscard]] virtual ByteArray getVertexShaderBinary(uint32 id) = 0;

		[[nodiscard]] virtual ByteArray getPixelShaderBinary(uint32 id) = 0;

		// Engine vertex shader i comes from FILE resource 64700 + i (0-7), pixel shader i
		// from 64800 + i (0-26). An index outside the list gives the empty shader.
		[[nodiscard]] virtual const VertexShader& getEngineVertexShader(uint32 index) = 0;

		[[nodiscard]] virtual const PixelShader& getEnginePixelShader(uint32 index) = 0;

		// Binding the id bound now costs no Direct3D call.
		virtual void setVertexShader(uint32 id) = 0;

		virtual void setPixelShader(uint32 id) = 0;

		virtual void setEngineVertexShader(uint32 index) = 0;

		virtual void setEnginePixelShader(uint32 index) = 0;

		// Stage 0 is the vertex stage, any other value the pixel stage.
		virtual void setConstantBuffer(uint32 stage, uint32 slot, const ConstantBufferBase& buffer) = 0;
	};
}
