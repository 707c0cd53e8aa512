#pragma once
#include <windows.h>
#include <d3d11.h>
#include <d3dcompiler.h>
#include "engine/core/handle/HandleManager.h"
#include "engine/core/types/Array.h"
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/shader/IBrixShader.h"

namespace brx
{
	// One shader: its bytecode, kept for input layouts, and the Direct3D object,
	// made at creation with preload, else on the first bind.
	template <class Interface>
	struct D3D11ShaderData
	{
		ByteArray binary;

		ComPtr<Interface> shader;
	};

	using D3D11VertexShader = D3D11ShaderData<ID3D11VertexShader>;

	using D3D11PixelShader = D3D11ShaderData<ID3D11PixelShader>;

	namespace detail
	{
		template <class Interface>
		struct ShaderStageTraits;

		// The shaders of one stage: their table, the engine's own list and the id bound now.
		template <class Interface, class Value>
		class ShaderStage
		{
		public:
			using Traits = ShaderStageTraits<Interface>;

			using Data = D3D11ShaderData<Interface>;

			ShaderStage();

			uint32 create(ID3D11Device* device, IReader& reader, bool preload);

			void release(uint32 id);

			[[nodiscard]] ByteArray binary(uint32 id) const;

			void set(ID3D11Device* device, ID3D11DeviceContext* context, uint32 id);

			// Null data, and no shader on the stage.
			void init(ID3D11DeviceContext* context);

			void loadEngineShaders(uint32 firstResource, uint32 count, bool preload);

			[[nodiscard]] const Value& engineShader(uint32 index) const;

			void releaseEngineShaders() { m_engineShaders.clear(); }

			void clear() { m_manager.clear(); }

		private:
			HandleManager<Data> m_manager;

			Array<Value> m_engineShaders;

			uint32 m_bound = 0;
		};
	}

	class CD3D11Shader final : public IBrixShader
	{
	public:
		static constexpr uint32 EngineVertexShaderCount = 8;

		static constexpr uint32 EnginePixelShaderCount = 27;

		CD3D11Shader() = default;

		~CD3D11Shader() override;

		bool init() override;

		bool compile(const String& path, ByteArray& output, bool pixel, const String& entryPoint, uint32 flags) override;

		uint32 createVertexShader(IReader& reader, bool preload) override;

		uint32 createPixelShader(IReader& reader, bool preload) override;

		void releaseVertexShader(uint32 id) override;

		void releasePixelShader(uint32 id) override;

		ByteArray getVertexShaderBinary(uint32 id) override;

		ByteArray getPixelShaderBinary(uint32 id) override;

		const VertexShader& getEngineVertexShader(uint32 index) override;

		const PixelShader& getEnginePixelShader(uint32 index) override;

		void setVertexShader(uint32 id) override;

		void setPixelShader(uint32 id) override;

		void setEngineVertexShader(uint32 index) override;

		void setEnginePixelShader(uint32 index) override;

		void setConstantBuffer(uint32 stage, uint32 slot, const ConstantBufferBase& buffer) override;

	private:
		using CompileFromFile = decltype(&::D3DCompileFromFile);

		HMODULE m_compilerModule = nullptr;

		CompileFromFile m_compileFromFile = nullptr;

		// Borrowed from the graphics component, which outlives this one.
		ID3D11Device* m_device = nullptr;

		ID3D11DeviceContext* m_context = nullptr;

		detail::ShaderStage<ID3D11VertexShader, VertexShader> m_vertexShaders;

		detail::ShaderStage<ID3D11PixelShader, PixelShader> m_pixelShaders;

		void loadCompiler();
	};

	namespace detail
	{
		// The compiler library in the executable's own folder, so that a file of the same
		// name in the working directory is never loaded in its place.
		[[nodiscard]] String ShaderCompilerPath();
	}
}
