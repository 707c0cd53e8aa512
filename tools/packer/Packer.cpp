// The build's archive packer: brx_packer <source folder> <output archive>.
#include <cstdio>
#include "tools/packer/FolderPacker.h"

int wmain(int argc, wchar_t** argv)
{
	if (argc != 3)
	{
		std::fwprintf(stderr, L"usage: brx_packer <source folder> <output archive>\n");
		return 1;
	}

	brx::String error;
	if (!brx::packer::PackFolder(brx::String(argv[1]), brx::String(argv[2]), error))
	{
		std::fwprintf(stderr, L"brx_packer: %ls\n", error.c_str());
		return 1;
	}
	return 0;
}
