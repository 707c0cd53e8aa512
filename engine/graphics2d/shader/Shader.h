#pragma once
#include <memory>
#include "engine/core/handle/BrixHandle.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"
#include "engine/data/memory/ByteArray.h"

namespace brx
{
	// A vertex shader of the shader component, shared by id; the last copy releases it.
	class VertexShader
	{
	public:
		// Releases through the shader component while the engine and the component exist.
		struct Handle
		{
			[[nodiscard]] static Handle* Owner();

			void release(uint32 id);
		};

		// Id 0: binds no shader.
		VertexShader();

		// "DXBC" bytecode, or HLSL source (entry point "VS") compiled through the shader
		// component. A path that cannot be read, compiled or created gives id 0.
		VertexShader(const String& path, bool preload);

		[[nodiscard]] uint32 id() const noexcept { return m_handle->id(); }

		[[nodiscard]] bool isEmpty() const noexcept { return id() == 0; }

		[[nodiscard]] ByteArray binary() const;

		void release();

	private:
		std::shared_ptr<BrixHandle<Handle>> m_handle;
	};

	// A pixel shader of the shader component, shared by id; the last copy releases it.
	class PixelShader
	{
	public:
		struct Handle
		{
			[[nodiscard]] static Handle* Owner();

			void release(uint32 id);
		};

		PixelShader();

		// As VertexShader's, with the entry point "PS".
		PixelShader(const String& path, bool preload);

		[[nodiscard]] uint32 id() const noexcept { return m_handle->id(); }

		[[nodiscard]] bool isEmpty() const noexcept { return id() == 0; }

		[[nodiscard]] ByteArray binary() const;

		void release();

	private:
		std::shared_ptr<BrixHandle<Handle>> m_handle;
	};

	namespace Shader
	{
		// Compiles an HLSL file with the entry point "VS" or "PS" (vs_4_0 / ps_4_0).
		bool Compile(const String& path, ByteArray& output, bool pixel, uint32 flags);
	}
}
