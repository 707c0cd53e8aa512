#pragma once
#include <memory>
#include <string>
#include "engine/media/mp3/CMP3.h"
#include "tests/core/engine/EngineFixture.h"

namespace brx::test
{
	// The engine looks for its MP3 library beside the program; the tests do not run from the
	// game's folder, so the engine gets a decoder on the deps prefix's copy. False without it.
	inline bool UseRuntimeMP3()
	{
		const std::string folder = BRX_RUNTIME_DLL_DIR;
		String path = L"Z:" + String(folder.begin(), folder.end()) + L"/libmpg123/libmpg123-0.dll";
		for (wchar_t& c : path)
		{
			if (c == L'/')
			{
				c = L'\\';
			}
		}
		auto mp3 = std::make_unique<CMP3>(path);
		const bool available = mp3->init();
		EngineSlots::SetMP3(std::move(mp3));
		return available;
	}
}
