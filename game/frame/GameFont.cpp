/*
 * Registers a font file from an archive, then builds the cut-in font by family name at size 20; on
 * failure the error is printed and the font reset.
 */
#include "game/frame/GameFont.h"
#include "game/frame/AssetArchives.h"
#include "game/frame/Console.h"
#include "game/frame/Singleton.h"

GameFont& GameFont::Instance()
{
	return SingletonInstance<GameFont>();
}

void GameFont::load()
{
	load(AssetArchives::Instance().fontArchive);
}

void GameFont::load(const brx::FileArchive& archive)
{
	brx::ArchivedFileReader reader = archive.load(EntryName);
	if (!brx::Font::Register(reader))
	{
		PrintError(brx::String(L"LoadError:") + EntryName);
		font = brx::Font();
		return;
	}
	font = brx::Font(20, L"DSEG14 Modern-Italic", brx::FontStyle::Regular);
}
