/*
 * Manages Direct3D 11 vertex and pixel shaders. Each stage keeps a handle table of bytecode with
 * lazily made shader objects, the engine's own shader list and the id bound now. Per-stage traits
 * supply the name, log texts and the create and bind calls, so one ShaderStage template serves
 * both stages. CD3D11Shader borrows the device and context in init, loads an optional compiler
 * library, and forwards each create, release, query and bind to the matching stage.
 */
#include "engine/graphics2d/shader/CD3D11Shader.h"
#include "engine/core/config/IBrixConfig.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/data/filesystem/FileSystem.h"
#include "engine/data/ini/INIReader.h"
#include "engine/graphics2d/shader/ShaderDevice.h"

namespace brx
{
	namespace detail
	{
		// Vertex-stage traits: the handle table name, the log texts, and the Direct3D create and
		// bind calls that ShaderStage uses.
		template <>
		struct ShaderStageTraits<ID3D11VertexShader>
		{
			// Given to the handle table as its name.
			static constexpr const wchar_t* Name = L"VertexShader";

			// Logged when create is given a reader that is not open.
			static constexpr const wchar_t* EmptyReader = L"空の reader から VertexShader を作成することはできません。";

			// Logged when create cannot read all the bytes, or when a preload fails to make the
			// object.
			static constexpr const wchar_t* CreationFailed = L"VertexShader の作成に失敗しました。";

			// Logged once, under ObjectFailedLogKey, when there is no device or Direct3D refuses
			// the bytecode.
			static constexpr const wchar_t* ObjectFailed = L"頂点シェーダの作成に失敗しました。";

			static HRESULT Create(ID3D11Device* device, const ByteArray& code, ID3D11VertexShader** shader)
			{
				// No class linkage; the size passed is the ByteArray's byte count.
				return device->CreateVertexShader(code.data(), static_cast<SIZE_T>(code.size()), nullptr, shader);
			}

			static void Bind(ID3D11DeviceContext* context, ID3D11VertexShader* shader)
			{
				// No class instances; a null shader leaves the stage with no shader.
				context->VSSetShader(shader, nullptr, 0);
			}
		};

		// Pixel-stage traits, the same as the vertex ones but for the pixel stage.
		template <>
		struct ShaderStageTraits<ID3D11PixelShader>
		{
			static constexpr const wchar_t* Name = L"PixelShader";

			static constexpr const wchar_t* EmptyReader = L"空の reader から PixelShader を作成することはできません。";

			static constexpr const wchar_t* CreationFailed = L"PixelShader の作成に失敗しました。";

			static constexpr const wchar_t* ObjectFailed = L"ピクセルシェーダの作成に失敗しました。";

			static HRESULT Create(ID3D11Device* device, const ByteArray& code, ID3D11PixelShader** shader)
			{
				return device->CreatePixelShader(code.data(), static_cast<SIZE_T>(code.size()), nullptr, shader);
			}

			static void Bind(ID3D11DeviceContext* context, ID3D11PixelShader* shader)
			{
				context->PSSetShader(shader, nullptr, 0);
			}
		};

		namespace
		{
			// The key of the once-only log line of a Direct3D refusal.
			constexpr int32 ObjectFailedLogKey = 0;

			// Makes the Direct3D object from the stored bytecode. With a null device or a failed
			// call, it leaves the shader null, logs once and returns false.
			template <class Interface>
			bool CreateObject(ID3D11Device* device, D3D11ShaderData<Interface>& data)
			{
				if (!device || FAILED(ShaderStageTraits<Interface>::Create(device, data.binary, data.shader.put())))
				{
					// Keeps the pointer null, so set tries creation again the next time this id is
					// bound after another one.
					data.shader.reset();
					Logger::WriteOnce(LogLevel::Fail, ObjectFailedLogKey, ShaderStageTraits<Interface>::ObjectFailed);
					return false;
				}
				return true;
			}

