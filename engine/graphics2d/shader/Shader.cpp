/*
 * Implements the shader handles and shader loading. A path whose first four bytes are "DXBC" is
 * read as compiled bytecode; any other path is compiled as HLSL. The bytes are then given to the
 * shader component, and the handle holds the id it returns. Each Handle type releases ids through
 * the component.
 */
#include "engine/graphics2d/shader/Shader.h"
#include <cstring>
#include "engine/core/engine/BrixEngine.h"
#include "engine/data/binary/BinaryReader.h"
#include "engine/graphics2d/shader/IBrixShader.h"

namespace brx
{
	namespace
	{
		// Strictness, optimisation level 3, warnings as errors.
		constexpr uint32 SourceCompileFlags = 0x48800;

		[[nodiscard]] IBrixShader* Component()
		{
			return BrixEngine::Exists() ? BrixEngine::GetShader() : nullptr;
		}

		// The new id of a shader read from "DXBC" bytecode or compiled from HLSL source; 0 on failure.
		[[nodiscard]] uint32 LoadShader(const String& path, const bool preload, const bool pixel)
		{
			// Id 0 when there is no engine or shader component.
			IBrixShader* const component = Component();
			if (!component)
			{
				return 0;
			}
			BinaryReader reader(path);
			char magic[4] = {};
			// A file shorter than four bytes cannot hold the magic, so it is rejected.
			if (reader.lookahead(magic, sizeof(magic)) != static_cast<int64>(sizeof(magic)))
			{
				return 0;
			}
			ByteArray code;
			if (std::memcmp(magic, "DXBC", sizeof(magic)) == 0)
			{
				code = reader.readAll();
			}
			else
			{
				// The reader is closed before compiling, since the compiler opens the file itself
				// by path.
				reader.close();
				if (!Shader::Compile(path, code, pixel, SourceCompileFlags))
				{
					return 0;
				}
			}
			// The bytecode array is passed as the IReader that the stage's create reads from.
			return pixel ? component->createPixelShader(code, preload) : component->createVertexShader(code, preload);
		}
	}

	// One static Handle serves every vertex shader; null while there is no shader component.
	VertexShader::Handle* VertexShader::Handle::Owner()
	{
		static Handle handle;
		return BrixEngine::GetShader() ? &handle : nullptr;
	}

	void VertexShader::Handle::release(const uint32 id)
	{
		BrixEngine::GetShader()->releaseVertexShader(id);
	}

	VertexShader::VertexShader()
		: m_handle(BrixHandle<Handle>::Make(0)) {}

	VertexShader::VertexShader(const String& path, const bool preload)
		: m_handle(BrixHandle<Handle>::Make(LoadShader(path, preload, false))) {}

	ByteArray VertexShader::binary() const
	{
		IBrixShader* const component = Component();
		return component ? component->getVertexShaderBinary(id()) : ByteArray();
	}

	// Assigning a fresh id-0 shader drops this copy's share of the old handle.
	void VertexShader::release()
	{
		*this = VertexShader();
	}

	// One static Handle serves every pixel shader; null while there is no shader component.
	PixelShader::Handle* PixelShader::Handle::Owner()
	{
		static Handle handle;
		return BrixEngine::GetShader() ? &handle : nullptr;
	}

	void PixelShader::Handle::release(const uint32 id)
	{
		BrixEngine::GetShader()->releasePixelShader(id);
	}

	PixelShader::PixelShader()
		: m_handle(BrixHandle<Handle>::Make(0)) {}

	PixelShader::PixelShader(const String& path, const bool preload)
		: m_handle(BrixHandle<Handle>::Make(LoadShader(path, preload, true))) {}

	ByteArray PixelShader::binary() const
	{
		IBrixShader* const component = Component();
		return component ? component->getPixelShaderBinary(id()) : ByteArray();
	}

	void PixelShader::release()
	{
		*this = PixelShader();
	}

	namespace Shader
	{
		bool Compile(const String& path, ByteArray& output, const bool pixel, const uint32 flags)
		{
			IBrixShader* const component = Component();
			// False when there is no engine or shader component.
			return component && component->compile(path, output, pixel, pixel ? L"PS" : L"VS", flags);
		}
	}
}
