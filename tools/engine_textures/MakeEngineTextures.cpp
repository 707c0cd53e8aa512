// brx_engine_textures <output folder>: writes the twelve PNGs of the engine texture archive.
#include <cstdio>
#include <string>
#include "engine/data/binary/BinaryWriter.h"
#include "tools/engine_textures/EngineTextureImages.h"

namespace
{
	// An empty encoded buffer counts as failure, and so does a short write.
	bool Save(const brx::Image& image, const brx::String& path)
	{
		const brx::ByteArray png = image.encodePNG();
		brx::BinaryWriter writer(path);
		const size_t bytes = static_cast<size_t>(png.size());
		return bytes != 0 && writer.isOpened() && writer.write(png.data(), bytes) == bytes;
	}
}

int wmain(int argc, wchar_t** argv)
{
	if (argc != 2)
	{
		std::fwprintf(stderr, L"usage: brx_engine_textures <output folder>\n");
		return 1;
	}
	// Writes six circle sizes and then six shadow sizes into the folder, stopping at the first
	// file that fails with exit status 1.
	const std::wstring folder = std::wstring(argv[1]) + L"/";
	for (const int side : { 128, 64, 32, 16, 8, 4 })
	{
		if (!Save(brx::tools::MakeCircleImage(side), brx::String(folder + L"circle" + std::to_wstring(side) + L".png")))
		{
			std::fwprintf(stderr, L"brx_engine_textures: cannot write circle%d.png\n", side);
			return 1;
		}
	}
	for (const int side : { 256, 128, 64, 32, 16, 8 })
	{
		if (!Save(brx::tools::MakeBoxShadowImage(side), brx::String(folder + L"box-shadow" + std::to_wstring(side) + L".png")))
		{
			std::fwprintf(stderr, L"brx_engine_textures: cannot write box-shadow%d.png\n", side);
			return 1;
		}
	}
	return 0;
}