			// Reports an asset release only when both the engine and its profiler exist.
			void ReportRelease()
			{
				if (BrixEngine::Exists() && BrixEngine::GetProfiler())
				{
					BrixEngine::GetProfiler()->reportAssetRelease();
				}
			}
		}

		template <class Interface, class Value>
		ShaderStage<Interface, Value>::ShaderStage()
			: m_manager(Traits::Name) {}

		// Reads the whole reader into bytecode, adds it to the table and returns the new id.
		// Returns 0, with a log line, for a closed reader, an empty or short read, or a preload
		// whose object cannot be made. Without preload, the object is made on the first bind.
		template <class Interface, class Value>
		uint32 ShaderStage<Interface, Value>::create(ID3D11Device* device, IReader& reader, const bool preload)
		{
			if (!reader.isOpened())
			{
				Logger::Write(LogLevel::Fail, Traits::EmptyReader);
				return 0;
			}
			auto data = std::make_shared<Data>();
			// A size of zero gives an empty array, which then counts as a failed read.
			Array<uint8> bytes(static_cast<size_t>(reader.size()));
			const bool read = !bytes.empty() && reader.read(bytes.data(), 0, reader.size()) == reader.size();
			data->binary = ByteArray(std::move(bytes));
			// On failure the data is dropped, so nothing is added to the table.
			if (!read || (preload && !CreateObject(device, *data)))
			{
				Logger::Write(LogLevel::Fail, Traits::CreationFailed);
				return 0;
			}
			return m_manager.add(std::move(data));
		}

		// Id 0 is the null shader and is never erased. Any other id is erased and reported to the
		// profiler, even an id the table no longer holds.
		template <class Interface, class Value>
		void ShaderStage<Interface, Value>::release(const uint32 id)
		{
			if (id == 0)
			{
				return;
			}
			m_manager.erase(id);
			ReportRelease();
		}

		// Returns a copy of the stored bytecode, or an empty array when the table gives no data.
		template <class Interface, class Value>
		ByteArray ShaderStage<Interface, Value>::binary(const uint32 id) const
		{
			const auto data = m_manager.get(id);
			return data ? data->binary : ByteArray();
		}

		// Makes the object on demand and binds it, unless this id is already bound or there is no
		// context.
		template <class Interface, class Value>
		void ShaderStage<Interface, Value>::set(ID3D11Device* device, ID3D11DeviceContext* context, const uint32 id)
		{
			// m_bound holds the last id passed, so binding that id again costs no Direct3D call,
			// even when its object could not be made.
			if (id == m_bound || !context)
			{
				return;
			}
			// An id the table does not hold binds no shader, as the null data does.
			Interface* shader = nullptr;
			if (const auto data = m_manager.get(id))
			{
				// Empty bytecode, as in the null data, is never handed to Direct3D.
				if (!data->shader && data->binary.size() > 0)
				{
					CreateObject(device, *data);
				}
				shader = data->shader.get();
			}
			// A null shader here leaves the stage with no shader.
			Traits::Bind(context, shader);
			m_bound = id;
		}

		// Installs empty data as the table's null data and leaves the stage with no shader;
		// m_bound 0 matches the null id.
		template <class Interface, class Value>
		void ShaderStage<Interface, Value>::init(ID3D11DeviceContext* context)
		{
			m_manager.setNullData(std::make_shared<Data>());
			if (context)
			{
				Traits::Bind(context, nullptr);
			}
			m_bound = 0;
		}

		// Replaces the engine list with count shaders. Index i is loaded from "/" followed by
		// firstResource + i; for example 64800 + 3 gives "/64803".
		template <class Interface, class Value>
		void ShaderStage<Interface, Value>::loadEngineShaders(const uint32 firstResource, const uint32 count, const bool preload)
		{
			m_engineShaders.clear();
			m_engineShaders.reserve(count);
			for (uint32 i = 0; i < count; ++i)
			{
				m_engineShaders.emplace_back(L"/" + std::to_wstring(firstResource + i), preload);
			}
		}

