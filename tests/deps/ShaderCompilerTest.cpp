/*
 * Runs the brx-shaderc program on HLSL files from the shader folder and checks that Direct3D 11
 * accepts what it writes. Compile launches the compiler with its stdout and stderr redirected into
 * a file in the test's temporary folder, then returns the exit code and that file's text. The
 * fixture creates a hardware Direct3D 11 device in SetUp. compileFor runs Compile, reads the .cso
 * output back and has the device build a vertex or pixel shader from it. The failure test calls
 * Compile directly so it can check the messages and that no output file is left behind.
 */
#include <gtest/gtest.h>
#include <string>
#include <windows.h>
#include <d3d11.h>
#include "tests/deps/DepsPaths.h"
#include "tests/support/TempFolder.h"

// brx-shaderc is a Windows program too, so the test starts it directly and then
// hands its output to Direct3D 11, which is what the build relies on.

namespace
{
	struct CompileResult
	{
		// All bits set, so a run whose message file or process could not be created reads as a
		// failure.
		DWORD exitCode = ~0u;

		std::string messages;
	};

	std::wstring Quoted(const std::wstring& text)
	{
		return L"\"" + text + L"\"";
	}

	CompileResult Compile(const brx::test::TempFolder& folder, const wchar_t* file, const wchar_t* entry, const wchar_t* profile,
		const std::wstring& output)
	{
		CompileResult run;
		const std::wstring messagesPath = folder / L"messages.txt";
		// The handle must be inheritable, and CreateProcessW below passes TRUE for inheritance, so
		// the child writes its output straight into the file.
		SECURITY_ATTRIBUTES inherit{ sizeof(inherit), nullptr, TRUE };
		HANDLE messages = ::CreateFileW(messagesPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
		if (messages == INVALID_HANDLE_VALUE)
		{
			return run;
		}
		STARTUPINFOW startup{};
		startup.cb = sizeof(startup);
		startup.dwFlags = STARTF_USESTDHANDLES;
		startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
		startup.hStdOutput = messages;
		startup.hStdError = messages;
		const std::wstring input = brx::test::WindowsPath(BRX_DEPS_SHADER_DIR) + L"\\" + file;
		// The command line holds the compiler, input file, entry point, profile and output file;
		// paths are quoted so folders with spaces stay one argument.
		std::wstring commandLine = Quoted(brx::test::WindowsPath(BRX_SHADERC)) + L" " + Quoted(input) + L" " + entry + L" " + profile
			+ L" " + Quoted(output);
		PROCESS_INFORMATION process{};
		// CreateProcessW may write into the command-line buffer, hence the mutable data(). The
		// wait is capped at two minutes; a compiler still running then reports STILL_ACTIVE, which
		// is nonzero and so fails the exit-code check.
		if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
		{
			::WaitForSingleObject(process.hProcess, 120000);
			::GetExitCodeProcess(process.hProcess, &run.exitCode);
			::CloseHandle(process.hThread);
			::CloseHandle(process.hProcess);
		}
		::CloseHandle(messages);
		// The parent's handle is closed first, then the whole message file is read back.
		run.messages = brx::test::ReadFileBytes(messagesPath);
		return run;
	}

	class ShaderCompiler : public testing::Test
	{
	protected:
		void SetUp() override
		{
			const D3D_FEATURE_LEVEL levels[] = { D3D_FEATURE_LEVEL_11_0 };
			const HRESULT hr = ::D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 1, D3D11_SDK_VERSION,
				&m_device, nullptr, nullptr);
			// Only feature level 11_0 on a hardware driver is requested; without a device every
			// test of the fixture stops here.
			ASSERT_TRUE(SUCCEEDED(hr)) << "D3D11CreateDevice: 0x" << std::hex << hr << " (is there an X display?)";
		}

		void TearDown() override
		{
			if (m_device)
			{
				m_device->Release();
			}
		}

		// Compiles and checks that Direct3D takes the bytecode; returns it.
		std::string compileFor(const wchar_t* file, const wchar_t* entry, const wchar_t* profile)
		{
			// Each entry and profile gets its own file, for example VS_vs_4_0.cso, so the vertex
			// and pixel outputs of one model never overwrite each other.
			const std::wstring output = m_folder / (std::wstring(entry) + L"_" + profile + L".cso");
			const CompileResult run = Compile(m_folder, file, entry, profile, output);
			EXPECT_EQ(run.exitCode, 0u) << run.messages;
			const std::string code = brx::test::ReadFileBytes(output);
			// Compiled shader bytecode begins with the DXBC tag.
			EXPECT_EQ(code.substr(0, 4), "DXBC");
			// With no bytecode the device has nothing to check, and the failures above already
			// report it.
			if (code.empty())
			{
				return code;
			}
			HRESULT hr = E_FAIL;
			// A profile starting with v builds a vertex shader; every other profile, ps_ included,
			// is tried as a pixel shader.
			if (profile[0] == L'v')
			{
				ID3D11VertexShader* shader = nullptr;
				hr = m_device->CreateVertexShader(code.data(), code.size(), nullptr, &shader);
				if (shader)
				{
					shader->Release();
				}
			}
			else
			{
				ID3D11PixelShader* shader = nullptr;
				hr = m_device->CreatePixelShader(code.data(), code.size(), nullptr, &shader);
				if (shader)
				{
					shader->Release();
				}
			}
			EXPECT_TRUE(SUCCEEDED(hr)) << "0x" << std::hex << hr;
			return code;
		}

		brx::test::TempFolder m_folder;

		ID3D11Device* m_device = nullptr;
	};
}

