/*
 * Runs each typed test twice, once with VertexStage and once with PixelStage, which supply the
 * resource ids, the exact log lines and the calls that differ by stage. The ShaderStages fixture
 * writes arbitrary bytes into numbered files in a temporary folder and counts exact log lines. The
 * tests cover skipping a bind of an id already bound, the difference between preloaded and lazy
 * creation, inputs that yield no shader, release of an id by its last copy, and a compiler library
 * planted in the working directory.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <windows.h>
#include <d3d11.h>
#include "engine/data/binary/BinaryReader.h"
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/shader/CD3D11Shader.h"
#include "tests/graphics2d/shader/ShaderTestEngine.h"
#include "tests/support/TempFolder.h"

namespace brx
{
	namespace
	{
		// What differs between the two stages, for tests that run on both.
		struct VertexStage
		{
			using Value = VertexShader;

			// Engine shader index i is resource FirstResource + i.
			static constexpr uint32 FirstResource = 64700;

			static constexpr const wchar_t* CreationFailed = L"VertexShader の作成に失敗しました。";

			static constexpr const wchar_t* ObjectFailed = L"頂点シェーダの作成に失敗しました。";

			static constexpr const wchar_t* EmptyReader = L"空の reader から VertexShader を作成することはできません。";

			// Binding id 0 leaves the stage empty, as BindingTheBoundIdMakesNoDirect3DCall shows.
			static void Set(const uint32 id) { BrixEngine::GetShader()->setVertexShader(id); }

			// Returns 0 when no shader is made, as with an empty reader.
			static uint32 Create(IReader& reader) { return BrixEngine::GetShader()->createVertexShader(reader, false); }

			static ByteArray Binary(const uint32 id) { return BrixEngine::GetShader()->getVertexShaderBinary(id); }

			// The shader on the stage, compared by address only.
			static const void* Bound(ID3D11DeviceContext* context)
			{
				ComPtr<ID3D11VertexShader> shader;
				context->VSGetShader(shader.put(), nullptr, nullptr);
				return shader.get();
			}

			// This goes straight to the context and bypasses the component, so the component still
			// records the old id as bound.
			static void Unbind(ID3D11DeviceContext* context) { context->VSSetShader(nullptr, nullptr, 0); }
		};

		struct PixelStage
		{
			using Value = PixelShader;

			static constexpr uint32 FirstResource = 64800;

			static constexpr const wchar_t* CreationFailed = L"PixelShader の作成に失敗しました。";

			static constexpr const wchar_t* ObjectFailed = L"ピクセルシェーダの作成に失敗しました。";

			static constexpr const wchar_t* EmptyReader = L"空の reader から PixelShader を作成することはできません。";

			static void Set(const uint32 id) { BrixEngine::GetShader()->setPixelShader(id); }

			static uint32 Create(IReader& reader) { return BrixEngine::GetShader()->createPixelShader(reader, false); }

			static ByteArray Binary(const uint32 id) { return BrixEngine::GetShader()->getPixelShaderBinary(id); }

			// The shader on the stage, compared by address only.
			static const void* Bound(ID3D11DeviceContext* context)
			{
				ComPtr<ID3D11PixelShader> shader;
				context->PSGetShader(shader.put(), nullptr, nullptr);
				return shader.get();
			}

			static void Unbind(ID3D11DeviceContext* context) { context->PSSetShader(nullptr, nullptr, 0); }
		};

		template <class Stage>
		class ShaderStages : public test::ShaderTest
		{
		protected:
			// A file of the given bytes in the test's folder.
			[[nodiscard]] String file(const std::string& bytes)
			{
				// m_files grows with each call, so every file gets its own name: shader0.bin,
				// shader1.bin and so on.
				const String path = m_folder / (L"shader" + std::to_wstring(m_files++) + L".bin");
				test::WriteFileBytes(path, bytes);
				return path;
			}

			// Engine shader i's bytecode in a file of its own.
			[[nodiscard]] String engineShaderFile(const uint32 index)
			{
				BinaryReader reader(L"/" + std::to_wstring(Stage::FirstResource + index));
				const ByteArray code = reader.readAll();
				// The resource is copied into a file so the shader can be built from a path, the
				// same way user shaders are.
				return file(std::string(reinterpret_cast<const char*>(code.data()), static_cast<size_t>(code.size())));
			}

			[[nodiscard]] size_t count(const String& text) const
			{
				const auto& lines = m_log.lines();
				// Lines must match in full, and repeats are counted, which lets the tests watch a
				// message's count climb 1, 2, 2, 3.
				return std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.text == text; });
			}

			test::TempFolder m_folder;

			int32 m_files = 0;
		};

		using Stages = testing::Types<VertexStage, PixelStage>;

		TYPED_TEST_SUITE(ShaderStages, Stages);
	}

	TYPED_TEST(ShaderStages, BindingTheBoundIdMakesNoDirect3DCall)
	{
		using Stage = TypeParam;
		ID3D11DeviceContext* const context = this->context();
		// Two different engine shaders are needed, so that switching between them forces real bind
		// calls.
		const typename Stage::Value first(this->engineShaderFile(0), true);
		const typename Stage::Value second(this->engineShaderFile(1), true);
		ASSERT_FALSE(first.isEmpty());

		Stage::Set(first.id());
		const void* const bound = Stage::Bound(context);
		ASSERT_TRUE(bound);
		// Unbound behind the component's back: a second bind of the same id does not restore it.
		Stage::Unbind(context);
		Stage::Set(first.id());
		// Nothing is bound because the component saw its recorded id and skipped the call.
		EXPECT_FALSE(Stage::Bound(context));
		Stage::Set(second.id());
		EXPECT_TRUE(Stage::Bound(context));
		Stage::Set(first.id());
		// The same address as the first bind shows the object was kept and reused, not made again.
		EXPECT_EQ(Stage::Bound(context), bound);
		Stage::Set(0);
		EXPECT_FALSE(Stage::Bound(context));
	}

	TYPED_TEST(ShaderStages, RefusedBytecodeFailsAtCreationWithPreloadElseAtEveryBind)
	{
		using Stage = TypeParam;
		// The DXBC magic followed by 60 filler bytes gets past the header check, but the device
		// refuses it.
		const String refused = this->file("DXBC" + std::string(60, '\x5a'));

		const typename Stage::Value preloaded(refused, true);
		EXPECT_TRUE(preloaded.isEmpty());
		// Preloading tries the object at construction, so a refusal leaves an empty value and one
		// creation failure.
		EXPECT_EQ(this->count(Stage::CreationFailed), 1u);

		const typename Stage::Value lazy(refused, false);
		ASSERT_FALSE(lazy.isEmpty());
		EXPECT_EQ(this->count(Stage::CreationFailed), 1u);
		// This single object failure comes from the preloaded attempt above, because the lazy
		// value has not tried yet.
		EXPECT_EQ(this->count(Stage::ObjectFailed), 1u);
		Stage::Set(lazy.id());
		EXPECT_FALSE(Stage::Bound(this->context()));
		EXPECT_EQ(this->count(Stage::ObjectFailed), 2u);
		Stage::Set(lazy.id());
		// The count stays at 2 because a repeated bind of the id the component already records
		// makes no new attempt.
		EXPECT_EQ(this->count(Stage::ObjectFailed), 2u);

		// Another shader in between: the next bind tries again.
		const typename Stage::Value good(this->engineShaderFile(0), false);
		Stage::Set(good.id());
		EXPECT_TRUE(Stage::Bound(this->context()));
		Stage::Set(lazy.id());
		EXPECT_FALSE(Stage::Bound(this->context()));
		// Binding good in between changes the recorded id, so the lazy one is tried again and
		// fails a third time.
		EXPECT_EQ(this->count(Stage::ObjectFailed), 3u);
	}

	TYPED_TEST(ShaderStages, PathsThatGiveNoShader)
	{
		using Stage = TypeParam;
		// These are a missing file, three bytes too short for the magic, and HLSL source; a null
		// message means no specific line is expected.
		const struct
		{
			String path;

			const wchar_t* message;
		} cases[] = {
			{ this->m_folder / L"missing.cso", nullptr },
			{ this->file("DXB"), nullptr },
			// Not bytecode: HLSL source, and no compiler beside the executable.
			{ this->file("float4 VS() : SV_POSITION { return 0; }\nfloat4 PS() : SV_TARGET { return 1; }\n"),
				L"d3dcompiler_47.dll をロードしていないので、シェーダをコンパイルできません。" },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.path.narrow());
			// Cleared for each case, so the counts below belong to that case alone.
			this->m_log.clear();
			const typename Stage::Value value(c.path, false);
			EXPECT_TRUE(value.isEmpty());
			EXPECT_EQ(this->count(Stage::CreationFailed), 0u);
			if (c.message)
			{
				EXPECT_EQ(this->count(c.message), 1u);
			}
		}

		this->m_log.clear();
		// An empty ByteArray stands in for an IReader with nothing to read.
		ByteArray closed;
		EXPECT_EQ(Stage::Create(closed), 0u);
		EXPECT_EQ(this->count(Stage::EmptyReader), 1u);
	}

	TYPED_TEST(ShaderStages, TheLastCopyReleasesTheId)
	{
		using Stage = TypeParam;
		typename Stage::Value value(this->engineShaderFile(0), false);
		const uint32 id = value.id();
		ASSERT_NE(id, 0u);
		{
			// The copy shares the id, and destroying it must not free the binary while value still
			// holds it.
			const typename Stage::Value copy = value;
			EXPECT_EQ(copy.id(), id);
		}
		EXPECT_GT(Stage::Binary(id).size(), 0);
		EXPECT_EQ(value.binary().size(), Stage::Binary(id).size());
		value.release();
		EXPECT_TRUE(value.isEmpty());
		// After the last holder releases it, the id's binary is empty.
		EXPECT_EQ(Stage::Binary(id).size(), 0);

		// A value that outlives the engine goes quietly.
		const typename Stage::Value survivor(this->engineShaderFile(0), false);
		ASSERT_FALSE(survivor.isEmpty());
		// The engine goes first, and survivor is destroyed only at the end of the scope.
		this->m_engine.reset();
	}

	namespace
	{
		using ShaderCompilerLibrary = test::ShaderTest;

		// Changes the process's current directory for its lifetime and restores the previous one
		// in its destructor.
		class WorkingDirectory
		{
		public:
			explicit WorkingDirectory(const String& path)
			{
				wchar_t previous[MAX_PATH + 1] = {};
				::GetCurrentDirectoryW(MAX_PATH, previous);
				m_previous = previous;
				::SetCurrentDirectoryW(path.c_str());
			}

			~WorkingDirectory()
			{
				::SetCurrentDirectoryW(m_previous.c_str());
			}

		private:
			String m_previous;
		};
	}

	TEST_F(ShaderCompilerLibrary, ALibraryInTheWorkingDirectoryIsNotLoaded)
	{
		// Any loadable DLL under the compiler's name will do: none holds D3DCompileFromFile.
		test::TempFolder folder;
		wchar_t system[MAX_PATH] = {};
		ASSERT_NE(::GetSystemDirectoryW(system, MAX_PATH), 0u);
		// A relative path under the temporary folder, which resolves only while that folder is the
		// working directory.
		const String planted = folder / L"engine/dll(x86)/D3D/d3dcompiler_47.dll";
		ASSERT_TRUE(test::WriteFileBytes(planted, test::ReadFileBytes(String(system) + L"\\version.dll")));
		const WorkingDirectory directory(folder.path());
		// The test proceeds only if Windows loads the planted copy through the relative path from
		// the current directory.
		if (const HMODULE module = ::LoadLibraryW(L"engine/dll(x86)/D3D/d3dcompiler_47.dll"))
		{
			::FreeLibrary(module);
		}
		else
		{
			GTEST_SKIP() << "the planted library does not load here";
		}

		m_log.clear();
		// Declared after directory, so the component is built, initialised and destroyed while the
		// planted folder is still current.
		CD3D11Shader component;
		ASSERT_TRUE(component.init());
		EXPECT_TRUE(m_log.contains(L"engine/dll(x86)/D3D/d3dcompiler_47.dll は使用しません。"));
		EXPECT_FALSE(m_log.contains(L"d3dcompiler_47.dll をロードしました。"));
		EXPECT_FALSE(m_log.contains(L"D3DCompileFromFile() が見つかりませんでした。"));
	}
}