		template <class Interface, class Value>
		const Value& ShaderStage<Interface, Value>::engineShader(const uint32 index) const
		{
			// A shared default shader with id 0, returned for any index past the list.
			static const Value empty;
			return index < m_engineShaders.size() ? m_engineShaders[index] : empty;
		}

		// Explicit instantiations, needed because the member templates are defined only in this
		// file.
		template class ShaderStage<ID3D11VertexShader, VertexShader>;

		template class ShaderStage<ID3D11PixelShader, PixelShader>;

		// The fixed relative path, appended to the parent of the module path.
		String ShaderCompilerPath()
		{
			return FileSystem::ParentPath(FileSystem::ModulePath()) + L"engine/dll(x86)/D3D/d3dcompiler_47.dll";
		}
	}

	namespace
	{
		constexpr uint32 FirstVertexShaderResource = 64700;

		constexpr uint32 FirstPixelShaderResource = 64800;

		// Reads the INI key D3D11.bPreloadShader; false when there is no config or the key is
		// absent.
		[[nodiscard]] bool PreloadSwitch()
		{
			const IBrixConfig* config = detail::CurrentConfig();
			return config && config->getINI().getOpt<bool>(L"D3D11.bPreloadShader").value_or(false);
		}
	}

	// Engine shaders are dropped first, while the tables still hold their ids, so any release they
	// trigger can find them. Then the tables are cleared and the compiler library is freed.
	CD3D11Shader::~CD3D11Shader()
	{
		m_pixelShaders.releaseEngineShaders();
		m_vertexShaders.releaseEngineShaders();
		m_pixelShaders.clear();
		m_vertexShaders.clear();
		if (m_compilerModule)
		{
			::FreeLibrary(m_compilerModule);
		}
	}

	// Always returns true; a missing compiler library only makes compile unavailable.
	bool CD3D11Shader::init()
	{
		// The device is taken before the engine shaders load, because create passes m_device on
		// for preloads.
		m_device = detail::ShaderDevice();
		m_context = detail::ShaderContext();
		loadCompiler();
		const bool preload = PreloadSwitch();
		m_vertexShaders.loadEngineShaders(FirstVertexShaderResource, EngineVertexShaderCount, preload);
		m_pixelShaders.loadEngineShaders(FirstPixelShaderResource, EnginePixelShaderCount, preload);
		// Runs after the loads: it installs the null data and leaves both stages bound to nothing,
		// with m_bound at 0.
		m_vertexShaders.init(m_context);
		m_pixelShaders.init(m_context);
		return true;
	}

	// Loads the compiler library once and looks up D3DCompileFromFile. Without the library, only
	// an info line is logged and compile stays unavailable.
	void CD3D11Shader::loadCompiler()
	{
		if (m_compilerModule)
		{
			return;
		}
		const String path = detail::ShaderCompilerPath();
		// For a full path, this flag makes the library's own folder the one searched for its
		// dependencies.
		m_compilerModule = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
		if (!m_compilerModule)
		{
			Logger::Write(LogLevel::Info, L"engine/dll(x86)/D3D/d3dcompiler_47.dll は使用しません。");
			return;
		}
		// Cast through void* to the D3DCompileFromFile type. A null result leaves compile
		// unavailable, though the module stays loaded.
		m_compileFromFile = reinterpret_cast<CompileFromFile>(
			reinterpret_cast<void*>(::GetProcAddress(m_compilerModule, "D3DCompileFromFile")));
		if (m_compileFromFile)
		{
			Logger::Write(LogLevel::Info, L"d3dcompiler_47.dll をロードしました。");
		}
		else
		{
			Logger::Write(LogLevel::Error, L"D3DCompileFromFile() が見つかりませんでした。");
		}
	}

