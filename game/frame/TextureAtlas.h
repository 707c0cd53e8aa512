#pragma once
#include <optional>
#include <unordered_map>
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/data/archive/FileArchive.h"
#include "engine/data/image/Image.h"
#include "engine/graphics2d/texture/Texture.h"

// Named source images, textures cut from them and the pixels of every cut, kept on the CPU
// for code that scales or composes them. Image ids and texture ids are separate names.
class TextureAtlas
{
public:
	std::unordered_map<brx::String, brx::Image> images;

	std::unordered_map<brx::String, brx::Texture> textures;

	std::unordered_map<brx::String, brx::Image> regionImages;

	// A file, or a FILE resource ('/' and its id). A failed load keeps an earlier image of the id.
	void loadImage(const brx::String& imageId, const brx::String& path);

	void loadArchivedImage(const brx::String& imageId, const brx::String& path, const brx::FileArchive& archive);

	// Cuts exactly size; what lies outside the source is transparent black. An id cut again
	// from the same archive entry and rectangle keeps the texture and pixels it had, if still
	// at hand.
	void addTexture(const brx::String& textureId, const brx::String& imageId, const brx::Point& pos, const brx::Size& size);

	// Stretched over rect, white with the alpha. An unknown id draws the engine's null texture.
	void draw(const brx::Rect& rect, brx::int32 alpha, const brx::String& textureId);

	// As draw, turned by angle degrees about the rectangle's centre.
	void drawRotated(const brx::Rect& rect, brx::int32 alpha, const brx::String& textureId, double angle);

	// Tiled at the texture's own size from the rectangle's top-left corner.
	void drawRepeated(const brx::Rect& rect, const brx::String& textureId);

	[[nodiscard]] brx::Texture& getTexture(const brx::String& textureId);

	// Empty for an id never cut.
	[[nodiscard]] brx::Image& getImage(const brx::String& textureId);

	void clear();

	// As clear, but the pictures and cuts of archive entries stay at hand until
	// dropKeptPictures or the next clear: the title loads every picture again, and an image id
	// loaded again from the same entry, or a texture id cut again from the same entry and
	// rectangle, takes back what it had instead of copying, cutting and uploading the same
	// pixels once more.
	void clearKeepingPictures();

	void dropKeptPictures();

private:
	// The archive entry a texture was cut from, where, and under which engine: an entry does
	// not change while the game runs, but a texture id means nothing to a later engine.
	struct CutOrigin
	{
		brx::FileArchive archive;

		brx::String path;

		brx::Point pos;

		brx::Size size;

		brx::uint64 engine = 0;

		[[nodiscard]] bool operator==(const CutOrigin& other) const;
	};

	// A cut of an archive entry and the texture id it got, so a texture put in its place
	// by other hands is never taken for it.
	struct CutRecord
	{
		CutOrigin origin;

		brx::uint32 id = 0;
	};

	struct KeptCut
	{
		CutRecord cut;

		brx::Texture texture;

		brx::Image region;
	};

	struct TakenCut
	{
		brx::Texture texture;

		brx::Image region;
	};

	struct ArchiveEntry
	{
		brx::FileArchive archive;

		brx::String path;
	};

	struct KeptImage
	{
		ArchiveEntry entry;

		brx::Image image;
	};

	// Image ids decoded from an archive entry; a picture from a file may change, so it has none.
	std::unordered_map<brx::String, ArchiveEntry> m_imageEntries;

	// By texture id.
	std::unordered_map<brx::String, CutRecord> m_cuts;

	std::unordered_map<brx::String, KeptCut> m_keptCuts;

	std::unordered_map<brx::String, KeptImage> m_keptImages;

	void storeImage(const brx::String& imageId, const brx::String& path, brx::Image image, const brx::FileArchive* archive);

	// Empty for a picture not from an archive entry, or with no engine.
	[[nodiscard]] std::optional<CutOrigin> originOf(const brx::String& imageId, const brx::Point& pos, const brx::Size& size) const;

	// The texture and pixels this id was given for the same origin, if still at hand.
	[[nodiscard]] std::optional<TakenCut> takeCut(const brx::String& textureId, const CutOrigin& origin);
};