TEST_F(ShaderCompiler, CompilesFunctionsAndLoopsForEveryProfile)
{
	// Each source is compiled for shader model 4.0 and for 5.0.
	for (const wchar_t* model : { L"4_0", L"5_0" })
	{
		// The vertex bytecode is kept because CreateInputLayout needs its input signature.
		const std::string vertexShader = compileFor(L"sprite.hlsl", L"VS", (std::wstring(L"vs_") + model).c_str());
		compileFor(L"sprite.hlsl", L"PS", (std::wstring(L"ps_") + model).c_str());

		// The input signature must match what the sprite renderer feeds.
		const D3D11_INPUT_ELEMENT_DESC layout[] = {
			{ "POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0 },
			{ "TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 8, D3D11_INPUT_PER_VERTEX_DATA, 0 },
			{ "COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0 },
		};
		ID3D11InputLayout* inputLayout = nullptr;
		// Offsets follow the element sizes: two floats take 8 bytes, so TEXCOORD starts at 8 and
		// COLOR at 16. A signature that does not match makes the call fail.
		EXPECT_TRUE(SUCCEEDED(m_device->CreateInputLayout(layout, 3, vertexShader.data(), vertexShader.size(), &inputLayout)));
		if (inputLayout)
		{
			inputLayout->Release();
		}
	}
}

TEST_F(ShaderCompiler, CompilesComparisonSampling)
{
	compileFor(L"shadow.hlsl", L"PS", L"ps_5_0");
}

TEST_F(ShaderCompiler, ReportsErrorsWithoutLeavingOutput)
{
	const std::wstring output = m_folder / L"broken.cso";
	const CompileResult run = Compile(m_folder, L"broken.hlsl", L"PS", L"ps_4_0", output);
	EXPECT_NE(run.exitCode, 0u);
	EXPECT_NE(run.messages.find("broken.hlsl:4"), std::string::npos) << run.messages;
	EXPECT_FALSE(brx::test::FileExists(output));

	// Reusing the same output path checks a second time that a failed compile, here an entry point
	// absent from the source, leaves no file.
	const CompileResult missingEntry = Compile(m_folder, L"sprite.hlsl", L"Main", L"ps_4_0", output);
	EXPECT_NE(missingEntry.exitCode, 0u);
	EXPECT_FALSE(missingEntry.messages.empty());
	EXPECT_FALSE(brx::test::FileExists(output));
}
