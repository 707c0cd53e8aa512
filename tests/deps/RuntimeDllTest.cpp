/*
 * Loads the SoundTouch, libqrencode and libmpg123 DLLs by path from the runtime DLL folder, looks
 * up each needed export by its plain C name and runs a small job through each library. A scoped
 * Dll object owns one module handle for the length of a test and frees it on exit. Its get
 * template takes the pointer type from the header's own declaration, so every resolved function is
 * called with the header's signature. Each test asserts the load and every lookup before calling
 * anything, so a missing DLL or export fails early instead of crashing.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include <windows.h>
#include <SoundTouchDLL.h>
#include <qrencode.h>
#include <mpg123.h>
#include "tests/deps/DepsPaths.h"

// The program loads these DLLs by path at run time, so they must load into a
// process that has only the system DLLs and export their functions undecorated.

namespace
{
	class Dll
	{
	public:
		// The path is the runtime DLL folder, a backslash and the relative path; on failure the
		// handle stays null and the Win32 error is left for the caller's GetLastError.
		explicit Dll(const wchar_t* relativePath)
			: m_module(::LoadLibraryW((brx::test::WindowsPath(BRX_RUNTIME_DLL_DIR) + L"\\" + relativePath).c_str()))
		{
		}

		// Frees the module only if it loaded; copying is deleted below so two objects never free
		// the same handle.
		~Dll()
		{
			if (m_module)
			{
				::FreeLibrary(m_module);
			}
		}

		Dll(const Dll&) = delete;

		Dll& operator=(const Dll&) = delete;

		[[nodiscard]] bool loaded() const noexcept { return m_module != nullptr; }

		// The function's own declaration gives the pointer type.
		template <class Function>
		[[nodiscard]] Function* get(Function*, const char* name) const
		{
			// GetProcAddress returns null for a name that is not exported; the cast through void*
			// turns the generic FARPROC into the declared function type. The first argument is
			// used only for its type.
			return reinterpret_cast<Function*>(reinterpret_cast<void*>(::GetProcAddress(m_module, name)));
		}

	private:
		HMODULE m_module;
	};
}

// Stringizes the identifier, so a lookup succeeds only if the DLL exports the function under its
// undecorated C name.
#define BRX_DLL_FUNCTION(dll, name) (dll).get(&name, #name)

TEST(DepsRuntimeDll, SoundTouchStretchesTempo)
{
	Dll dll(L"SoundTouch\\SoundTouch.dll");
	ASSERT_TRUE(dll.loaded()) << ::GetLastError();
	auto getVersion = BRX_DLL_FUNCTION(dll, soundtouch_getVersionString);
	auto create = BRX_DLL_FUNCTION(dll, soundtouch_createInstance);
	auto destroy = BRX_DLL_FUNCTION(dll, soundtouch_destroyInstance);
	auto setChannels = BRX_DLL_FUNCTION(dll, soundtouch_setChannels);
	auto setSampleRate = BRX_DLL_FUNCTION(dll, soundtouch_setSampleRate);
	auto setTempo = BRX_DLL_FUNCTION(dll, soundtouch_setTempo);
	auto putSamples = BRX_DLL_FUNCTION(dll, soundtouch_putSamples);
	auto flush = BRX_DLL_FUNCTION(dll, soundtouch_flush);
	auto receiveSamples = BRX_DLL_FUNCTION(dll, soundtouch_receiveSamples);
	ASSERT_TRUE(getVersion && create && destroy && setChannels && setSampleRate && setTempo && putSamples && flush && receiveSamples);
	EXPECT_STREQ(getVersion(), "2.3.2");

	const int rate = 44100;
	// One second of a 440 Hz tone at half amplitude, 44100 mono samples.
	std::vector<float> input(rate);
	for (size_t i = 0; i < input.size(); ++i)
	{
		input[i] = static_cast<float>(0.5 * std::sin(2 * 3.14159265358979 * 440 * static_cast<double>(i) / rate));
	}
	HANDLE stretcher = create();
	ASSERT_NE(stretcher, nullptr);
	setChannels(stretcher, 1);
	setSampleRate(stretcher, rate);
	setTempo(stretcher, 2.0f);
	putSamples(stretcher, input.data(), static_cast<unsigned int>(input.size()));
	// Flushing pushes the samples still held inside the stretcher to its output, so the loop below
	// can drain them all.
	flush(stretcher);
	// The output has room for twice the input, far more than the roughly 22050 samples expected at
	// double tempo.
	std::vector<float> output(input.size() * 2);
	unsigned int total = 0, got = 0;
	// receiveSamples returns how many samples it copied; zero means the stretcher is empty.
	while ((got = receiveSamples(stretcher, output.data() + total, static_cast<unsigned int>(output.size() - total))) > 0)
	{
		total += got;
	}
	destroy(stretcher);
	// Twice the tempo gives half the samples, give or take the flushed tail.
	EXPECT_NEAR(static_cast<double>(total), rate / 2.0, rate * 0.05);
}

TEST(DepsRuntimeDll, QrencodeEncodesAString)
{
	Dll dll(L"libqrencode\\libqrencode.dll");
	ASSERT_TRUE(dll.loaded()) << ::GetLastError();
	auto version = BRX_DLL_FUNCTION(dll, QRcode_APIVersionString);
	auto encode = BRX_DLL_FUNCTION(dll, QRcode_encodeString);
	auto release = BRX_DLL_FUNCTION(dll, QRcode_free);
	ASSERT_TRUE(version && encode && release);
	EXPECT_STREQ(version(), "4.1.1");

	// Version 0 lets the library pick the smallest symbol that fits; the string is encoded at
	// error correction level M in 8-bit mode, case-sensitive.
	QRcode* code = encode("KESTROVA", 0, QR_ECLEVEL_M, QR_MODE_8, 1);
	ASSERT_NE(code, nullptr);
	EXPECT_EQ(code->version, 1);
	// A version 1 symbol is 17 + 4 × 1 = 21 modules on a side.
	EXPECT_EQ(code->width, 21);
	// The top-left finder pattern's corner module is dark.
	EXPECT_EQ(code->data[0] & 1, 1);
	release(code);
}

TEST(DepsRuntimeDll, Mpg123WaitsForMoreOnJunk)
{
	Dll dll(L"libmpg123\\libmpg123-0.dll");
	ASSERT_TRUE(dll.loaded()) << ::GetLastError();
	auto init = BRX_DLL_FUNCTION(dll, mpg123_init);
	auto create = BRX_DLL_FUNCTION(dll, mpg123_new);
	auto openFeed = BRX_DLL_FUNCTION(dll, mpg123_open_feed);
	auto decode = BRX_DLL_FUNCTION(dll, mpg123_decode);
	auto destroy = BRX_DLL_FUNCTION(dll, mpg123_delete);
	ASSERT_TRUE(init && create && openFeed && decode && destroy);
	// The library must be initialised before any handle is created.
	EXPECT_EQ(init(), MPG123_OK);

	// Starting from an error value proves that mpg123_new really writes MPG123_OK on success.
	int error = MPG123_ERR;
	// A null decoder name leaves the choice of decoder to the library.
	mpg123_handle* decoder = create(nullptr, &error);
	ASSERT_NE(decoder, nullptr);
	EXPECT_EQ(error, MPG123_OK);
	// Feed mode lets decode take its input from memory rather than from a file.
	ASSERT_EQ(openFeed(decoder), MPG123_OK);
	const std::vector<unsigned char> junk(1024, 0);
	unsigned char pcm[4096];
	size_t done = 0;
	// Zero bytes hold no MPEG frame sync, so the decoder produces no audio and asks for more input
	// rather than reporting an error.
	EXPECT_EQ(decode(decoder, junk.data(), junk.size(), pcm, sizeof(pcm), &done), MPG123_NEED_MORE);
	EXPECT_EQ(done, 0u);
	destroy(decoder);
}