	// Compiles with the standard include handler, shader model 4.0 for the chosen stage and the
	// caller's flags.
	bool CD3D11Shader::compile(const String& path, ByteArray& output, const bool pixel, const String& entryPoint, const uint32 flags)
	{
		if (!m_compileFromFile)
		{
			Logger::Write(LogLevel::Error, L"d3dcompiler_47.dll をロードしていないので、シェーダをコンパイルできません。");
			return false;
		}
		ComPtr<ID3DBlob> code;
		ComPtr<ID3DBlob> errors;
		// The compiler takes a narrow entry point name, so the String is narrowed.
		const HRESULT hr = m_compileFromFile(path.c_str(), nullptr, D3D_COMPILE_STANDARD_FILE_INCLUDE, entryPoint.narrow().c_str(),
			pixel ? "ps_4_0" : "vs_4_0", flags, 0, code.put(), errors.put());
		// Compiler messages go to the debugger output whether or not the compile succeeded.
		if (errors)
		{
			::OutputDebugStringA(static_cast<const char*>(errors->GetBufferPointer()));
		}
		// A success code without a code blob still counts as a failure.
		if (FAILED(hr) || !code)
		{
			Logger::Write(LogLevel::Fail, L"CompileShader() シェーダファイル \"" + path + L"\" のコンパイルに失敗しました。");
			return false;
		}
		// Copies the bytes into output, because the blob is released when this function returns.
		output.create(code->GetBufferPointer(), static_cast<int64>(code->GetBufferSize()));
		return true;
	}

	uint32 CD3D11Shader::createVertexShader(IReader& reader, const bool preload)
	{
		return m_vertexShaders.create(m_device, reader, preload);
	}

	uint32 CD3D11Shader::createPixelShader(IReader& reader, const bool preload)
	{
		return m_pixelShaders.create(m_device, reader, preload);
	}

	void CD3D11Shader::releaseVertexShader(const uint32 id)
	{
		m_vertexShaders.release(id);
	}

	void CD3D11Shader::releasePixelShader(const uint32 id)
	{
		m_pixelShaders.release(id);
	}

	ByteArray CD3D11Shader::getVertexShaderBinary(const uint32 id)
	{
		return m_vertexShaders.binary(id);
	}

	ByteArray CD3D11Shader::getPixelShaderBinary(const uint32 id)
	{
		return m_pixelShaders.binary(id);
	}

	const VertexShader& CD3D11Shader::getEngineVertexShader(const uint32 index)
	{
		return m_vertexShaders.engineShader(index);
	}

	const PixelShader& CD3D11Shader::getEnginePixelShader(const uint32 index)
	{
		return m_pixelShaders.engineShader(index);
	}

	void CD3D11Shader::setVertexShader(const uint32 id)
	{
		m_vertexShaders.set(m_device, m_context, id);
	}

	void CD3D11Shader::setPixelShader(const uint32 id)
	{
		m_pixelShaders.set(m_device, m_context, id);
	}

	// An index outside the engine list gives the empty shader's id 0, which binds no shader.
	void CD3D11Shader::setEngineVertexShader(const uint32 index)
	{
		setVertexShader(getEngineVertexShader(index).id());
	}

	void CD3D11Shader::setEnginePixelShader(const uint32 index)
	{
		setPixelShader(getEnginePixelShader(index).id());
	}

	// Does nothing without a context. getBuffer may create the buffer here; a buffer with no size,
	// or one Direct3D refused, binds null to the slot.
	void CD3D11Shader::setConstantBuffer(const uint32 stage, const uint32 slot, const ConstantBufferBase& buffer)
	{
		if (!m_context)
		{
			return;
		}
		const ConstantBufferBase::ConstantBufferDetail* detail = buffer.getBuffer();
		ID3D11Buffer* const buffers[] = { detail ? detail->buffer.get() : nullptr };
		if (stage == 0)
		{
			m_context->VSSetConstantBuffers(slot, 1, buffers);
		}
		else
		{
			m_context->PSSetConstantBuffers(slot, 1, buffers);
		}
	}
}
